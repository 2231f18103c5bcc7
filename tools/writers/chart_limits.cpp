// The limits of a file's checks on the graphs of its run: on the dispersion graph the
// zero-dispersion wavelength's window (its edges, and lambda0 on the zero line with its +-),
// D's limits at one wavelength (a bar between the bounds, and D there with its +-) and the
// bands (their curves, and each worst point with its margin); on the slope graph the slope's
// limits at one wavelength and S0's at lambda0; and each band zoomed on a chart of its own.
// The total dispersion has no graph. Every judged value is the check's, read from the run
// it judged: D at a band's worst wavelength from that run's limitSamples.
#include "dar4410.h"
#include "model/limits.h"
#include "model/units.h"
#include "text/text_format.h"
#include "writers/chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace tool {

namespace {

// Where a wavelength lies on a chart, in positions.
using PositionOf = std::function<double(double nm)>;

// A curve of breakpoints over the chart's wavelengths [lowNm, highNm]: the breakpoints
// inside, and the curve's value where it crosses an edge. A wavelength axis needs only
// those (the curve is straight between them); a frequency axis (`bends`) bends a straight
// stretch, so it gets a point every nanometre between them too.
LimitLine limitLine(const PositionOf &position, bool bends, const std::vector<Breakpoint> &curve,
                    double lowNm, double highNm) {
    LimitLine line;
    if (curve.empty()) return line;
    const double from = std::fmax(curve.front().nm, lowNm), to = std::fmin(curve.back().nm, highNm);
    if (!(from <= to)) return line;
    std::vector<double> at = {from};
    for (size_t i = 0; i < curve.size(); ++i) {
        if (curve[i].nm > from && curve[i].nm < to) at.push_back(curve[i].nm);
    }
    at.push_back(to);
    std::vector<double> wavelengths;
    for (size_t i = 0; i < at.size(); ++i) {
        wavelengths.push_back(at[i]);
        if (!bends || i + 1 == at.size()) continue;
        for (double nm = std::floor(at[i]) + 1.0; nm < at[i + 1]; nm += 1.0)
            wavelengths.push_back(nm);
    }
    for (double nm : wavelengths)
        line.points.push_back({position(nm), curveAt(curve, nm)});
    return line;
}

// The samples of the judged run in [fromNm, toNm], in order.
std::vector<const LevelRow *> samplesIn(const DispersionResult &judged, double fromNm,
                                        double toNm) {
    std::vector<const LevelRow *> out;
    for (const LevelRow &row : judged.limitSamples)
        if (row.wavelengthNm >= fromNm && row.wavelengthNm <= toNm) out.push_back(&row);
    return out;
}

// A band's curves: Dmin and Dmax (one where the band gives one); +v and -v for |D| at least
// or at most v; for D of one sign with a bounded spread, the window the judged D must lie in,
// from its least sampled value over the band to that plus the spread.
std::vector<std::vector<Breakpoint>> bandCurves(const LimitResult &l,
                                                const DispersionResult &judged) {
    switch (l.kind) {
    case LimitKind::Band:
        return {l.lower, l.upper};
    case LimitKind::MinAbsDispersion:
    case LimitKind::MaxAbsDispersion: {
        const double v = l.kind == LimitKind::MinAbsDispersion ? l.minAbs : l.maxAbs;
        return {{{l.fromNm, v}, {l.toNm, v}}, {{l.fromNm, -v}, {l.toNm, -v}}};
    }
    case LimitKind::DispersionSpread: {
        double least = HUGE_VAL;
        for (const LevelRow *row : samplesIn(judged, l.fromNm, l.toNm))
            if (std::isfinite(row->dispersion)) least = std::fmin(least, row->dispersion);
        if (!std::isfinite(least)) return {};
        return {{{l.fromNm, least}, {l.toNm, least}},
                {{l.fromNm, least + l.maxSpread}, {l.toNm, least + l.maxSpread}}};
    }
    default:
        return {};
    }
}

// D at a band's worst wavelength as the check judged it: the judged run's sample there; at
// the zero-dispersion wavelength (a |D| band's worst where lambda0 lies in it), zero.
bool worstDispersion(const LimitResult &l, const DispersionResult &judged, double &d) {
    for (const LevelRow &row : judged.limitSamples)
        if (row.wavelengthNm == l.worstNm) {
            d = row.dispersion;
            return std::isfinite(d);
        }
    if (judged.zeroFound && l.worstNm == judged.zeroNm) {
        d = 0.0;
        return true;
    }
    return false;
}

// A judged limit has a value to mark.
bool marked(const LimitResult &l) {
    return l.available && l.verdict != Verdict::NotEvaluated && std::isfinite(l.value);
}

std::string marginText(double margin) {
    std::string text = fixed(margin, 3);
    if (text == "-0.000") text = "0.000"; // a margin that rounds to zero
    return "margin " + text;
}

// A band's curves over [lowNm, highNm] and its worst point, labelled with its margin ("margin
// 1.387", or the number alone on a zoomed graph, whose key names it), with D's +- as whiskers
// where the +- is D's (not for a spread's, which is Dmax - Dmin's).
void addBand(Plot &plot, const LimitResult &l, const DispersionResult &judged,
             const PositionOf &position, bool bends, double lowNm, double highNm,
             bool numberOnly = false) {
    for (const std::vector<Breakpoint> &curve : bandCurves(l, judged)) {
        LimitLine line = limitLine(position, bends, curve, lowNm, highNm);
        if (!line.points.empty()) plot.limitLines.push_back(line);
    }
    double d = 0.0;
    if (!marked(l) || !(l.worstNm >= lowNm && l.worstNm <= highNm) ||
        !worstDispersion(l, judged, d))
        return;
    JudgedMark m;
    m.position = position(l.worstNm);
    m.value = d;
    m.label = marginText(l.margin);
    if (numberOnly) m.label.erase(0, std::string("margin ").size());
    m.fails = l.verdict == Verdict::Fail;
    if (l.plusMinusKnown && l.kind != LimitKind::DispersionSpread) {
        m.whiskers = true;
        m.low = d - l.plusMinus;
        m.high = d + l.plusMinus;
    }
    plot.worst.push_back(m);
}

// The wavelengths the graph covers, ascending, by the axis values of its first and last
// positions.
void graphSpan(const DispersionResult &r, double &lowNm, double &highNm) {
    const double first = r.graph.axisValue.front(), last = r.graph.axisValue.back();
    if (r.settings.axisKind == AXIS_WAVELENGTH) {
        lowNm = std::fmin(first, last);
        highNm = std::fmax(first, last);
    } else {
        lowNm = a_FreqToWlen(std::fmax(first, last), kChartFrequencyDigits);
        highNm = a_FreqToWlen(std::fmin(first, last), kChartFrequencyDigits);
    }
}

// A limit at one wavelength: its bar, and the judged value with its +- up and down.
void addPointLimit(Plot &plot, const LimitResult &l, double position, double lastPosition) {
    if (!(position >= 0.0 && position <= lastPosition)) return;
    plot.limitBars.push_back({position, l.hasMin, l.hasMax, l.min, l.max});
    if (!marked(l)) return;
    plot.judged.push_back(
        judgedValue(position, l.value, l.verdict == Verdict::Fail, l.plusMinusKnown, l.plusMinus));
}

// The zero-dispersion wavelength's window: its edges across the graph, and lambda0 on the
// zero line with its +- left and right.
void addWindow(Plot &plot, const LimitResult &l, const DispersionResult &r, double lastPosition) {
    if (l.hasMin) {
        const double at = graphPosition(r, l.min);
        if (at >= 0.0 && at <= lastPosition) plot.limitEdges.push_back(at);
    }
    if (l.hasMax) {
        const double at = graphPosition(r, l.max);
        if (at >= 0.0 && at <= lastPosition) plot.limitEdges.push_back(at);
    }
    if (!marked(l)) return;
    const double at = graphPosition(r, l.value);
    if (!(at >= 0.0 && at <= lastPosition)) return;
    JudgedMark m;
    m.position = at;
    m.value = 0.0;
    m.fails = l.verdict == Verdict::Fail;
    m.whiskers = l.plusMinusKnown;
    m.across = true;
    m.low = graphPosition(r, l.value - l.plusMinus);
    m.high = graphPosition(r, l.value + l.plusMinus);
    plot.judged.push_back(m);
}

} // namespace

void drawLimits(Plot &plot, const FileReport &f, const DispersionResult &r) {
    if (!f.checked || r.graph.axisValue.size() < 2) return;
    const int graph = r.settings.graph;
    if (graph != CD_GRAPH_DISPERSION && graph != CD_GRAPH_SLOPE) return;
    const double last = static_cast<double>(r.graph.axisValue.size() - 1);
    double lowNm = 0.0, highNm = 0.0;
    graphSpan(r, lowNm, highNm);
    const PositionOf position = [&r](double nm) { return graphPosition(r, nm); };
    const bool bends = r.settings.axisKind != AXIS_WAVELENGTH;
    // Every check's limits: one category, or each of several (a check not made has none).
    for (const CheckResult &check : f.checks)
        for (const LimitResult &l : check.limits) {
            if (graph == CD_GRAPH_DISPERSION) {
                if (l.kind == LimitKind::Lambda0) addWindow(plot, l, r, last);
                if (l.kind == LimitKind::Dispersion)
                    addPointLimit(plot, l, graphPosition(r, l.wavelengthNm), last);
                if (bandKind(l.kind))
                    addBand(plot, l, f.dispersion, position, bends, lowNm, highNm);
            } else {
                if (l.kind == LimitKind::Slope)
                    addPointLimit(plot, l, graphPosition(r, l.wavelengthNm), last);
                // S0 is judged at lambda0, where its bar stands.
                if (l.kind == LimitKind::S0 && f.dispersion.zeroFound)
                    addPointLimit(plot, l, graphPosition(r, f.dispersion.zeroNm), last);
            }
        }
    plot.limitLegend = "limits";
    plot.judgedLegend = "value judged, and its \xC2\xB1";
}

std::vector<std::pair<double, double>> bandSpans(const CheckResult &check) {
    std::vector<std::pair<double, double>> out;
    for (const LimitResult &l : check.limits)
        if (bandKind(l.kind) &&
            std::find(out.begin(), out.end(), std::make_pair(l.fromNm, l.toNm)) == out.end())
            out.push_back({l.fromNm, l.toNm});
    return out;
}

Plot bandChart(const FileReport &f, const CheckResult &check, double fromNm, double toNm) {
    const DispersionResult &judged = f.dispersion;
    Plot plot;
    // The span and a tenth of its width either side, in whole divisions of 1, 2 or 5 times a
    // power of ten, at most ten of them; a position a nanometre from the first division.
    const double margin = toNm > fromNm ? (toNm - fromNm) / 10.0 : 1.0;
    const double lo = fromNm - margin, hi = toNm + margin;
    double division = 1.0;
    for (double unit = 1.0; unit < 1e4; unit *= 10.0) {
        bool found = false;
        for (double step : {1.0, 2.0, 5.0})
            if ((hi - lo) / (step * unit) <= 10.0) {
                division = step * unit;
                found = true;
                break;
            }
        if (found) break;
    }
    const double start = std::floor(lo / division) * division;
    const double end = std::ceil(hi / division) * division;
    plot.lastPosition = end - start;
    plot.positionsPerDivision = division;
    for (double nm = start; nm <= end + division / 2; nm += division)
        plot.xLabels.push_back(chartLabel(nm));
    const PositionOf position = [start](double nm) { return nm - start; };
    // The fitted curve through the samples the check judged, over the span.
    for (const LevelRow *row : samplesIn(judged, fromNm, toNm))
        plot.curvePoints.push_back({position(row->wavelengthNm), row->dispersion});
    for (const LimitResult &l : check.limits)
        if (bandKind(l.kind) && l.fromNm == fromNm && l.toNm == toNm)
            addBand(plot, l, judged, position, false, start, end, true);
    // The vertical scale holds the curve, the limits' curves and each worst point's +-.
    double least = HUGE_VAL, most = -HUGE_VAL;
    auto hold = [&](double v) {
        if (!std::isfinite(v)) return;
        least = std::fmin(least, v);
        most = std::fmax(most, v);
    };
    for (const Point &p : plot.curvePoints)
        hold(p.value);
    for (const LimitLine &line : plot.limitLines)
        for (const Point &p : line.points)
            hold(p.value);
    for (const JudgedMark &m : plot.worst) {
        hold(m.whiskers ? m.low : m.value);
        hold(m.whiskers ? m.high : m.value);
    }
    if (least > most) least = most = 0.0;
    chartScale(least, most, plot.yOffset, plot.yDivision);
    plot.zeroLine = true;
    if (judged.zeroFound && judged.zeroNm >= start && judged.zeroNm <= end) {
        plot.marker = true;
        plot.markerPosition = position(judged.zeroNm);
        plot.markerLabel = "\xCE\xBB"
                           "0";
    }
    // Outside the fitting range the curve is extrapolated, as on every graph.
    if (judged.takingPart > 0) {
        if (judged.rangeLowNm > start)
            plot.shades.push_back({0.0, position(std::fmin(judged.rangeLowNm, end))});
        if (judged.rangeHighNm < end)
            plot.shades.push_back({position(std::fmax(judged.rangeHighNm, start)), end - start});
        plot.shadeLabel = plot.shadeLegend = "extrapolated";
    }
    plot.title = format("D over %g to %g nm", fromNm, toNm);
    plot.subtitle = format("%g ps/(nm km) per division", plot.yDivision);
    plot.xTitle = "wavelength (nm)";
    plot.yTitle = "ps/(nm km)";
    plot.curveLabel = "fitted curve where the check sampled it";
    plot.limitLegend = "limits";
    return plot;
}

} // namespace tool
