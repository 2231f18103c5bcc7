// SVG drawing of a graph: the horizontal axis in divisions of 50 positions labelled with
// their wavelength or frequency, the vertical axis in five divisions from the offset
// (the library's proposal on the dispersion graph), the curve, the measured points and
// the zero-dispersion wavelength; a caption naming the fibre, and a legend.
#include "writers/plot.h"

#include "analysis/names.h"
#include "analysis/units.h"
#include "dar4410.h"
#include "writers/chart.h"
#include "writers/markup_escape.h"
#include "writers/text_format.h"

#include <cmath>
#include <vector>

namespace tool {

namespace {

constexpr int kWidth = 900, kHeight = 600;
constexpr int kLeft = 100, kRight = 40, kTop = 86, kBottom = 90;
// The legend's share of the bottom margin, under the horizontal axis's title.
constexpr int kLegendRow = 40;
// Narrower stretches than this are shaded without a label (the legend still explains).
constexpr double kShadeLabelWidth = 70.0;
const char *kCurveColour = "#1f5fbf", *kPointColour = "#d62728", *kMarkerColour = "#2ca02c",
           *kShadeColour = "#e8e8e8";
constexpr int kYDivisions = 5;

// The drawing code's short names for the shared helpers.
std::string escape(const std::string &text) {
    return escapeMarkup(text);
}

std::string label(double v) {
    return chartLabel(v);
}

// One row under the graph: a sample of each thing drawn and what it is.
std::string legend(const Plot &plot) {
    const int y = kHeight - 16;
    double at = kLeft;
    std::string out = "<g id=\"legend\">\n";
    auto entry = [&](const std::string &sample, const std::string &text) {
        out += sample;
        out +=
            format("<text x=\"%.2f\" y=\"%d\">%s</text>\n", at + 30, y + 4, escape(text).c_str());
        // Room for the sample and the text at about 7 px a character of 13 px type.
        at += 30 + 7.0 * text.size() + 24;
    };
    entry(format("<line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"%d\" stroke=\"%s\" "
                 "stroke-width=\"2\"/>\n",
                 at, y, at + 24, y, kCurveColour),
          plot.curveLabel);
    if (!plot.points.empty())
        entry(format("<circle cx=\"%.2f\" cy=\"%d\" r=\"5\" fill=\"%s\"/>\n", at + 12, y,
                     kPointColour),
              plot.pointsLabel);
    if (plot.marker)
        entry(format("<line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"%d\" stroke=\"%s\" "
                     "stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n",
                     at, y, at + 24, y, kMarkerColour),
              "zero-dispersion wavelength");
    if (!plot.shades.empty())
        entry(format("<rect x=\"%.2f\" y=\"%d\" width=\"24\" height=\"12\" fill=\"%s\" "
                     "stroke=\"#b0b0b0\"/>\n",
                     at, y - 6, kShadeColour),
              plot.shadeLegend);
    return out + "</g>\n";
}

} // namespace

std::string chartLabel(double v) {
    // Rounded for display; -0 shows as 0.
    const std::string text = general(v, 6);
    return text == "-0" ? "0" : text;
}

std::string drawChart(const Plot &plot) {
    const double width = kWidth - kLeft - kRight, height = kHeight - kTop - kBottom;
    const double lastPosition = plot.values.size() > 1 ? plot.values.size() - 1.0 : 1.0;
    const double top = plot.yOffset + kYDivisions * plot.yDivision;
    auto x = [&](double position) { return kLeft + position / lastPosition * width; };
    auto y = [&](double value) { return kTop + (top - value) / (top - plot.yOffset) * height; };
    // Without its legend row the drawing ends below the horizontal axis's title.
    const int drawnHeight = plot.legend ? kHeight : kHeight - kLegendRow;
    std::string out = format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                             "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"13\">\n",
                             kWidth, drawnHeight, kWidth, drawnHeight);
    out += format("<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", kWidth, drawnHeight);
    out += format("<text x=\"%d\" y=\"26\" font-size=\"16\" font-weight=\"bold\">%s</text>\n",
                  kLeft, escape(plot.title).c_str());
    out += format("<text x=\"%d\" y=\"46\">%s</text>\n", kLeft, escape(plot.subtitle).c_str());
    out += format("<text x=\"%d\" y=\"66\">%s</text>\n", kLeft, escape(plot.caption).c_str());
    out += format("<clipPath id=\"%s\"><rect x=\"%d\" y=\"%d\" width=\"%g\" height=\"%g\"/>"
                  "</clipPath>\n",
                  escape(plot.clipId).c_str(), kLeft, kTop, width, height);

    for (const Shade &shade : plot.shades) {
        const double from = x(shade.from), to = x(shade.to);
        out += format("<rect x=\"%.2f\" y=\"%d\" width=\"%.2f\" height=\"%g\" fill=\"%s\"/>\n",
                      from, kTop, to - from, height, kShadeColour);
        if (to - from >= kShadeLabelWidth)
            out += format("<text x=\"%.2f\" y=\"%d\" text-anchor=\"middle\" fill=\"#606060\">%s"
                          "</text>\n",
                          (from + to) / 2, kTop + 18, escape(plot.shadeLabel).c_str());
    }
    // Grid and labels: a vertical line every 50 positions, five horizontal divisions.
    out += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); ++d) {
        const double px = x(static_cast<double>(d * kPositionsPerDivision));
        out += "<line x1=\"";
        appendFixed(out, px, 2);
        out += "\" y1=\"" + std::to_string(kTop) + "\" x2=\"";
        appendFixed(out, px, 2);
        out += "\" y2=\"" + general(kTop + height, 6) + "\"/>\n";
    }
    for (int d = 0; d <= kYDivisions; ++d) {
        const double py = kTop + height * d / kYDivisions;
        out += format("<line x1=\"%d\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\"/>\n", kLeft, py,
                      kLeft + width, py);
    }
    out += "</g>\n<g text-anchor=\"middle\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); ++d)
        out += "<text x=\"" + fixed(x(static_cast<double>(d * kPositionsPerDivision)), 2) +
               "\" y=\"" + general(kTop + height + 20, 6) + "\">" + escape(plot.xLabels[d]) +
               "</text>\n";
    out += format("<text x=\"%g\" y=\"%g\">%s</text>\n", kLeft + width / 2, kTop + height + 40,
                  escape(plot.xTitle).c_str());
    out += "</g>\n<g text-anchor=\"end\">\n";
    for (int d = 0; d <= kYDivisions; ++d)
        out += format("<text x=\"%d\" y=\"%.2f\">%s</text>\n", kLeft - 8,
                      kTop + height * (kYDivisions - d) / kYDivisions + 4,
                      label(plot.yOffset + d * plot.yDivision).c_str());
    out += "</g>\n";
    out += format("<text transform=\"translate(24 %g) rotate(-90)\" text-anchor=\"middle\">%s"
                  "</text>\n",
                  kTop + height / 2, escape(plot.yTitle).c_str());
    out += format("<rect x=\"%d\" y=\"%d\" width=\"%g\" height=\"%g\" fill=\"none\" "
                  "stroke=\"black\"/>\n",
                  kLeft, kTop, width, height);

    out += "<g clip-path=\"url(#" + escape(plot.clipId) + ")\">\n";
    if (plot.zeroLine && plot.yOffset < 0.0 && top > 0.0)
        out += format("<line x1=\"%d\" y1=\"%.2f\" x2=\"%g\" y2=\"%.2f\" stroke=\"#808080\"/>\n",
                      kLeft, y(0.0), kLeft + width, y(0.0));
    // The curve, broken where a value is not finite; a point's "L123.45 678.90 " put
    // together before it is appended.
    appendFormat(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"2\" d=\"", kCurveColour);
    out.reserve(out.size() + plot.values.size() * 16 + 4096);
    bool drawing = false;
    char point[2 * kFixedRoom + 4];
    for (size_t p = 0; p < plot.values.size(); ++p) {
        const double v = plot.values[p];
        if (!std::isfinite(v)) {
            drawing = false;
            continue;
        }
        char *at = point;
        *at++ = drawing ? 'L' : 'M';
        at = writeFixed(at, x(static_cast<double>(p)), 2);
        *at++ = ' ';
        at = writeFixed(at, y(v), 2);
        *at++ = ' ';
        out.append(point, static_cast<size_t>(at - point));
        drawing = true;
    }
    out += "\"/>\n";
    for (const Point &pt : plot.points)
        out += format("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"5\" fill=\"%s\"/>\n", x(pt.position),
                      y(pt.value), kPointColour);
    if (plot.marker) {
        const double px = x(plot.markerPosition);
        out += format("<line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"%g\" stroke=\"%s\" "
                      "stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n",
                      px, kTop, px, kTop + height, kMarkerColour);
        out += format("<text x=\"%.2f\" y=\"%d\" fill=\"%s\">%s</text>\n", px + 6, kTop + 18,
                      kMarkerColour, escape(plot.markerLabel).c_str());
    }
    for (const LevelMark &level : plot.levels) {
        const double px = x(level.position), py = y(level.value);
        out += format("<rect x=\"%.2f\" y=\"%.2f\" width=\"10\" height=\"10\" fill=\"white\" "
                      "stroke=\"%s\" stroke-width=\"2\"/>\n",
                      px - 5, py - 5, kMarkerColour);
        // A label near the right edge goes to the left of its mark.
        const bool left = px > kLeft + width - 100;
        out += format("<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\"%s>%s</text>\n",
                      left ? px - 8 : px + 8, py - 8, kMarkerColour,
                      left ? " text-anchor=\"end\"" : "", escape(level.label).c_str());
    }
    out += "</g>\n";
    return out + (plot.legend ? legend(plot) : "") + "</svg>\n";
}

// The axis value of every 50th position, from position 0.
static std::vector<std::string> divisionLabels(const std::vector<double> &axisValues) {
    std::vector<std::string> labels;
    for (size_t p = 0; p < axisValues.size(); p += kPositionsPerDivision)
        labels.push_back(label(axisValues[p]));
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

Plot dispersionChart(const FileReport &f) {
    const DispersionResult &r = f.dispersion;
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
    return plot;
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
