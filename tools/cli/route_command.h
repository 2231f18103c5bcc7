// The route subcommand's options, for run/route_run.
#ifndef DAR_TOOLS_ROUTE_COMMAND_H
#define DAR_TOOLS_ROUTE_COMMAND_H

#include "run/route_run.h"

#include <CLI/CLI.hpp>

namespace tool {

// The subcommand and its options, into `options`; `svgName`: the rule of a --plot name (a
// name ending in .svg).
CLI::App *addRoute(CLI::App &app, RouteOptions &options, const CLI::Validator &svgName);

} // namespace tool

#endif
