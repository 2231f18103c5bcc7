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
    drawLimits(plot, f, r);
    return plot;
}

double graphPosition(const DispersionResult &r, double wavelengthNm) {
    const std::vector<double> &axis = r.graph.axisValue;
    if (axis.size() < 2) return 0.0;
    const double value = r.settings.axisKind == AXIS_WAVELENGTH
                             ? wavelengthNm
                             : a_WlenToFreq(wavelengthNm, kChartFrequencyDigits);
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
