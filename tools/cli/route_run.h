// dar4410 route SPAN...: a route's accumulated dispersion over its spans, in order.
#ifndef DAR_TOOLS_ROUTE_RUN_H
#define DAR_TOOLS_ROUTE_RUN_H

#include "cli/number_options.h"
#include "cli/run.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace tool {

struct RouteOptions {
    RunOptions run;                   // files: the spans; aprox, at, json, output, csv
    std::vector<KeyedNumber> budgets; // --max-total c=1700,l=1900,1550=1700
    std::string routeFile;            // --route-file: the spans and their lengths, instead of files
};

// `svgName`: the rule of a --plot name (a name ending in .svg).
CLI::App *addRoute(CLI::App &app, RouteOptions &options, const CLI::Validator &svgName);
int runRoute(const RouteOptions &options);

} // namespace tool

#endif
