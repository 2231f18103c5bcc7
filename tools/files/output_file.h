// Output files written whole or not at all: each goes to a temporary file in its own
// directory, and only when every one is complete are they renamed into place.
#ifndef DAR_TOOLS_OUTPUT_FILE_H
#define DAR_TOOLS_OUTPUT_FILE_H

#include <string>
#include <vector>

namespace tool {

struct OutputFile {
    std::string path;
    std::string content;
};

// On failure returns false with `error` naming the path; no file is then left behind
// (a rename that fails after others succeeded is reported, the rest are removed).
bool writeOutputs(const std::vector<OutputFile> &files, std::string &error);

} // namespace tool

#endif
