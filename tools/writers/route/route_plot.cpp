// The route's accumulated total dispersion over wavelength as an SVG graph, drawn by the
// chart routine of every graph: one position a nanometre from 1250 to 1650 nm, the C and L
// bands shaded, the accumulated total at each level marked.
#include "writers/route/route_writers.h"

#include "text/text_format.h"
#include "writers/chart.h"

#include <algorithm>
#include <cmath>

namespace tool {

std::string routePlot(const RouteReport &r, const std::vector<double> &totals) {
    const Route &route = r.route;
    Plot plot;
    plot.title = format("route of %zu %s, %.3f km", r.spans.size(),
                        r.spans.size() == 1 ? "span" : "spans", route.lengthKm);
    plot.xTitle = "wavelength (nm)";
    plot.yTitle = "accumulated total dispersion (ps/nm)";
    plot.caption = "the sum of the spans' total dispersion, each through its own fitted curve";
    plot.curveLabel = "accumulated total dispersion";
    plot.values = totals;
    for (size_t p = 0; p < totals.size(); p += 50)
        plot.xLabels.push_back(format("%g", kRouteGraphFromNm + static_cast<double>(p)));
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double v : totals)
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    if (lo > hi) lo = hi = 0.0;
    chartScale(lo, hi, plot.yOffset, plot.yDivision);
    plot.subtitle = format("%g ps/nm per division vertically", plot.yDivision);
    plot.zeroLine = true;
    for (const RouteBand &b : route.bands)
        plot.shades.push_back({b.fromNm - kRouteGraphFromNm, b.toNm - kRouteGraphFromNm});
    plot.shadeLegend = "C band 1530 to 1565 nm, L band 1565 to 1625 nm";
    for (const RouteLevel &l : route.levels) {
        const double position = l.wavelengthNm - kRouteGraphFromNm;
        if (position >= 0.0 && position <= static_cast<double>(totals.size() - 1))
            plot.levels.push_back(
                {position, l.total, format("%g nm: %.1f ps/nm", l.wavelengthNm, l.total)});
    }
    return drawChart(plot);
}

} // namespace tool
