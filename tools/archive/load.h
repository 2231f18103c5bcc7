// What a history or a query reads back: the latest analysis of each measurement that the
// filter selects, with its results, warnings, job and what it gives the statistics, in the
// order they were archived.
#ifndef DAR_TOOLS_ARCHIVE_LOAD_H
#define DAR_TOOLS_ARCHIVE_LOAD_H

#include "archive/sql.h"
#include "model/archive.h"

#include <string>
#include <vector>

namespace tool {

// Of each measurement its latest analysis of `kind` ("dispersion" or "attenuation") that
// every filter given holds for, ascending by archive order. False with `error`.
bool loadAnalyses(SqlDatabase &db, const ArchiveFilter &filter, const std::string &kind,
                  std::vector<ArchivedAnalysis> &out, std::string &error);

} // namespace tool

#endif
