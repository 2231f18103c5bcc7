// dar4410 route SPAN...: a route's accumulated dispersion over its spans, in order.
#ifndef DAR_TOOLS_ROUTE_RUN_H
#define DAR_TOOLS_ROUTE_RUN_H

#include "model/run_options.h"
#include "run/run.h"

#include <string>
#include <vector>

namespace tool {

struct RouteOptions {
    RunOptions run;                   // files: the spans; aprox, at, json, output, csv
    std::vector<KeyedNumber> budgets; // --max-total c=1700,l=1900,1550=1700
    std::string routeFile;            // --route-file: the spans and their lengths, instead of files
};

// Why a --max-total key is not one (c, the C band; l, the L band; or a level wavelength in nm);
// empty when it is.
std::string budgetKeyProblem(const std::string &key);
int runRoute(const RouteOptions &options);

} // namespace tool

#endif
