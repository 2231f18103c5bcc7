// The graphs of a run as charts: the dispersion run's graph (delay, dispersion or slope over
// wavelength or frequency) with its measured points, the zero-dispersion wavelength, the
// stretches where the curve is extrapolated and the bands of a check; the attenuation graph
// with its measured points and the stretches the library holds flat; a caption naming the
// fibre. chart_draw.cpp draws them.
#include "writers/plot.h"

#include "dar4410.h"
#include "model/limits.h"
#include "model/names.h"
#include "model/units.h"
#include "text/text_format.h"
#include "writers/chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tool {

namespace {

constexpr int kYDivisions = 5;

} // namespace

// The axis value of every 50th position, from position 0.
static std::vector<std::string> divisionLabels(const std::vector<double> &axisValues) {
    std::vector<std::string> labels;
    for (size_t p = 0; p < axisValues.size(); p += kPositionsPerDivision)
        labels.push_back(chartLabel(axisValues[p]));
    return labels;
}

// The caption: the fibre's identifier, its length where the measurement gives one, and
// the date of the measurement; "fibre length 25 km" when the file names no fibre.
std::string caption(const FibreInfo &fibre, double lengthKm) {
    std::vector<std::string> parts;
    if (!fibre.identifier.empty()) parts.push_back("fibre " + fibre.identifier);
    if (lengthKm > 0.0)
        parts.push_back(format(parts.empty() ? "fibre length %g km" : "%g km", lengthKm));
    if (!fibre.date.empty()) parts.push_back("measured " + fibre.date);
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

namespace {

// Digits of the frequency a wavelength converts to for its place on a frequency axis, as
// the analysis places the measured wavelengths and the zero.
constexpr int16_t kFrequencyDigits = 6;

// The wavelengths the graph covers, ascending, by the axis values of its first and last
// positions.
void graphSpan(const DispersionResult &r, double &lowNm, double &highNm) {
    const double first = r.graph.axisValue.front(), last = r.graph.axisValue.back();
    if (r.settings.axisKind == AXIS_WAVELENGTH) {
        lowNm = std::fmin(first, last);
        highNm = std::fmax(first, last);
    } else {
        lowNm = a_FreqToWlen(std::fmax(first, last), kFrequencyDigits);
        highNm = a_FreqToWlen(std::fmin(first, last), kFrequencyDigits);
    }
}

// The parts of the graph outside the fitting range (the wavelengths that take part), where
// the curve is extrapolated: the same range as the levels marked extrapolated.
void shadeExtrapolated(Plot &plot, const DispersionResult &r) {
    if (r.takingPart == 0 || r.graph.axisValue.size() < 2) return;
    const double last = static_cast<double>(r.graph.axisValue.size() - 1);
    const double low = graphPosition(r, r.rangeLowNm), high = graphPosition(r, r.rangeHighNm);
    const double from = std::fmin(low, high), to = std::fmax(low, high);
    if (from > 0.0) plot.shades.push_back({0.0, std::fmin(from, last)});
    if (to < last) plot.shades.push_back({std::fmax(to, 0.0), last});
    plot.shadeLabel = "extrapolated";
    plot.shadeLegend = "extrapolated";
}

// A curve of breakpoints over the graph's wavelengths [lowNm, highNm]: the breakpoints
// inside, and the curve's value where it crosses an edge. A wavelength axis needs only
// those (the curve is straight between them); a frequency axis bends a straight stretch,
// so it gets a point every nanometre between them too.
LimitLine limitLine(const DispersionResult &r, const std::vector<Breakpoint> &curve, double lowNm,
                    double highNm) {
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
        if (r.settings.axisKind == AXIS_WAVELENGTH || i + 1 == at.size()) continue;
        for (double nm = std::floor(at[i]) + 1.0; nm < at[i + 1]; nm += 1.0)
            wavelengths.push_back(nm);
    }
    for (double nm : wavelengths)
        line.points.push_back({graphPosition(r, nm), curveAt(curve, nm)});
    return line;
}

// Each band of the check on the dispersion graph: its curves (Dmin and Dmax, or +v and -v
// for |D| >= v) over the part of the band the graph covers, and its worst point with the
// margin there.
void drawBands(Plot &plot, const DispersionResult &r, const CheckResult &check) {
    if (r.graph.axisValue.size() < 2) return;
    double lowNm = 0.0, highNm = 0.0;
    graphSpan(r, lowNm, highNm);
    for (const LimitResult &l : check.limits) {
        if (l.kind != LimitKind::Band && l.kind != LimitKind::MinAbsDispersion) continue;
        std::vector<std::vector<Breakpoint>> curves;
        if (l.kind == LimitKind::Band) {
            curves = {l.lower, l.upper};
        } else {
            curves.push_back({{l.fromNm, l.minAbs}, {l.toNm, l.minAbs}});
            curves.push_back({{l.fromNm, -l.minAbs}, {l.toNm, -l.minAbs}});
        }
        for (const std::vector<Breakpoint> &curve : curves) {
            LimitLine line = limitLine(r, curve, lowNm, highNm);
            if (!line.points.empty()) plot.limitLines.push_back(line);
        }
        if (l.available && l.verdict != Verdict::NotEvaluated && l.worstNm >= lowNm &&
            l.worstNm <= highNm) {
            std::string margin = fixed(l.margin, 3);
            if (margin == "-0.000") margin = "0.000"; // a margin that rounds to zero
            plot.worst.push_back({graphPosition(r, l.worstNm), l.value, "margin " + margin});
            plot.worstFails = plot.worstFails || l.verdict == Verdict::Fail;
        }
    }
    plot.limitLegend = "limits";
}

} // namespace

Plot dispersionChart(const FileReport &f) {
    return dispersionChart(f, f.dispersion);
}

Plot dispersionChart(const FileReport &f, const DispersionResult &r) {
    const GraphInfo &graph = graphInfo(r.settings.graph);
    const AxisInfo &axis = axisInfo(r.settings.axisKind);
    Plot plot;
    plot.title = f.description.empty() ? f.path : f.description;
    plot.subtitle = format("%s, %s fit; %g %s per division horizontally, %g %s vertically",
                           graph.title, aproxInfo(r.settings.aprox).title, r.settings.scale,
                           axis.unit, r.division, graph.unit);
    plot.caption = caption(f.fibre, r.lengthKm);
    plot.xTitle = format("%s (%s)", axis.key, axis.unit);
    plot.yTitle = format("%s (%s)", graph.title, graph.unit);
    plot.curveLabel = "fitted curve";
    plot.pointsLabel = "measured relative delay";
    plot.values = r.graph.value;
    plot.xLabels = divisionLabels(r.graph.axisValue);
    plot.yOffset = r.offset;
    plot.yDivision = r.division;
    if (r.settings.graph == CD_GRAPH_DELAY)
        for (const MeasuredRow &m : r.measured)
            if (m.takesPart)
                plot.points.push_back({static_cast<double>(m.position), m.relativeDelay});
    if (r.settings.graph == CD_GRAPH_DISPERSION && r.zeroFound) {
        plot.marker = true;
        plot.markerPosition = r.zeroPosition;
        plot.markerLabel = format("zero dispersion %.2f nm", r.zeroNm);
        plot.zeroLine = true;
    }
    shadeExtrapolated(plot, r);
    // Every check's bands: one category, or each of several (a check not made has none).
    if (r.settings.graph == CD_GRAPH_DISPERSION && f.checked)
        for (const CheckResult &check : f.checks)
            drawBands(plot, r, check);
    return plot;
}

double graphPosition(const DispersionResult &r, double wavelengthNm) {
    const std::vector<double> &axis = r.graph.axisValue;
    if (axis.size() < 2) return 0.0;
    const double value = r.settings.axisKind == AXIS_WAVELENGTH
                             ? wavelengthNm
                             : a_WlenToFreq(wavelengthNm, kFrequencyDigits);
    const double last = static_cast<double>(axis.size() - 1);
    return (value - axis.front()) / (axis.back() - axis.front()) * last;
}

// A division of 1, 2 or 5 times a power of ten such that five divisions from a multiple
// of it below the minimum reach the maximum; the attenuation graph has no proposal of
// the library's.
void chartScale(double minimum, double maximum, double &offset, double &division) {
    const double span = maximum > minimum ? maximum - minimum : 1e-3;
    double unit = std::pow(10.0, std::floor(std::log10(span / kYDivisions)));
    const double steps[] = {1.0, 2.0, 5.0, 10.0};
    for (int grow = 0; grow < 8; ++grow) {
        for (double s : steps) {
            division = s * unit;
            offset = std::floor(minimum / division) * division;
            if (offset + kYDivisions * division >= maximum) return;
        }
        unit *= 10.0;
    }
}

Plot attenuationChart(const FileReport &f) {
    const AttenuationResult &r = f.attenuation;
    Plot plot;
    plot.title = f.description.empty() ? f.path : f.description;
    plot.subtitle = format("spectral attenuation, %zu output wavelengths", r.outputs.size());
    plot.xTitle = "wavelength (nm)";
    plot.yTitle = "attenuation (dB/km)";
    plot.caption = caption(f.fibre, 0.0);
    plot.curveLabel = "attenuation graph";
    plot.pointsLabel = "measured attenuation";
    plot.values = r.graph;
    // The stand-in's rule: position p lies at start + p * step.
    std::vector<double> wavelengths;
    for (size_t p = 0; p < r.graph.size(); ++p)
        wavelengths.push_back(r.graphStartNm + p * r.graphNmPerPosition);
    plot.xLabels = divisionLabels(wavelengths);
    chartScale(r.graphMin, r.graphMax, plot.yOffset, plot.yDivision);
    plot.subtitle += format("; %g dB/km per division vertically", plot.yDivision);
    // Positions as the data library gave them (analysis/analysis.h); one off the graph is
    // left out.
    for (int k = 0; k < 4; ++k)
        if (r.measuredPosition[k].onGraph())
            plot.points.push_back(
                {static_cast<double>(r.measuredPosition[k].read), r.measuredDbPerKm[k]});
    // The library draws a flat run of the first output wavelength's value from position 0
    // up to it, and of the last one's from it to the end of the graph.
    if (!r.outputs.empty()) {
        const double first = r.outputs.front().position.read;
        const double last = r.outputs.back().position.read;
        if (first > 0.0) plot.shades.push_back({0.0, first});
        if (last < kSaPositions - 1) plot.shades.push_back({last, kSaPositions - 1.0});
        plot.shadeLabel = "held flat";
        plot.shadeLegend = "outside the output wavelengths: held flat by the library";
    }
    return plot;
}

std::string svgPlot(Command command, const FileReport &f) {
    return drawChart(command == Command::Dispersion ? dispersionChart(f) : attenuationChart(f));
}

} // namespace tool
