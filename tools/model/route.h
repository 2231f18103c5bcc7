// A route of spliced spans, as accumulated: the total dispersion and slope at each level
// wavelength and the extremes over the C and L bands, each with its marker-resolution +-,
// and the budgets it was held against (analysis/route.h accumulates it).
#ifndef DAR_TOOLS_MODEL_ROUTE_H
#define DAR_TOOLS_MODEL_ROUTE_H

#include "model/file_report.h"
#include "model/limits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tool {

struct RouteLevel {
    double wavelengthNm = 0.0;
    double total = 0.0; // ps/nm
    double slope = 0.0; // ps/nm^2: the spans' slopes times their lengths
    bool resolved = false;
    double totalPlusMinus = 0.0;
    double slopePlusMinus = 0.0; // the spans' slope +- times their lengths, summed
};

struct RouteExtreme {
    double wavelengthNm = 0.0;
    double value = 0.0;
    bool resolved = false;
    double plusMinus = 0.0;
};

struct RouteBand {
    const char *key;  // c, l
    const char *name; // C band
    double fromNm, toNm;
    RouteExtreme minTotal, maxTotal, minSlope, maxSlope;
};

// A budget on |accumulated total dispersion|: at a level wavelength or over a band (its
// largest |total| there).
struct RouteBudget {
    std::string key; // c, l, or a level's wavelength as given
    bool band = false;
    double wavelengthNm = 0.0; // a level's
    double maximum = 0.0;      // ps/nm
    double value = 0.0;        // the accumulated total the budget judges
    double atNm = 0.0;         // where
    bool resolved = false;
    double plusMinus = 0.0;
    // The decision rule on the margin budget - |value| and the +-: pass, fail or (guarded)
    // undecided; marginal where the budget lies within the +- of |value|.
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false;
};

struct Route {
    double lengthKm = 0.0;
    std::vector<RouteLevel> levels;
    std::vector<RouteBand> bands;
    std::vector<RouteBudget> budgets;
    Verdict verdict = Verdict::NotEvaluated; // over the budgets; NotEvaluated without one
    bool marginal = false;                   // a budget's verdict is marginal
    CheckRules rules;                        // the decision rule the budgets were held by
};

// Spans of one route, from the command line or a route file alike: each span's analysis and
// its re-fits are kept until the route is written.
constexpr size_t kMaxRouteSpans = 100;

// The first wavelength of the route's graph, nm: its position 0.
constexpr double kRouteGraphFromNm = 1250.0;

// The spans of a route and the route, as the outputs write them.
struct RouteReport {
    std::vector<FileReport> spans;         // path, fibre, and the run at the route's levels
    std::string routeFile;                 // the route file named them; empty: the command line did
    std::vector<bool> lengthFromRouteFile; // a span's; false: its file's fibreLengthKm
    Route route;
};

} // namespace tool

#endif
