// A route of spliced spans: the accumulated total dispersion (ps/nm) and dispersion slope
// (ps/nm^2) at each level wavelength and over the C band (1530-1565 nm) and the L band
// (1565-1625 nm), each span's values from the library's exports at its own fitted curve
// (a_CDGetTotalDispersion, a_CDCalcLevel), summed in the order of the spans. The
// marker-resolution +- of an accumulated total is the sum of the spans' +- at that
// wavelength: each span's re-fits bound its own total, and the bounds add.
#ifndef DAR_TOOLS_ROUTE_H
#define DAR_TOOLS_ROUTE_H

#include "model/limits.h"
#include "model/results.h"
#include "model/route.h"

#include <string>
#include <vector>

namespace tool {

// The wavelengths at which each span's curve is sampled for the bands: every 0.1 nm of each
// band, as a band limit samples it.
std::vector<double> routeBandWavelengths();
// The wavelengths of the route's graph: every nm from 1250 to 1650, one a graph position.
std::vector<double> routeGraphWavelengths();
// Each span's limit samples: the bands', and the graph's when there is one, ascending and
// each once, so that a span's samples are indexed without a sort.
std::vector<double> routeSampleWavelengths(bool graph);
// The accumulated total dispersion at each of them, from spans analysed with them among
// their limit samples.
std::vector<double> routeGraphTotals(const std::vector<DispersionResult> &spans);
// Why the spans cannot be added (different approximations, a fit the measurement does not
// determine, different level wavelengths); empty when they can. `names` for messages.
std::string routeProblem(const std::vector<DispersionResult> &spans,
                         const std::vector<std::string> &names);
// The route from spans analysed with routeSampleWavelengths() as their limit samples.
Route accumulateRoute(const std::vector<DispersionResult> &spans);
// The band extremes' wavelengths, at which the spans' marker resolution is needed.
std::vector<double> routeExtremeWavelengths(const Route &route);
// Adds the +- at the levels and the band extremes from the spans analysed again with the
// levels and routeExtremeWavelengths() as their level wavelengths (with the re-fits).
void addRoutePlusMinus(Route &route, const std::vector<DispersionResult> &refitted);
// Holds the route against its budgets (key c, l, or a level wavelength; maximum ps/nm).
void judgeRoute(Route &route, std::vector<RouteBudget> budgets, const CheckRules &rules = {});

} // namespace tool

#endif
