// The compare subcommand's options, for run/compare_run.
#ifndef DAR_TOOLS_COMPARE_COMMAND_H
#define DAR_TOOLS_COMPARE_COMMAND_H

#include "run/compare_run.h"

#include <CLI/CLI.hpp>

namespace tool {

// The subcommand and its options, into `options`.
CLI::App *addCompare(CLI::App &app, CompareOptions &options);

} // namespace tool

#endif
