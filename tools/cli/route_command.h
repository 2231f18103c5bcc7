// The route subcommand's options, for run/route_run.
#ifndef DAR_TOOLS_ROUTE_COMMAND_H
#define DAR_TOOLS_ROUTE_COMMAND_H

#include "run/route_run.h"

#include <CLI/CLI.hpp>

namespace tool {

// The subcommand's options, into `options`; `svgName`: the rule of a --plot name (a name
// ending in .svg).
void addRouteOptions(CLI::App &command, RouteOptions &options, const CLI::Validator &svgName);

} // namespace tool

#endif
