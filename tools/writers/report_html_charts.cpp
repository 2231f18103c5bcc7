// The report's graphs, drawn by the chart routine of --plot with titles of their own:
// the delays with the fitted curve, the residuals, the dispersion with the
// zero-dispersion wavelength, the slope, and the attenuation with its levels.
#include "dar4410.h"
#include "model/names.h"
#include "model/units.h"
#include "text/text_format.h"
#include "writers/chart.h"
#include "writers/report_html_parts.h"

#include <cmath>
#include <limits>

namespace tool {
namespace html {

namespace {

struct Key {
    const char *kind; // curve, point, zero, level, shade, limit, worst
    std::string label;
};

// The report's charts in the type of the page's tables when printed: a figure spans half
// the printed width (about 94 mm on A4), so 26 of its 900 units print at 7.7 pt, the
// tables' 10 px being 7.5 pt. No rows above the graph: the title and subtitle are the
// page's text above it.
constexpr double kReportTextSize = 26.0;
constexpr double kReportHeight = 330.0;

// The keys of what the dispersion run's graphs add: the extrapolated stretches, a band's
// curves and its worst point.
void addKeys(std::vector<Key> &keys, const Plot &plot) {
    if (!plot.limitLines.empty()) keys.push_back({"limit", "limits of the check"});
    if (!plot.worst.empty())
        keys.push_back(
            {plot.worstFails ? "worst fail" : "worst", "worst point, its margin (ps/(nm km))"});
    // The dispersion run's stretches are the extrapolated ones; the attenuation graph's are
    // held flat, as its own legend says.
    if (!plot.shades.empty())
        keys.push_back(
            {"shade", plot.shadeLabel == "extrapolated" ? "extrapolated" : text(plot.shadeLegend)});
}

// The chart, drawn without its own legend row and title rows, with its title above it and
// its key under it in the page's type.
void figure(std::string &out, const Plot &plot, const std::string &id, const char *caption,
            std::vector<Key> keys) {
    addKeys(keys, plot);
    out += "<figure id=\"";
    out += id;
    out += "\">\n<div class=\"chart-title\"><strong>";
    out += text(plot.title);
    out += "</strong> <span class=\"small\">";
    out += unit(plot.subtitle);
    out += "</span></div>\n";
    appendChart(out, plot);
    out += "<figcaption>";
    out += caption;
    for (const Key &k : keys) {
        out += "<span class=\"key-item\"><span class=\"key ";
        out += k.kind;
        out += "\"></span>";
        out += k.label;
        out += "</span>";
    }
    out += "</figcaption>\n</figure>\n";
}

void reportLayout(Plot &plot, const std::string &id) {
    plot.clipId = id + "-area";
    plot.legend = false;
    plot.header = false;
    plot.textSize = kReportTextSize;
    plot.height = kReportHeight;
}

void missing(std::string &out, const std::string &id, const char *what, const DispersionResult &r) {
    out += "<figure id=\"";
    out += id;
    out += "\"><p class=\"unavailable\">";
    out += what;
    out += ": not available";
    if (!r.failure.step.empty()) {
        out += ": the analysis stopped at ";
        out += text(r.failure.step);
    }
    out += "</p></figure>\n";
}

// A graph of the run with the report's titles; the chart's own title is the quantity.
Plot graphPlot(const ReportEntry &e, int graph, const std::string &id) {
    const DispersionResult &r = e.graphs[graph - CD_GRAPH_DELAY];
    Plot plot = dispersionChart(e.file, r);
    const GraphInfo &info = graphInfo(graph);
    plot.title = info.title;
    // The fit is the section's; the axis titles short enough for the graph's height.
    plot.subtitle = format("%g %s per division", r.division, info.unit);
    // The vertical axis in its unit alone: the title above names the quantity, and the
    // graph is shorter than "relative delay (ps/km)" in its type.
    plot.yTitle = info.unit;
    if (plot.marker)
        plot.markerLabel = format("\xCE\xBB"
                                  "0 %.2f nm",
                                  r.zeroNm);
    reportLayout(plot, id);
    return plot;
}

} // namespace

void delayChart(std::string &out, const ReportEntry &e, const std::string &id) {
    const DispersionResult &r = e.graphs[CD_GRAPH_DELAY - 1];
    if (!r.scaled) return missing(out, id, "Relative delay graph", r);
    Plot plot = graphPlot(e, CD_GRAPH_DELAY, id);
    plot.title = "relative delay, measured and fitted";
    figure(out, plot, id, "", {{"point", "measured (taking part)"}, {"curve", "fitted curve"}});
}

void residualChart(std::string &out, const ReportEntry &e, const std::string &id) {
    const DispersionResult &r = e.graphs[CD_GRAPH_DELAY - 1];
    if (!r.scaled || !r.levelled) return missing(out, id, "Residual graph", r);
    Plot plot = graphPlot(e, CD_GRAPH_DELAY, id);
    // No curve: the residuals are points at the measured wavelengths' positions.
    plot.values.assign(plot.values.size(), std::numeric_limits<double>::quiet_NaN());
    plot.points.clear();
    // Nothing is extrapolated on it: the residuals lie at the measured wavelengths.
    plot.shades.clear();
    double largest = 0.0;
    for (const MeasuredRow &m : r.measured) {
        if (!m.takesPart) continue;
        const double residual = m.relativeDelay - m.fittedDelay;
        if (!std::isfinite(residual)) continue; // a point has no place on the chart
        plot.points.push_back({static_cast<double>(m.position), residual});
        largest = std::fmax(largest, std::fabs(residual));
    }
    // A scale symmetric about zero, so that the zero line lies inside.
    if (!(largest > 0.0) || !std::isfinite(largest)) largest = 1.0;
    chartScale(-largest, largest, plot.yOffset, plot.yDivision);
    plot.zeroLine = true;
    plot.title = "residual, measured minus fitted delay";
    plot.subtitle = format("%g ps/km per division", plot.yDivision);
    plot.yTitle = "ps/km";
    figure(out, plot, id, "", {{"point", "residual at a wavelength taking part"}});
}

void dispersionChart(std::string &out, const ReportEntry &e, const std::string &id) {
    const DispersionResult &r = e.graphs[CD_GRAPH_DISPERSION - 1];
    if (!r.scaled) return missing(out, id, "Dispersion graph", r);
    Plot plot = graphPlot(e, CD_GRAPH_DISPERSION, id);
    std::vector<Key> keys = {{"curve", "fitted dispersion"}};
    if (r.zeroFound) keys.push_back({"zero", "zero-dispersion wavelength"});
    figure(out, plot, id, r.zeroFound ? "" : "No zero-dispersion wavelength. ", keys);
}

void slopeChart(std::string &out, const ReportEntry &e, const std::string &id) {
    const DispersionResult &r = e.graphs[CD_GRAPH_SLOPE - 1];
    if (!r.scaled) return missing(out, id, "Slope graph", r);
    figure(out, graphPlot(e, CD_GRAPH_SLOPE, id), id, "", {{"curve", "fitted dispersion slope"}});
}

void attenuationChart(std::string &out, const ReportEntry &e, const std::string &id) {
    const AttenuationResult &r = e.file.attenuation;
    if (!r.graphed) {
        out += "<figure id=\"" + id +
               "\"><p class=\"unavailable\">Attenuation graph: not available</p></figure>\n";
        return;
    }
    Plot plot = tool::attenuationChart(e.file);
    plot.title = "spectral attenuation";
    plot.subtitle = format("%g dB/km per division", plot.yDivision);
    plot.yTitle = "dB/km";
    reportLayout(plot, id);
    // A level is the graph's value at its wavelength's position, as the data library gave
    // it (analysis/analysis.h).
    for (const SaLevelRow &l : r.levels)
        if (l.position.onGraph())
            plot.levels.push_back(
                {static_cast<double>(l.position.read), l.level, format("%g nm", l.wavelengthNm)});
    std::vector<Key> keys = {{"curve", "attenuation graph"},
                             {"point", "measured"},
                             {"level", "level at a chosen wavelength"}};
    figure(out, plot, id, "", keys);
}

} // namespace html
} // namespace tool
