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
#include <cstring>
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

namespace {

// The frame's numbers as "%g" writes them, the same in every chart.
struct Frame {
    std::string width, height, bottom, right, labelRow, titleRow, middle, yTitleAt;
    // And as "%d" writes them: the frame's left and top edges, the vertical labels' column.
    std::string left = std::to_string(kLeft), top = std::to_string(kTop),
                labelColumn = std::to_string(kLeft - 8);
};

const Frame &frame() {
    static const Frame f = [] {
        const double width = kWidth - kLeft - kRight, height = kHeight - kTop - kBottom;
        return Frame{general(width, 6),
                     general(height, 6),
                     general(kTop + height, 6),
                     general(kLeft + width, 6),
                     general(kTop + height + 20, 6),
                     general(kTop + height + 40, 6),
                     general(kLeft + width / 2, 6),
                     general(kTop + height / 2, 6)};
    }();
    return f;
}

} // namespace

// The curve's horizontal coordinates as "%.2f" writes them, which depend only on the
// number of positions: kept for the last count, the same in every chart of a report.
static const std::vector<std::string> &positionsText(size_t count, double lastPosition,
                                                     double width) {
    static thread_local size_t cachedCount = 0;
    static thread_local double cachedLast = 0.0;
    static thread_local std::vector<std::string> text;
    if (count != cachedCount || lastPosition != cachedLast || text.size() != count) {
        text.clear();
        text.reserve(count);
        for (size_t p = 0; p < count; ++p)
            text.push_back(fixed(kLeft + static_cast<double>(p) / lastPosition * width, 2));
        cachedCount = count;
        cachedLast = lastPosition;
    }
    return text;
}

std::string drawChart(const Plot &plot) {
    std::string out;
    appendChart(out, plot);
    return out;
}

void appendChart(std::string &out, const Plot &plot) {
    const Frame &frm = frame();
    const double width = kWidth - kLeft - kRight, height = kHeight - kTop - kBottom;
    const double lastPosition = plot.values.size() > 1 ? plot.values.size() - 1.0 : 1.0;
    const double top = plot.yOffset + kYDivisions * plot.yDivision;
    auto x = [&](double position) { return kLeft + position / lastPosition * width; };
    auto y = [&](double value) { return kTop + (top - value) / (top - plot.yOffset) * height; };
    auto fixed2 = [&](double value) { appendFixed(out, value, 2); };
    // A line at horizontal pixel px across the plotting area, its attributes still open.
    auto verticalLine = [&](double px) {
        out += "<line x1=\"";
        fixed2(px);
        out += "\" y1=\"";
        out += frm.top;
        out += "\" x2=\"";
        fixed2(px);
        out += "\" y2=\"";
        out += frm.bottom;
    };
    // Room for the frame and the curve's points ("L123.45 678.90 " a point).
    out.reserve(out.size() + plot.values.size() * 16 + 8192);
    // Without its legend row the drawing ends below the horizontal axis's title.
    const int drawnHeight = plot.legend ? kHeight : kHeight - kLegendRow;
    appendFormat(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"13\">\n",
                 kWidth, drawnHeight, kWidth, drawnHeight);
    appendFormat(out, "<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", kWidth, drawnHeight);
    appendFormat(out, "<text x=\"%d\" y=\"26\" font-size=\"16\" font-weight=\"bold\">", kLeft);
    appendEscapedMarkup(out, plot.title);
    appendFormat(out, "</text>\n<text x=\"%d\" y=\"46\">", kLeft);
    appendEscapedMarkup(out, plot.subtitle);
    appendFormat(out, "</text>\n<text x=\"%d\" y=\"66\">", kLeft);
    appendEscapedMarkup(out, plot.caption);
    out += "</text>\n<clipPath id=\"";
    appendEscapedMarkup(out, plot.clipId);
    appendFormat(out, "\"><rect x=\"%d\" y=\"%d\" width=\"%s\" height=\"%s\"/></clipPath>\n", kLeft,
                 kTop, frm.width.c_str(), frm.height.c_str());

    for (const Shade &shade : plot.shades) {
        const double from = x(shade.from), to = x(shade.to);
        out += "<rect x=\"";
        fixed2(from);
        appendFormat(out, "\" y=\"%d\" width=\"", kTop);
        fixed2(to - from);
        appendFormat(out, "\" height=\"%s\" fill=\"%s\"/>\n", frm.height.c_str(), kShadeColour);
        if (to - from >= kShadeLabelWidth) {
            out += "<text x=\"";
            fixed2((from + to) / 2);
            appendFormat(out, "\" y=\"%d\" text-anchor=\"middle\" fill=\"#606060\">", kTop + 18);
            appendEscapedMarkup(out, plot.shadeLabel);
            out += "</text>\n";
        }
    }
    // Grid and labels: a vertical line every 50 positions, five horizontal divisions.
    out += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); ++d) {
        verticalLine(x(static_cast<double>(d * kPositionsPerDivision)));
        out += "\"/>\n";
    }
    for (int d = 0; d <= kYDivisions; ++d) {
        const double py = kTop + height * d / kYDivisions;
        out += "<line x1=\"";
        out += frm.left;
        out += "\" y1=\"";
        fixed2(py);
        out += "\" x2=\"";
        out += frm.right;
        out += "\" y2=\"";
        fixed2(py);
        out += "\"/>\n";
    }
    out += "</g>\n<g text-anchor=\"middle\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); ++d) {
        out += "<text x=\"";
        fixed2(x(static_cast<double>(d * kPositionsPerDivision)));
        out += "\" y=\"";
        out += frm.labelRow;
        out += "\">";
        appendEscapedMarkup(out, plot.xLabels[d]);
        out += "</text>\n";
    }
    out += "<text x=\"";
    out += frm.middle;
    out += "\" y=\"";
    out += frm.titleRow;
    out += "\">";
    appendEscapedMarkup(out, plot.xTitle);
    out += "</text>\n</g>\n<g text-anchor=\"end\">\n";
    for (int d = 0; d <= kYDivisions; ++d) {
        out += "<text x=\"";
        out += frm.labelColumn;
        out += "\" y=\"";
        fixed2(kTop + height * (kYDivisions - d) / kYDivisions + 4);
        out += "\">";
        out += label(plot.yOffset + d * plot.yDivision);
        out += "</text>\n";
    }
    out += "</g>\n<text transform=\"translate(24 ";
    out += frm.yTitleAt;
    out += ") rotate(-90)\" text-anchor=\"middle\">";
    appendEscapedMarkup(out, plot.yTitle);
    appendFormat(out,
                 "</text>\n<rect x=\"%d\" y=\"%d\" width=\"%s\" height=\"%s\" fill=\"none\" "
                 "stroke=\"black\"/>\n",
                 kLeft, kTop, frm.width.c_str(), frm.height.c_str());

    out += "<g clip-path=\"url(#";
    appendEscapedMarkup(out, plot.clipId);
    out += ")\">\n";
    if (plot.zeroLine && plot.yOffset < 0.0 && top > 0.0) {
        out += "<line x1=\"";
        out += frm.left;
        out += "\" y1=\"";
        fixed2(y(0.0));
        out += "\" x2=\"";
        out += frm.right;
        out += "\" y2=\"";
        fixed2(y(0.0));
        out += "\" stroke=\"#808080\"/>\n";
    }
    // The curve, broken where a value is not finite; its points ("L123.45 678.90 " each)
    // put together in a buffer that is appended when it could not take another.
    appendFormat(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"2\" d=\"", kCurveColour);
    const std::vector<std::string> &xs = positionsText(plot.values.size(), lastPosition, width);
    bool drawing = false;
    constexpr size_t kPointRoom = 2 * kFixedRoom + 4;
    char points[8 * kPointRoom];
    char *at = points;
    for (size_t p = 0; p < plot.values.size(); ++p) {
        const double v = plot.values[p];
        if (!std::isfinite(v)) {
            drawing = false;
            continue;
        }
        if (static_cast<size_t>(points + sizeof points - at) < kPointRoom) {
            out.append(points, static_cast<size_t>(at - points));
            at = points;
        }
        *at++ = drawing ? 'L' : 'M';
        std::memcpy(at, xs[p].data(), xs[p].size());
        at += xs[p].size();
        *at++ = ' ';
        at = writeFixed(at, y(v), 2);
        *at++ = ' ';
        drawing = true;
    }
    out.append(points, static_cast<size_t>(at - points));
    out += "\"/>\n";
    for (const Point &pt : plot.points) {
        out += "<circle cx=\"";
        fixed2(x(pt.position));
        out += "\" cy=\"";
        fixed2(y(pt.value));
        out += "\" r=\"5\" fill=\"";
        out += kPointColour;
        out += "\"/>\n";
    }
    if (plot.marker) {
        const double px = x(plot.markerPosition);
        verticalLine(px);
        appendFormat(out, "\" stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n",
                     kMarkerColour);
        out += "<text x=\"";
        fixed2(px + 6);
        appendFormat(out, "\" y=\"%d\" fill=\"%s\">", kTop + 18, kMarkerColour);
        appendEscapedMarkup(out, plot.markerLabel);
        out += "</text>\n";
    }
    for (const LevelMark &level : plot.levels) {
        const double px = x(level.position), py = y(level.value);
        out += "<rect x=\"";
        fixed2(px - 5);
        out += "\" y=\"";
        fixed2(py - 5);
        appendFormat(out,
                     "\" width=\"10\" height=\"10\" fill=\"white\" stroke=\"%s\" "
                     "stroke-width=\"2\"/>\n",
                     kMarkerColour);
        // A label near the right edge goes to the left of its mark.
        const bool left = px > kLeft + width - 100;
        out += "<text x=\"";
        fixed2(left ? px - 8 : px + 8);
        out += "\" y=\"";
        fixed2(py - 8);
        appendFormat(out, "\" fill=\"%s\"%s>", kMarkerColour, left ? " text-anchor=\"end\"" : "");
        appendEscapedMarkup(out, level.label);
        out += "</text>\n";
    }
    out += "</g>\n";
    if (plot.legend) out += legend(plot);
    out += "</svg>\n";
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
