// dar4410 route SPAN...: a route's accumulated dispersion over its spans, in order.
#ifndef DAR_TOOLS_ROUTE_RUN_H
#define DAR_TOOLS_ROUTE_RUN_H

#include "model/measurement.h"
#include "model/results.h"
#include "model/route.h"
#include "model/run_options.h"
#include "reading/route_file.h"
#include "run/run.h"

#include <string>
#include <vector>

namespace tool {

struct RouteOptions {
    RunOptions run;                   // files: the spans; aprox, at, json, output, csv
    std::vector<KeyedNumber> budgets; // --max-total c=1700,l=1900,1550=1700
    std::string routeFile;            // --route-file: the spans and their lengths, instead of files
};

// One span of a route, analysed.
struct RouteSpan {
    FileReport report;
    DispersionInput input;
    DispersionSettings settings;
};

// One span, given as its text, analysed at the route's `levels` (set from the first span's
// when empty), its curve sampled at `samplesNm` (routeSampleWavelengths). A length the route
// file gives replaces the file's fibreLengthKm before the data library is loaded, so the
// span's totals are the library's at that length. kExitOk, else the exit status the span
// calls for, with its message in `error`, printable.
int analyseSpanText(const RouteFileSpan &named, const std::string &text, const RunOptions &options,
                    const std::vector<double> &samplesNm, std::vector<double> &levels,
                    RouteSpan &span, std::string &error);
// The spans' results as they were analysed.
std::vector<DispersionResult> spanResults(const std::vector<RouteSpan> &spans);
// The route of its analysed spans at `levels`, with the +- and --max-total's budgets judged,
// into report.route and report.spans. False with `error` when the spans cannot be added, or
// a budget is given twice or names no level of the route.
bool routeOfSpans(const std::vector<RouteSpan> &spans, const RouteOptions &options,
                  const std::vector<double> &levels, RouteReport &report, std::string &error);

// Why a --max-total key is not one (c, the C band; l, the L band; or a level wavelength in nm);
// empty when it is.
std::string budgetKeyProblem(const std::string &key);
int runRoute(const RouteOptions &options);

} // namespace tool

#endif
