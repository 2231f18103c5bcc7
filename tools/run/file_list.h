// A list of measurement files, one path a line, from a file or from stdin.
#ifndef DAR_TOOLS_FILE_LIST_H
#define DAR_TOOLS_FILE_LIST_H

#include <string>
#include <vector>

namespace tool {

// Appends the paths that `listPath` names ("-": stdin), one a line, read with the inputs'
// size limit; a leading UTF-8 byte-order mark and a CR before each line end are dropped,
// empty lines are skipped, nothing else is trimmed (a path may hold spaces). On failure
// returns false with `error` naming the list.
bool readFileList(const std::string &listPath, std::vector<std::string> &paths, std::string &error);

} // namespace tool

#endif
