// The route's accumulated total dispersion over wavelength as an SVG graph, drawn by the
// chart routine of every graph: one position a nanometre from 1250 to 1650 nm, the C and L
// bands tinted, the stretches where a span's curve is extrapolated shaded, the accumulated
// total at each level marked, and the budgets of --max-total drawn where they are judged: a
// band's as lines at plus and minus the budget over the band, a level's as a bar from minus
// to plus the budget at its wavelength, each judged total ringed with its ±.
#include "writers/route/route_writers.h"

#include "text/text_format.h"
#include "writers/chart.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// The stretches of the graph outside some span's fitting range, where the accumulated total
// takes an extrapolated curve: below the highest of the spans' lowest wavelengths, above the
// lowest of their highest ones.
void shadeExtrapolated(Plot &plot, const RouteReport &r, double lastPosition) {
    double low = -HUGE_VAL, high = HUGE_VAL;
    for (const FileReport &span : r.spans) {
        const DispersionResult &d = span.dispersion;
        if (d.takingPart == 0) continue;
        low = std::max(low, d.rangeLowNm);
        high = std::min(high, d.rangeHighNm);
    }
    if (!std::isfinite(low) && !std::isfinite(high)) return;
    const double from = low - kRouteGraphFromNm, to = high - kRouteGraphFromNm;
    if (from > 0.0) plot.shades.push_back({0.0, std::min(from, lastPosition)});
    if (to < lastPosition) plot.shades.push_back({std::max(to, 0.0), lastPosition});
    plot.shadeLabel = "extrapolated";
    plot.shadeLegend = "extrapolated (outside a span's fitting range)";
}

// Whether the accumulated total takes a sign over [fromNm, toNm]: positive (sign 1) or
// negative (-1) somewhere there.
bool takesSign(const std::vector<double> &totals, double fromNm, double toNm, int sign) {
    for (size_t p = 0; p < totals.size(); ++p) {
        const double nm = kRouteGraphFromNm + static_cast<double>(p);
        if (nm >= fromNm && nm <= toNm && std::isfinite(totals[p]) && totals[p] * sign > 0.0)
            return true;
    }
    return false;
}

// Each budget where it is judged, and the values its scale must hold: a band's lines at plus
// and minus the budget on the side of zero where the total lies there (the other is drawn
// where it falls inside), a level's bar likewise.
void drawBudgets(Plot &plot, const RouteReport &r, const std::vector<double> &totals,
                 std::vector<double> &held) {
    const double last = static_cast<double>(totals.size() - 1);
    for (const RouteBudget &b : r.route.budgets) {
        double fromNm = b.wavelengthNm, toNm = b.wavelengthNm;
        if (b.band)
            for (const RouteBand &band : r.route.bands)
                if (b.key == band.key) {
                    fromNm = band.fromNm;
                    toNm = band.toNm;
                }
        for (const int sign : {1, -1})
            if (takesSign(totals, fromNm, toNm, sign)) held.push_back(sign * b.maximum);
        const double from = fromNm - kRouteGraphFromNm, to = toNm - kRouteGraphFromNm;
        if (b.band) {
            for (const double v : {b.maximum, -b.maximum})
                plot.limitLines.push_back({{{std::max(from, 0.0), v}, {std::min(to, last), v}}});
        } else if (from >= 0.0 && from <= last) {
            plot.limitBars.push_back({from, true, true, -b.maximum, b.maximum});
        }
        const double at = b.atNm - kRouteGraphFromNm;
        if (b.verdict == Verdict::NotEvaluated || !std::isfinite(b.value) ||
            !(at >= 0.0 && at <= last))
            continue;
        plot.judged.push_back(
            judgedValue(at, b.value, b.verdict == Verdict::Fail, b.resolved, b.plusMinus));
    }
    plot.limitLegend = "budgets on |total|";
    plot.judgedLegend = "total judged, and its \xC2\xB1";
}

} // namespace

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
    const double last = totals.empty() ? 0.0 : static_cast<double>(totals.size() - 1);
    std::vector<double> held;
    for (double v : totals)
        if (std::isfinite(v)) held.push_back(v);
    if (!totals.empty()) drawBudgets(plot, r, totals, held);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double v : held) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo > hi) lo = hi = 0.0;
    chartScale(lo, hi, plot.yOffset, plot.yDivision);
    plot.subtitle = format("%g ps/nm per division vertically", plot.yDivision);
    plot.zeroLine = true;
    for (const RouteBand &b : route.bands)
        plot.bands.push_back({b.fromNm - kRouteGraphFromNm, b.toNm - kRouteGraphFromNm, b.name});
    plot.bandLegend = "C band 1530 to 1565 nm, L band 1565 to 1625 nm";
    if (!totals.empty()) shadeExtrapolated(plot, r, last);
    for (const RouteLevel &l : route.levels) {
        const double position = l.wavelengthNm - kRouteGraphFromNm;
        if (position >= 0.0 && position <= last)
            plot.levels.push_back(
                {position, l.total, format("%g nm: %.1f ps/nm", l.wavelengthNm, l.total)});
    }
    return drawChart(plot);
}

} // namespace tool
