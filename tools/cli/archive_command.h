// The archive's options and commands on the command line: --archive on the commands that
// analyse, and the history and query commands that read it.
#ifndef DAR_TOOLS_ARCHIVE_COMMAND_H
#define DAR_TOOLS_ARCHIVE_COMMAND_H

#include "model/run_options.h"
#include "run/archive_read_run.h"

#include <CLI/CLI.hpp>

namespace tool {

// --archive TARGET on a command that analyses files (cd, sa, report, compare, route).
void addArchiveOption(CLI::App &command, RunOptions &options);

// The history and query subcommands' options, into `options`.
void addHistoryOptions(CLI::App &command, ArchiveReadOptions &options);
void addQueryOptions(CLI::App &command, ArchiveReadOptions &options);

} // namespace tool

#endif
