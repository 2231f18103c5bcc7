// The commands that read the archive: a fibre's history (every measurement of it in date
// order, its changes from the first and the previous judged as compare judges them), and a
// query (the statistics by cable and category over the measurements a filter selects, and a
// trend per quantity by measurement date).
#ifndef DAR_TOOLS_RUN_ARCHIVE_READ_RUN_H
#define DAR_TOOLS_RUN_ARCHIVE_READ_RUN_H

#include "model/archive.h"
#include "model/limits.h"

#include <string>

namespace tool {

struct ArchiveReadOptions {
    std::string archive; // --archive
    ArchiveFilter filter;
    CheckRules rules; // history: the decision rule and the delay uncertainty of the changes
    bool json = false;
    std::string output, csv, html; // paths ("-": stdout); empty when not asked for
};

int runHistory(const ArchiveReadOptions &options);
int runQuery(const ArchiveReadOptions &options);

} // namespace tool

#endif
