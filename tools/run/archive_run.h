// The archive in the runs: opened (and brought to the current schema) before any file is
// read, then each analysed file put in it as the run analyses it, in its own transaction, by
// whichever process analyses it (the run's own or a worker of --jobs). A file that cannot be
// archived is named on stderr and the run ends with kExitNotArchived; the others stay whole.
#ifndef DAR_TOOLS_RUN_ARCHIVE_RUN_H
#define DAR_TOOLS_RUN_ARCHIVE_RUN_H

#include "model/file_report.h"
#include "model/run_options.h"

#include <string>

namespace tool {

// At least one file was analysed (and its outputs written as the run's status would say)
// but is not in the archive: the archive could not be written (a full disk, a connection
// lost, a lock held past the wait). Ranks above every other status (worseExit).
constexpr int kExitNotArchived = 5;

// Opens the run's archive (--archive), migrating it when needed. True when none was asked
// for; false after a message on stderr (the run ends with status 2 before reading a file).
bool openRunArchive(const RunOptions &options);

// One file into the archive: `command` (cd, sa, report, compare, route), the file's bytes as
// read and its report. Nothing without --archive, or for a file that could not be read.
// On failure the message is added to `messages` and `exit` made kExitNotArchived.
void archiveFile(const RunOptions &options, const char *command, const FileReport &report,
                 const std::string &bytes, bool attenuation, int &exit, std::string &messages);

// The same where the run prints its own messages: the message goes to stderr. Returns the
// exit status made worse as the archiving calls for.
int archiveFileNow(const RunOptions &options, const char *command, const FileReport &report,
                   const std::string &bytes, bool attenuation, int exit);

// A run's status made kExitNotArchived when a file of this process was not archived: for
// compare and route, whose statuses come from their verdicts.
int withArchiveStatus(int status);

} // namespace tool

#endif
