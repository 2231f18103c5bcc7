// One analysed file into the archive, in one transaction: its measurement once by its
// SHA-256 (the same bytes archived again are the same measurement, analysed again), then
// the analysis with its options, job, results, checks, limits, warnings and statistics.
// Either all of it is there afterwards or none of it.
#ifndef DAR_TOOLS_ARCHIVE_STORE_H
#define DAR_TOOLS_ARCHIVE_STORE_H

#include "archive/sql.h"
#include "model/archive.h"

#include <functional>
#include <string>

namespace tool {

// The results a file's analysis archives, each with its +-; the one list that storing and
// reading back (a history) go by.
std::vector<ArchivedResult> archivedResults(const ArchiveEntry &entry);

// False with `error`, the transaction rolled back, when any statement fails.
bool storeEntry(SqlDatabase &db, const ArchiveEntry &entry, std::string &error);

// For the tests: called before each statement of a file's transaction (BEGIN and COMMIT
// included) with its number from 1, so that a test can end the process at every step.
using StoreStepHook = std::function<void(int step)>;
void setStoreStepHook(StoreStepHook hook);

} // namespace tool

#endif
