// A route's accumulated dispersion (analysis/route.h) in each output: a readable report, one
// JSON document (schemas/route.schema.json), CSV rows per level and band extreme.
#ifndef DAR_TOOLS_ROUTE_WRITERS_H
#define DAR_TOOLS_ROUTE_WRITERS_H

#include "model/route.h"
#include "writers/report.h"

#include <string>
#include <vector>

namespace tool {

// Where span `i`'s length came from: "file" (its fibreLengthKm) or "route file".
const char *lengthFrom(const RouteReport &report, size_t i);

std::string routeText(const RouteReport &report);
std::string routeJson(const RouteReport &report);
std::string routeCsv(const RouteReport &report);
// The graph of accumulated total dispersion (routeGraphTotals) as an SVG document.
std::string routePlot(const RouteReport &report, const std::vector<double> &totals);

} // namespace tool

#endif
