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
// A quarter of the printed width (about 46 mm on A4, a grid gap less than half a half) in
// fewer units at the same type, so that its labels print as large as the half-width
// figures' and it stands as high: 440 of them.
constexpr int kQuarterWidth = 440;

// The keys of what the dispersion run's graphs add: the limits of the check, the values
// judged against them, a band's worst point (labelled with its margin in the axis's unit),
// the extrapolated stretches; `shortKeys` for a quarter's width, the stretches left to the
// keys beside it.
void addKeys(std::vector<Key> &keys, const Plot &plot, bool shortKeys) {
    if (!plot.limitLines.empty() || !plot.limitEdges.empty() || !plot.limitBars.empty())
        keys.push_back({"limit", "limits"});
    if (!plot.judged.empty())
        keys.push_back({anyFails(plot.judged) ? "worst fail" : "worst", "judged, \xC2\xB1"});
    if (!plot.worst.empty())
        keys.push_back({anyFails(plot.worst) ? "worst fail" : "worst", "worst, margin"});
    // The dispersion run's stretches are the extrapolated ones; the attenuation graph's are
    // held flat, as its own legend says.
    if (!plot.shades.empty() && !shortKeys)
        keys.push_back(
            {"shade", plot.shadeLabel == "extrapolated" ? "extrapolated" : text(plot.shadeLegend)});
}

// The chart, drawn without its own legend row and title rows, with its title above it and
// its key under it in the page's type.
void figure(std::string &out, const Plot &plot, const std::string &id, const char *caption,
            std::vector<Key> keys, const char *figureClass = nullptr, bool shortKeys = false) {
    addKeys(keys, plot, shortKeys);
    out += "<figure id=\"";
    out += id;
    if (figureClass != nullptr) {
        out += "\" class=\"";
        out += figureClass;
    }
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

void reportLayout(Plot &plot, const std::string &id, bool quarter = false) {
    plot.clipId = id + "-area";
    plot.legend = false;
    plot.header = false;
    plot.textSize = kReportTextSize;
    plot.height = kReportHeight;
    if (quarter) plot.width = kQuarterWidth;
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
Plot graphPlot(const ReportEntry &e, int graph, const std::string &id, bool quarter = false) {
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
    reportLayout(plot, id, quarter);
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

void residualChart(std::string &out, const ReportEntry &e, const std::string &id, bool quarter) {
    const DispersionResult &r = e.graphs[CD_GRAPH_DELAY - 1];
    if (!r.scaled || !r.levelled) return missing(out, id, "Residual graph", r);
    Plot plot = graphPlot(e, CD_GRAPH_DELAY, id, quarter);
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
    // A quarter's title and key keep to one line each, as the half-width figure's beside it.
    plot.title = quarter ? "residual" : "residual, measured minus fitted delay";
    plot.subtitle = format("%g ps/km per division", plot.yDivision);
    plot.yTitle = "ps/km";
    figure(out, plot, id, "",
           {{"point",
             quarter ? "measured \xE2\x88\x92 fitted" : "residual at a wavelength taking part"}},
           quarter ? "quarter" : nullptr);
}

void dispersionChart(std::string &out, const ReportEntry &e, const std::string &id) {
    const DispersionResult &r = e.graphs[CD_GRAPH_DISPERSION - 1];
    if (!r.scaled) return missing(out, id, "Dispersion graph", r);
    Plot plot = graphPlot(e, CD_GRAPH_DISPERSION, id);
    // Keys of a word or two, so that the limits' keep to the line (the title names the
    // quantity, the chart's label the zero-dispersion wavelength).
    std::vector<Key> keys = {{"curve", "fitted D"}};
    if (r.zeroFound)
        keys.push_back({"zero", "\xCE\xBB"
                                "0"});
    figure(out, plot, id, r.zeroFound ? "" : "No zero-dispersion wavelength. ", keys);
}

void slopeChart(std::string &out, const ReportEntry &e, const std::string &id, bool quarter) {
    const DispersionResult &r = e.graphs[CD_GRAPH_SLOPE - 1];
    if (!r.scaled) return missing(out, id, "Slope graph", r);
    Plot plot = graphPlot(e, CD_GRAPH_SLOPE, id, quarter);
    if (quarter) plot.subtitle = format("%g per division", r.division);
    figure(out, plot, id, "", {{"curve", quarter ? "fitted" : "fitted slope"}},
           quarter ? "quarter" : nullptr);
}

std::vector<BandZoom> bandZooms(const ReportEntry &e) {
    std::vector<BandZoom> out;
    const FileReport &f = e.file;
    if (!f.checked || f.dispersion.limitSamples.empty()) return out;
    for (const CheckResult &check : f.checks)
        for (const std::pair<double, double> &span : bandSpans(check))
            out.push_back({&check, span.first, span.second});
    return out;
}

void bandChart(std::string &out, const ReportEntry &e, const BandZoom &zoom,
               const std::string &id) {
    Plot plot = tool::bandChart(e.file, *zoom.check, zoom.fromNm, zoom.toNm);
    reportLayout(plot, id, true);
    // The check's name where the file has several; the scale is the axis's.
    plot.subtitle = e.file.checks.size() > 1 ? zoom.check->title : std::string();
    // A key short enough for one line of a quarter's width: the curve and the shading mean
    // what they mean on every graph beside it.
    figure(out, plot, id, "", {}, "quarter band", true);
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
