// The compare subcommand's options, for run/compare_run.
#ifndef DAR_TOOLS_COMPARE_COMMAND_H
#define DAR_TOOLS_COMPARE_COMMAND_H

#include "run/compare_run.h"

#include <CLI/CLI.hpp>

namespace tool {

// The subcommand's options, into `options`.
void addCompareOptions(CLI::App &command, CompareOptions &options);

} // namespace tool

#endif
