// SVG drawing of a graph: the horizontal axis in divisions of 50 positions labelled with
// their wavelength or frequency, the vertical axis in five divisions from the offset
// (the library's proposal on the dispersion graph), the curve, the measured points and
// the zero-dispersion wavelength; a caption naming the fibre, and a legend.
#include "writers/plot.h"

#include "dar4410.h"
#include "model/limits.h"
#include "model/names.h"
#include "model/units.h"
#include "text/text_format.h"
#include "writers/chart.h"
#include "writers/markup_escape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tool {

namespace {

constexpr int kWidth = 900;
// --plot's frame at its 13-unit type: margins, the legend's share of the bottom margin
// (under the horizontal axis's title), in units; a larger type scales them.
constexpr double kPlotText = 13.0;
constexpr double kLeft = 100, kRight = 40, kTop = 86, kBottom = 90, kLegendRow = 40;
const char *kCurveColour = "#1f5fbf", *kPointColour = "#d62728", *kMarkerColour = "#2ca02c",
           *kShadeColour = "#e8e8e8", *kLimitColour = "#b35c00", *kFailColour = "#c62828";
constexpr int kYDivisions = 5;
// The width of a character of sans-serif type, as a share of the type size: digits are
// 0.556 of it in the common faces; the estimate decides where a label goes, never its text.
constexpr double kCharWidth = 0.56;

// The drawing code's short names for the shared helpers.
std::string escape(const std::string &text) {
    return escapeMarkup(text);
}

std::string label(double v) {
    return chartLabel(v);
}

double textWidth(const std::string &text, double size) {
    // Characters, not bytes: a UTF-8 continuation byte adds nothing.
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return kCharWidth * size * static_cast<double>(characters);
}

// Where everything goes, in drawing units: the frame's margins and the rows of text, from
// the plot's type size; --plot's header layout at 13 units is the original one.
struct Layout {
    double text, scale; // type size, and its ratio to --plot's
    double height;      // of the whole drawing
    double left, right, top, bottom;
    double width() const { return kWidth - left - right; }
    double plotHeight() const { return height - top - bottom; }
    double labelRow, titleRow; // below the plotting area: the axis labels and its title
    double yLabelColumn, yLabelDrop, yTitleAt;
    double legendRow; // the legend's baseline, when drawn
};

Layout layout(const Plot &plot) {
    Layout l;
    l.text = plot.textSize;
    l.scale = plot.textSize / kPlotText;
    const double s = l.scale, fs = l.text;
    if (plot.header) {
        l.left = kLeft * s;
        l.right = kRight * s;
        l.top = kTop * s;
        l.bottom = (plot.legend ? kBottom : kBottom - kLegendRow) * s;
        l.labelRow = 20 * s;
        l.titleRow = 40 * s;
        l.yTitleAt = 24 * s;
    } else {
        // No rows above the graph: the top margin holds half a label of the vertical axis.
        l.left = 6.0 * fs;
        l.right = 1.2 * fs;
        l.top = 0.6 * fs;
        l.bottom = 2.9 * fs + (plot.legend ? kLegendRow * s : 0.0);
        l.labelRow = 1.3 * fs;
        l.titleRow = 2.6 * fs;
        l.yTitleAt = 0.95 * fs;
    }
    l.height = plot.header && !plot.legend ? plot.height - kLegendRow * s : plot.height;
    l.yLabelColumn = l.left - 8 * s;
    l.yLabelDrop = 4 * s;
    l.legendRow = l.height - 16 * s;
    return l;
}

// One row under the graph: a sample of each thing drawn and what it is.
std::string legend(const Plot &plot, const Layout &l) {
    const double s = l.scale, y = l.legendRow;
    double at = l.left;
    std::string out = "<g id=\"legend\">\n";
    auto entry = [&](const std::string &sample, const std::string &text) {
        out += sample;
        out += format("<text x=\"%.2f\" y=\"%s\">%s</text>\n", at + 30 * s,
                      general(y + 4 * s, 6).c_str(), escape(text).c_str());
        // Room for the sample and the text at about 7 px a character of 13 px type.
        at += (30 + 24) * s + 7.0 * s * text.size();
    };
    const std::string row = general(y, 6);
    auto line = [&](const char *colour, const char *extra) {
        return format("<line x1=\"%.2f\" y1=\"%s\" x2=\"%.2f\" y2=\"%s\" stroke=\"%s\" %s/>\n", at,
                      row.c_str(), at + 24 * s, row.c_str(), colour, extra);
    };
    entry(line(kCurveColour, "stroke-width=\"2\""), plot.curveLabel);
    if (!plot.points.empty())
        entry(format("<circle cx=\"%.2f\" cy=\"%s\" r=\"%s\" fill=\"%s\"/>\n", at + 12 * s,
                     row.c_str(), general(5 * s, 6).c_str(), kPointColour),
              plot.pointsLabel);
    if (plot.marker)
        entry(line(kMarkerColour, "stroke-width=\"1.5\" stroke-dasharray=\"6 4\""),
              "zero-dispersion wavelength");
    if (!plot.limitLines.empty())
        entry(line(kLimitColour, "stroke-width=\"2\" stroke-dasharray=\"10 5\""), plot.limitLegend);
    if (!plot.worst.empty())
        entry(format("<circle cx=\"%.2f\" cy=\"%s\" r=\"%s\" fill=\"none\" stroke=\"%s\" "
                     "stroke-width=\"2.5\"/>\n",
                     at + 12 * s, row.c_str(), general(7 * s, 6).c_str(),
                     plot.worstFails ? kFailColour : kLimitColour),
              "worst point of the band");
    if (!plot.shades.empty())
        entry(format("<rect x=\"%.2f\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"%s\" "
                     "stroke=\"#b0b0b0\"/>\n",
                     at, general(y - 6 * s, 6).c_str(), general(24 * s, 6).c_str(),
                     general(12 * s, 6).c_str(), kShadeColour),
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

// The frame's numbers as "%g" writes them.
struct Frame {
    std::string width, height, bottom, right, labelRow, titleRow, middle, yTitleAt, left, top,
        labelColumn;
};

Frame frame(const Layout &l) {
    const double width = l.width(), height = l.plotHeight();
    return Frame{general(width, 6),
                 general(height, 6),
                 general(l.top + height, 6),
                 general(l.left + width, 6),
                 general(l.top + height + l.labelRow, 6),
                 general(l.top + height + l.titleRow, 6),
                 general(l.left + width / 2, 6),
                 general(l.top + height / 2, 6),
                 general(l.left, 6),
                 general(l.top, 6),
                 general(l.yLabelColumn, 6)};
}

} // namespace

// The curve's horizontal coordinates as "%.2f" writes them, which depend only on the
// number of positions and the frame: kept for the last ones, the same in every chart of
// a report.
static const std::vector<std::string> &positionsText(size_t count, double lastPosition, double left,
                                                     double width) {
    static thread_local size_t cachedCount = 0;
    static thread_local double cachedLast = 0.0, cachedLeft = 0.0, cachedWidth = 0.0;
    static thread_local std::vector<std::string> text;
    if (count != cachedCount || lastPosition != cachedLast || left != cachedLeft ||
        width != cachedWidth || text.size() != count) {
        text.clear();
        text.reserve(count);
        for (size_t p = 0; p < count; ++p)
            text.push_back(fixed(left + static_cast<double>(p) / lastPosition * width, 2));
        cachedCount = count;
        cachedLast = lastPosition;
        cachedLeft = left;
        cachedWidth = width;
    }
    return text;
}

std::string drawChart(const Plot &plot) {
    std::string out;
    appendChart(out, plot);
    return out;
}

void appendChart(std::string &out, const Plot &plot) {
    const Layout L = layout(plot);
    const Frame frm = frame(L);
    const double s = L.scale, fs = L.text;
    const double width = L.width(), height = L.plotHeight();
    const double left = L.left, topEdge = L.top;
    const double lastPosition = plot.values.size() > 1 ? plot.values.size() - 1.0 : 1.0;
    const double top = plot.yOffset + kYDivisions * plot.yDivision;
    auto x = [&](double position) { return left + position / lastPosition * width; };
    auto y = [&](double value) { return topEdge + (top - value) / (top - plot.yOffset) * height; };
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
    // A label beside a point (px, py): above it to the right, else above to the left, below
    // to the right, below to the left, then each a line further away: the first place inside
    // the frame that neither a label placed before nor a line drawn (the curve, a limit's
    // curves, the marker) crosses, else the first that no label covers, else the first inside
    // the frame.
    struct Box {
        double x0, x1, y0, y1;
    };
    std::vector<Box> placed;
    // Whether the segment from (x0, y0) to (x1, y1) meets the box: the part of it inside each
    // pair of the box's edges, cut down in turn (Liang and Barsky's clipping), is not empty.
    auto segmentMeets = [](const Box &b, double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
        double t0 = 0.0, t1 = 1.0;
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0.0) {
                if (q[k] < 0.0) return false; // parallel to the edge and outside it
                continue;
            }
            const double t = q[k] / p[k];
            if (p[k] < 0.0) {
                if (t > t1) return false;
                if (t > t0) t0 = t;
            } else {
                if (t < t0) return false;
                if (t < t1) t1 = t;
            }
        }
        return true;
    };
    auto crossesLine = [&](const Box &b) {
        for (size_t p = 1; p < plot.values.size(); ++p) {
            const double v0 = plot.values[p - 1], v1 = plot.values[p];
            if (std::isfinite(v0) && std::isfinite(v1) &&
                segmentMeets(b, x(static_cast<double>(p - 1)), y(v0), x(static_cast<double>(p)),
                             y(v1)))
                return true;
        }
        for (const LimitLine &line : plot.limitLines)
            for (size_t k = 1; k < line.points.size(); ++k)
                if (segmentMeets(b, x(line.points[k - 1].position), y(line.points[k - 1].value),
                                 x(line.points[k].position), y(line.points[k].value)))
                    return true;
        return plot.marker && segmentMeets(b, x(plot.markerPosition), topEdge,
                                           x(plot.markerPosition), topEdge + height);
    };
    auto sideLabel = [&](double px, double py, const std::string &text, const char *colour) {
        const double w = textWidth(text, fs), gap = 8 * s;
        const double above = py - 8 * s, below = py + 8 * s + 0.75 * fs;
        const struct {
            bool toLeft;
            double baseline;
        } tries[] = {{false, above},      {true, above},       {false, below},
                     {true, below},       {false, above - fs}, {true, above - fs},
                     {false, below + fs}, {true, below + fs}};
        constexpr int kTries = sizeof tries / sizeof tries[0];
        int chosen = -1, uncovered = -1, inside = -1;
        for (int i = 0; i < kTries && chosen < 0; ++i) {
            const Box b{tries[i].toLeft ? px - gap - w : px + gap,
                        tries[i].toLeft ? px - gap : px + gap + w, tries[i].baseline - 0.75 * fs,
                        tries[i].baseline + 0.25 * fs};
            if (b.x0 < left || b.x1 > left + width || b.y0 < topEdge || b.y1 > topEdge + height)
                continue;
            if (inside < 0) inside = i;
            bool free = true;
            for (const Box &o : placed)
                free = free && (b.x1 <= o.x0 || b.x0 >= o.x1 || b.y1 <= o.y0 || b.y0 >= o.y1);
            if (!free) continue;
            if (uncovered < 0) uncovered = i;
            if (!crossesLine(b)) chosen = i;
        }
        const int at = chosen >= 0 ? chosen : uncovered >= 0 ? uncovered : inside >= 0 ? inside : 0;
        const bool toLeft = tries[at].toLeft;
        placed.push_back({toLeft ? px - gap - w : px + gap, toLeft ? px - gap : px + gap + w,
                          tries[at].baseline - 0.75 * fs, tries[at].baseline + 0.25 * fs});
        out += "<text x=\"";
        fixed2(toLeft ? px - gap : px + gap);
        out += "\" y=\"";
        fixed2(tries[at].baseline);
        // A halo of the background under the letters: a label beside its point may lie across
        // the curve through it or a limit's line, and stays readable there.
        appendFormat(out,
                     "\" fill=\"%s\" stroke=\"white\" stroke-width=\"%s\" "
                     "stroke-linejoin=\"round\" paint-order=\"stroke\"%s>",
                     colour, general(3 * s, 6).c_str(), toLeft ? " text-anchor=\"end\"" : "");
        appendEscapedMarkup(out, text);
        out += "</text>\n";
    };
    // Room for the frame and the curve's points ("L123.45 678.90 " a point).
    out.reserve(out.size() + plot.values.size() * 16 + 8192);
    const std::string drawnHeight = general(L.height, 6), textSize = general(fs, 6);
    appendFormat(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%s\" "
                 "viewBox=\"0 0 %d %s\" font-family=\"sans-serif\" font-size=\"%s\">\n",
                 kWidth, drawnHeight.c_str(), kWidth, drawnHeight.c_str(), textSize.c_str());
    appendFormat(out, "<rect width=\"%d\" height=\"%s\" fill=\"white\"/>\n", kWidth,
                 drawnHeight.c_str());
    if (plot.header) {
        appendFormat(out, "<text x=\"%s\" y=\"%s\" font-size=\"%s\" font-weight=\"bold\">",
                     frm.left.c_str(), general(26 * s, 6).c_str(),
                     general(fs * 16 / kPlotText, 6).c_str());
        appendEscapedMarkup(out, plot.title);
        appendFormat(out, "</text>\n<text x=\"%s\" y=\"%s\">", frm.left.c_str(),
                     general(46 * s, 6).c_str());
        appendEscapedMarkup(out, plot.subtitle);
        appendFormat(out, "</text>\n<text x=\"%s\" y=\"%s\">", frm.left.c_str(),
                     general(66 * s, 6).c_str());
        appendEscapedMarkup(out, plot.caption);
        out += "</text>\n";
    }
    out += "<clipPath id=\"";
    appendEscapedMarkup(out, plot.clipId);
    appendFormat(out, "\"><rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/></clipPath>\n",
                 frm.left.c_str(), frm.top.c_str(), frm.width.c_str(), frm.height.c_str());

    for (const Shade &shade : plot.shades) {
        const double from = x(shade.from), to = x(shade.to);
        out += "<rect x=\"";
        fixed2(from);
        appendFormat(out, "\" y=\"%s\" width=\"", frm.top.c_str());
        fixed2(to - from);
        appendFormat(out, "\" height=\"%s\" fill=\"%s\"/>\n", frm.height.c_str(), kShadeColour);
        // Narrower stretches than their label are shaded without it (the legend explains).
        if (to - from >= textWidth(plot.shadeLabel, fs) + 12 * s) {
            out += "<text x=\"";
            fixed2((from + to) / 2);
            out += "\" y=\"";
            fixed2(topEdge + 18 * s);
            out += "\" text-anchor=\"middle\" fill=\"#606060\">";
            appendEscapedMarkup(out, plot.shadeLabel);
            out += "</text>\n";
        }
    }
    // Grid and labels: a vertical line every 50 positions, five horizontal divisions; a
    // label every division, or every second, fifth... where the type is wider than one.
    out += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); ++d) {
        verticalLine(x(static_cast<double>(d * kPositionsPerDivision)));
        out += "\"/>\n";
    }
    for (int d = 0; d <= kYDivisions; ++d) {
        const double py = topEdge + height * d / kYDivisions;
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
    double widest = 0.0;
    for (const std::string &text : plot.xLabels)
        widest = std::fmax(widest, textWidth(text, fs));
    const double division = kPositionsPerDivision / lastPosition * width;
    size_t every = 1;
    for (size_t step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        every = step;
        if (step * division >= widest + 0.5 * fs) break;
    }
    out += "</g>\n<g text-anchor=\"middle\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); d += every) {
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
        fixed2(topEdge + height * (kYDivisions - d) / kYDivisions + L.yLabelDrop);
        out += "\">";
        out += label(plot.yOffset + d * plot.yDivision);
        out += "</text>\n";
    }
    out += "</g>\n<text transform=\"translate(";
    out += general(L.yTitleAt, 6);
    out += " ";
    out += frm.yTitleAt;
    out += ") rotate(-90)\" text-anchor=\"middle\">";
    appendEscapedMarkup(out, plot.yTitle);
    appendFormat(out,
                 "</text>\n<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"none\" "
                 "stroke=\"black\"/>\n",
                 frm.left.c_str(), frm.top.c_str(), frm.width.c_str(), frm.height.c_str());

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
    // A limit's curves under the fitted one, which they bound.
    for (const LimitLine &line : plot.limitLines) {
        appendFormat(out,
                     "<path class=\"limit\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" "
                     "stroke-dasharray=\"10 5\" d=\"",
                     kLimitColour);
        for (size_t i = 0; i < line.points.size(); ++i) {
            out += i == 0 ? "M" : " L";
            fixed2(x(line.points[i].position));
            out += ' ';
            fixed2(y(line.points[i].value));
        }
        out += "\"/>\n";
    }
    // The curve, broken where a value is not finite; its points ("L123.45 678.90 " each)
    // put together in a buffer that is appended when it could not take another.
    appendFormat(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"2\" d=\"", kCurveColour);
    const std::vector<std::string> &xs =
        positionsText(plot.values.size(), lastPosition, left, width);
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
    const std::string radius = general(5 * s, 6);
    for (const Point &pt : plot.points) {
        out += "<circle cx=\"";
        fixed2(x(pt.position));
        out += "\" cy=\"";
        fixed2(y(pt.value));
        out += "\" r=\"";
        out += radius;
        out += "\" fill=\"";
        out += kPointColour;
        out += "\"/>\n";
    }
    if (plot.marker) {
        const double px = x(plot.markerPosition);
        verticalLine(px);
        appendFormat(out, "\" stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n",
                     kMarkerColour);
        // Beside the line, on its left where the right would leave the frame and the left
        // would not.
        const double room = 6 * s + textWidth(plot.markerLabel, fs);
        const bool toLeft = px + room > left + width && px - room >= left;
        // A label placed later keeps clear of it.
        placed.push_back({toLeft ? px - room : px, toLeft ? px : px + room,
                          topEdge + 18 * s - 0.75 * fs, topEdge + 18 * s + 0.25 * fs});
        out += "<text x=\"";
        fixed2(toLeft ? px - 6 * s : px + 6 * s);
        out += "\" y=\"";
        fixed2(topEdge + 18 * s);
        appendFormat(out, "\" fill=\"%s\"%s>", kMarkerColour, toLeft ? " text-anchor=\"end\"" : "");
        appendEscapedMarkup(out, plot.markerLabel);
        out += "</text>\n";
    }
    for (const LevelMark &level : plot.levels) {
        const double px = x(level.position), py = y(level.value);
        out += "<rect x=\"";
        fixed2(px - 5 * s);
        out += "\" y=\"";
        fixed2(py - 5 * s);
        appendFormat(out,
                     "\" width=\"%s\" height=\"%s\" fill=\"none\" stroke=\"%s\" "
                     "stroke-width=\"2\"/>\n",
                     general(10 * s, 6).c_str(), general(10 * s, 6).c_str(), kMarkerColour);
        sideLabel(px, py, level.label, kMarkerColour);
    }
    const char *worstColour = plot.worstFails ? kFailColour : kLimitColour;
    for (const LevelMark &worst : plot.worst) {
        const double px = x(worst.position), py = y(worst.value);
        out += "<circle class=\"worst\" cx=\"";
        fixed2(px);
        out += "\" cy=\"";
        fixed2(py);
        appendFormat(out, "\" r=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\"/>\n",
                     general(7 * s, 6).c_str(), worstColour);
        // Below the point where the frame's top is near, else above it.
        sideLabel(px, py, worst.label, worstColour);
    }
    out += "</g>\n";
    if (plot.legend) out += legend(plot, L);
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
