// The chart drawn as SVG, a layer at a time from the bottom up: the drawing and its rows of
// text above the graph, the shaded stretches, the frame with its grid and axes, then inside
// the plotting area the zero line, a limit's curves, the curve, the measured points, the
// marks (the marker, levels, a band's worst point) and their labels; the legend under it.
#include "model/units.h"
#include "text/text_format.h"
#include "writers/chart.h"
#include "writers/label_place.h"
#include "writers/markup_escape.h"
#include "writers/palette.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace tool {

namespace {

// --plot's frame at its 13-unit type: margins, the legend's share of the bottom margin
// (under the horizontal axis's title), in units; a larger type scales them.
constexpr double kPlotText = 13.0;
constexpr double kLeft = 100, kRight = 40, kTop = 86, kBottom = 90, kLegendRow = 40;
using namespace palette;
constexpr int kYDivisions = 5;
// The width of a character of sans-serif type, as a share of the type size: digits are
// 0.556 of it in the common faces; the estimate decides where a label goes, never its text.
constexpr double kCharWidth = 0.56;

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
    int drawingWidth;   // of the whole drawing
    double height;
    double left, right, top, bottom;
    double width() const { return drawingWidth - left - right; }
    double plotHeight() const { return height - top - bottom; }
    double labelRow, titleRow; // below the plotting area: the axis labels and its title
    double yLabelColumn, yLabelDrop, yTitleAt;
    double legendRow; // the legend's baseline, when drawn
};

Layout layout(const Plot &plot) {
    Layout l;
    l.text = plot.textSize;
    l.scale = plot.textSize / kPlotText;
    l.drawingWidth = plot.width;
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

// The chart's coordinates: a position and a value to drawing units, and the frame.
struct Geometry {
    explicit Geometry(const Plot &plot)
        : L(layout(plot)), frm(frame(L)), s(L.scale), fs(L.text), width(L.width()),
          height(L.plotHeight()), left(L.left), topEdge(L.top),
          lastPosition(plot.lastPosition > 0.0  ? plot.lastPosition
                       : plot.values.size() > 1 ? plot.values.size() - 1.0
                                                : 1.0),
          perDivision(plot.positionsPerDivision > 0.0 ? plot.positionsPerDivision
                                                      : kPositionsPerDivision),
          bottomValue(plot.yOffset), top(plot.yOffset + kYDivisions * plot.yDivision) {}
    double x(double position) const { return left + position / lastPosition * width; }
    double y(double value) const { return topEdge + (top - value) / (top - bottomValue) * height; }
    const Layout L;
    const Frame frm;
    const double s, fs; // the type's scale against --plot's, and its size
    const double width, height, left, topEdge;
    const double lastPosition;
    const double perDivision;      // positions a division of the horizontal axis
    const double bottomValue, top; // the values at the frame's bottom and top
};

void fixed2(std::string &out, double value) {
    appendFixed(out, value, 2);
}

// A line at horizontal pixel px across the plotting area, its attributes still open.
void verticalLine(std::string &out, const Geometry &g, double px) {
    out += "<line x1=\"";
    fixed2(out, px);
    out += "\" y1=\"";
    out += g.frm.top;
    out += "\" x2=\"";
    fixed2(out, px);
    out += "\" y2=\"";
    out += g.frm.bottom;
}

// The curve's horizontal coordinates as "%.2f" writes them, which depend only on the
// number of positions and the frame: kept for the last ones, the same in every chart of
// a report.
const std::vector<std::string> &positionsText(size_t count, double lastPosition, double left,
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

// The drawing, its white ground, the title, subtitle and caption rows where the plot has
// them, and the clip path of the plotting area.
void drawingLayer(std::string &out, const Plot &plot, const Geometry &g) {
    const double s = g.s, fs = g.fs;
    const std::string drawnHeight = general(g.L.height, 6), textSize = general(fs, 6);
    appendFormat(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%s\" "
                 "viewBox=\"0 0 %d %s\" font-family=\"sans-serif\" font-size=\"%s\">\n",
                 g.L.drawingWidth, drawnHeight.c_str(), g.L.drawingWidth, drawnHeight.c_str(),
                 textSize.c_str());
    appendFormat(out, "<rect width=\"%d\" height=\"%s\" fill=\"%s\"/>\n", g.L.drawingWidth,
                 drawnHeight.c_str(), kPaper);
    if (plot.header) {
        appendFormat(out, "<text x=\"%s\" y=\"%s\" font-size=\"%s\" font-weight=\"bold\">",
                     g.frm.left.c_str(), general(26 * s, 6).c_str(),
                     general(fs * 16 / kPlotText, 6).c_str());
        appendEscapedMarkup(out, plot.title);
        appendFormat(out, "</text>\n<text x=\"%s\" y=\"%s\">", g.frm.left.c_str(),
                     general(46 * s, 6).c_str());
        appendEscapedMarkup(out, plot.subtitle);
        appendFormat(out, "</text>\n<text x=\"%s\" y=\"%s\">", g.frm.left.c_str(),
                     general(66 * s, 6).c_str());
        appendEscapedMarkup(out, plot.caption);
        out += "</text>\n";
    }
    out += "<clipPath id=\"";
    appendEscapedMarkup(out, plot.clipId);
    appendFormat(out, "\"><rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"/></clipPath>\n",
                 g.frm.left.c_str(), g.frm.top.c_str(), g.frm.width.c_str(), g.frm.height.c_str());
}

// The radii of the marks, in --plot's units: a measured point, a ring, the disc that holds
// a level's square with its stroke; the half-width of a bar's cap and a whisker's.
constexpr double kPointRadius = 5, kRingRadius = 7, kRingStroke = 2.5, kSquareReach = 8.1;
constexpr double kCap = 7, kWhiskerCap = 4;

// Where the label of a stretch `from` to `to` (in positions) lies, at the top of the area,
// when the stretch is wide enough for it.
bool stretchLabelBox(const Geometry &g, double fromPosition, double toPosition,
                     const std::string &text, Box &box) {
    const double from = g.x(fromPosition), to = g.x(toPosition), w = textWidth(text, g.fs);
    if (!(to - from >= w + 12 * g.s)) return false;
    const double mid = (from + to) / 2, baseline = g.topEdge + 18 * g.s;
    box = {mid - w / 2, mid + w / 2, baseline - 0.75 * g.fs, baseline + 0.25 * g.fs};
    return true;
}

// A stretch of positions filled across the area.
void stretch(std::string &out, const Geometry &g, double fromPosition, double toPosition,
             const char *fill) {
    const double from = g.x(fromPosition), to = g.x(toPosition);
    out += "<rect x=\"";
    fixed2(out, from);
    appendFormat(out, "\" y=\"%s\" width=\"", g.frm.top.c_str());
    fixed2(out, to - from);
    appendFormat(out, "\" height=\"%s\" fill=\"%s\"/>\n", g.frm.height.c_str(), fill);
}

// A stretch's label at the top of the area, where the stretch is wide enough for it (the
// legend explains the narrower ones), over the limits drawn across it with a halo of the
// stretch's own colour.
void stretchLabel(std::string &out, const Geometry &g, double fromPosition, double toPosition,
                  const std::string &text, const char *ground, const char *ink) {
    Box box{};
    if (text.empty() || !stretchLabelBox(g, fromPosition, toPosition, text, box)) return;
    out += "<text x=\"";
    fixed2(out, (g.x(fromPosition) + g.x(toPosition)) / 2);
    out += "\" y=\"";
    fixed2(out, g.topEdge + 18 * g.s);
    appendFormat(out,
                 "\" text-anchor=\"middle\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%s\" "
                 "stroke-linejoin=\"round\" paint-order=\"stroke\">",
                 ink, ground, general(3 * g.s, 6).c_str());
    appendEscapedMarkup(out, text);
    out += "</text>\n";
}

// The tinted bands, then the shaded stretches over them.
void shadeLayer(std::string &out, const Plot &plot, const Geometry &g) {
    for (const Band &band : plot.bands)
        stretch(out, g, band.from, band.to, kBand);
    for (const Shade &shade : plot.shades)
        stretch(out, g, shade.from, shade.to, kExtrapolated);
}

// Grid and labels: a vertical line every 50 positions, five horizontal divisions; a label
// every division, or every second, fifth... where the type is wider than one; the axes'
// titles and the frame.
void frameLayer(std::string &out, const Plot &plot, const Geometry &g) {
    const Frame &frm = g.frm;
    appendFormat(out, "<g stroke=\"%s\" stroke-width=\"1\">\n", kGrid);
    for (size_t d = 0; d < plot.xLabels.size(); ++d) {
        verticalLine(out, g, g.x(static_cast<double>(d) * g.perDivision));
        out += "\"/>\n";
    }
    for (int d = 0; d <= kYDivisions; ++d) {
        const double py = g.topEdge + g.height * d / kYDivisions;
        out += "<line x1=\"";
        out += frm.left;
        out += "\" y1=\"";
        fixed2(out, py);
        out += "\" x2=\"";
        out += frm.right;
        out += "\" y2=\"";
        fixed2(out, py);
        out += "\"/>\n";
    }
    double widest = 0.0;
    for (const std::string &text : plot.xLabels)
        widest = std::fmax(widest, textWidth(text, g.fs));
    const double division = g.perDivision / g.lastPosition * g.width;
    size_t every = 1;
    for (size_t step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        every = step;
        if (step * division >= widest + 0.5 * g.fs) break;
    }
    out += "</g>\n<g text-anchor=\"middle\">\n";
    for (size_t d = 0; d < plot.xLabels.size(); d += every) {
        out += "<text x=\"";
        fixed2(out, g.x(static_cast<double>(d) * g.perDivision));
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
        fixed2(out, g.topEdge + g.height * (kYDivisions - d) / kYDivisions + g.L.yLabelDrop);
        out += "\">";
        out += chartLabel(plot.yOffset + d * plot.yDivision);
        out += "</text>\n";
    }
    out += "</g>\n<text transform=\"translate(";
    out += general(g.L.yTitleAt, 6);
    out += " ";
    out += frm.yTitleAt;
    out += ") rotate(-90)\" text-anchor=\"middle\">";
    appendEscapedMarkup(out, plot.yTitle);
    appendFormat(out,
                 "</text>\n<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"none\" "
                 "stroke=\"%s\"/>\n",
                 frm.left.c_str(), frm.top.c_str(), frm.width.c_str(), frm.height.c_str(), kFrame);
}

// Whether the plot draws the line at value 0: it asks for it and the scale has both signs.
bool zeroDrawn(const Plot &plot, const Geometry &g) {
    return plot.zeroLine && plot.yOffset < 0.0 && g.top > 0.0;
}

// The horizontal line at value 0, where the scale has both signs.
void zeroLayer(std::string &out, const Plot &plot, const Geometry &g) {
    if (!zeroDrawn(plot, g)) return;
    out += "<line x1=\"";
    out += g.frm.left;
    out += "\" y1=\"";
    fixed2(out, g.y(0.0));
    out += "\" x2=\"";
    out += g.frm.right;
    out += "\" y2=\"";
    fixed2(out, g.y(0.0));
    appendFormat(out, "\" stroke=\"%s\"/>\n", kZeroLine);
}

// A line's ends, "x1=\"..\" y1=\"..\" x2=\"..\" y2=\"..", its last quote left open.
void lineEnds(std::string &out, double x0, double y0, double x1, double y1) {
    out += "x1=\"";
    fixed2(out, x0);
    out += "\" y1=\"";
    fixed2(out, y0);
    out += "\" x2=\"";
    fixed2(out, x1);
    out += "\" y2=\"";
    fixed2(out, y1);
}

// A dashed limit line from (x0, y0) to (x1, y1), its attributes closed.
void limitSegment(std::string &out, const char *kind, double x0, double y0, double x1, double y1) {
    appendFormat(out, "<line class=\"%s\" ", kind);
    lineEnds(out, x0, y0, x1, y1);
    appendFormat(out, "\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"10 5\"/>\n", kLimit);
}

// A short solid line from (x0, y0) to (x1, y1) in a colour: a cap, a whisker.
void solidSegment(std::string &out, const char *colour, double width, double x0, double y0,
                  double x1, double y1) {
    out += "<line ";
    lineEnds(out, x0, y0, x1, y1);
    appendFormat(out, "\" stroke=\"%s\" stroke-width=\"%s\"/>\n", colour,
                 general(width, 6).c_str());
}

// Where a limit bar runs, in drawing units: from its upper bound (or the frame's top) down to
// its lower bound (or the frame's bottom).
void barEnds(const Geometry &g, const LimitBar &bar, double &upper, double &lower) {
    upper = bar.hasMax ? g.y(bar.max) : g.topEdge;
    lower = bar.hasMin ? g.y(bar.min) : g.topEdge + g.height;
}

// The limits under the fitted curve, which they bound: a limit's curves, the edges of a
// window, and the bars of the limits at one wavelength with a cap at each bound.
void limitLayer(std::string &out, const Plot &plot, const Geometry &g) {
    for (const LimitLine &line : plot.limitLines) {
        appendFormat(out,
                     "<path class=\"limit\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" "
                     "stroke-dasharray=\"10 5\" d=\"",
                     kLimit);
        for (size_t i = 0; i < line.points.size(); ++i) {
            out += i == 0 ? "M" : " L";
            fixed2(out, g.x(line.points[i].position));
            out += ' ';
            fixed2(out, g.y(line.points[i].value));
        }
        out += "\"/>\n";
    }
    for (double edge : plot.limitEdges)
        limitSegment(out, "limit-edge", g.x(edge), g.topEdge, g.x(edge), g.topEdge + g.height);
    for (const LimitBar &bar : plot.limitBars) {
        const double px = g.x(bar.position), cap = kCap * g.s;
        double upper = 0.0, lower = 0.0;
        barEnds(g, bar, upper, lower);
        limitSegment(out, "limit-bar", px, upper, px, lower);
        if (bar.hasMax) solidSegment(out, kLimit, 2, px - cap, upper, px + cap, upper);
        if (bar.hasMin) solidSegment(out, kLimit, 2, px - cap, lower, px + cap, lower);
    }
}

// The curve, broken where a value is not finite; its points ("L123.45 678.90 " each) put
// together in a buffer that is appended when it could not take another. A curve through
// points at any positions instead, where the plot gives one.
void curveLayer(std::string &out, const Plot &plot, const Geometry &g) {
    appendFormat(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"2\" d=\"", kCurve);
    if (plot.values.empty() && !plot.curvePoints.empty()) {
        bool drawing = false;
        for (const Point &pt : plot.curvePoints) {
            if (!std::isfinite(pt.value) || !std::isfinite(pt.position)) {
                drawing = false;
                continue;
            }
            out += drawing ? 'L' : 'M';
            fixed2(out, g.x(pt.position));
            out += ' ';
            fixed2(out, g.y(pt.value));
            out += ' ';
            drawing = true;
        }
        out += "\"/>\n";
        return;
    }
    const std::vector<std::string> &xs =
        positionsText(plot.values.size(), g.lastPosition, g.left, g.width);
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
        at = writeFixed(at, g.y(v), 2);
        *at++ = ' ';
        drawing = true;
    }
    out.append(points, static_cast<size_t>(at - points));
    out += "\"/>\n";
}

// The measured points, filled circles.
void pointLayer(std::string &out, const Plot &plot, const Geometry &g) {
    const std::string radius = general(kPointRadius * g.s, 6);
    for (const Point &pt : plot.points) {
        out += "<circle cx=\"";
        fixed2(out, g.x(pt.position));
        out += "\" cy=\"";
        fixed2(out, g.y(pt.value));
        out += "\" r=\"";
        out += radius;
        out += "\" fill=\"";
        out += kMeasured;
        out += "\"/>\n";
    }
}

// Whether a judged value's whiskers reach out of its ring: a +- within the ring is not
// drawn, its caps would read as a sign inside it.
bool whiskersShown(const Geometry &g, const JudgedMark &m) {
    if (!m.whiskers) return false;
    const double reach = m.across ? std::fabs(g.x(m.high) - g.x(m.low)) / 2
                                  : std::fabs(g.y(m.high) - g.y(m.low)) / 2;
    return reach > (kRingRadius + kRingStroke / 2) * g.s;
}

// A judged value's whiskers in drawing units, from (x0, y0) to (x1, y1).
void whiskerEnds(const Geometry &g, const JudgedMark &m, double &x0, double &y0, double &x1,
                 double &y1) {
    const double px = g.x(m.position), py = g.y(m.value);
    x0 = m.across ? g.x(m.low) : px;
    x1 = m.across ? g.x(m.high) : px;
    y0 = m.across ? py : g.y(m.low);
    y1 = m.across ? py : g.y(m.high);
}

// What a label keeps clear of: the curve, the limits, the marker, the marks with their
// whiskers, and the stretches' labels.
void addObstacles(LabelPlacer &placer, const Plot &plot, const Geometry &g) {
    for (size_t p = 1; p < plot.values.size(); ++p) {
        const double v0 = plot.values[p - 1], v1 = plot.values[p];
        if (std::isfinite(v0) && std::isfinite(v1))
            placer.addLine(g.x(static_cast<double>(p - 1)), g.y(v0), g.x(static_cast<double>(p)),
                           g.y(v1));
    }
    for (size_t k = 1; k < plot.curvePoints.size(); ++k) {
        const Point &a = plot.curvePoints[k - 1], &b = plot.curvePoints[k];
        if (std::isfinite(a.value) && std::isfinite(b.value))
            placer.addLine(g.x(a.position), g.y(a.value), g.x(b.position), g.y(b.value));
    }
    for (const LimitLine &line : plot.limitLines)
        for (size_t k = 1; k < line.points.size(); ++k)
            placer.addLine(g.x(line.points[k - 1].position), g.y(line.points[k - 1].value),
                           g.x(line.points[k].position), g.y(line.points[k].value));
    for (double edge : plot.limitEdges)
        placer.addLine(g.x(edge), g.topEdge, g.x(edge), g.topEdge + g.height);
    for (const LimitBar &bar : plot.limitBars) {
        double upper = 0.0, lower = 0.0;
        barEnds(g, bar, upper, lower);
        placer.addLine(g.x(bar.position), upper, g.x(bar.position), lower);
    }
    if (plot.marker)
        placer.addLine(g.x(plot.markerPosition), g.topEdge, g.x(plot.markerPosition),
                       g.topEdge + g.height);
    if (zeroDrawn(plot, g)) placer.addLine(g.left, g.y(0.0), g.left + g.width, g.y(0.0));
    const double s = g.s;
    for (const Point &pt : plot.points)
        placer.addMark(g.x(pt.position), g.y(pt.value), kPointRadius * s);
    for (const LevelMark &level : plot.levels)
        placer.addMark(g.x(level.position), g.y(level.value), kSquareReach * s);
    for (const std::vector<JudgedMark> *marks : {&plot.worst, &plot.judged})
        for (const JudgedMark &m : *marks) {
            placer.addMark(g.x(m.position), g.y(m.value), (kRingRadius + kRingStroke / 2) * s);
            if (!whiskersShown(g, m)) continue;
            double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
            whiskerEnds(g, m, x0, y0, x1, y1);
            placer.addLine(x0, y0, x1, y1);
        }
    Box box{};
    for (const Band &band : plot.bands)
        if (stretchLabelBox(g, band.from, band.to, band.label, box)) placer.reserve(box);
    for (const Shade &shade : plot.shades)
        if (stretchLabelBox(g, shade.from, shade.to, plot.shadeLabel, box)) placer.reserve(box);
}

// A judged value's ring, its colour the limit's or, outside it, the failure's, with its
// whiskers and their caps.
void judgedMark(std::string &out, const Geometry &g, const JudgedMark &m, const char *kind) {
    const double s = g.s;
    const char *colour = m.fails ? kFailure : kLimit;
    if (whiskersShown(g, m)) {
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        whiskerEnds(g, m, x0, y0, x1, y1);
        const double cap = kWhiskerCap * s;
        solidSegment(out, colour, 1.5 * s, x0, y0, x1, y1);
        for (const double end : {0.0, 1.0}) {
            const double ex = end == 0.0 ? x0 : x1, ey = end == 0.0 ? y0 : y1;
            if (m.across)
                solidSegment(out, colour, 1.5 * s, ex, ey - cap, ex, ey + cap);
            else
                solidSegment(out, colour, 1.5 * s, ex - cap, ey, ex + cap, ey);
        }
    }
    appendFormat(out, "<circle class=\"%s\" cx=\"", kind);
    fixed2(out, g.x(m.position));
    out += "\" cy=\"";
    fixed2(out, g.y(m.value));
    appendFormat(out, "\" r=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\"/>\n",
                 general(kRingRadius * s, 6).c_str(), colour);
}

// The marks: the marker's line, each level's square, the rings of the values judged (a
// band's worst point's, those at one wavelength), without fill: the curve stays visible
// through them.
void markLayer(std::string &out, const Plot &plot, const Geometry &g) {
    const double s = g.s;
    if (plot.marker) {
        verticalLine(out, g, g.x(plot.markerPosition));
        appendFormat(out, "\" stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>\n",
                     kZeroDispersion);
    }
    for (const LevelMark &level : plot.levels) {
        const double px = g.x(level.position), py = g.y(level.value);
        out += "<rect x=\"";
        fixed2(out, px - 5 * s);
        out += "\" y=\"";
        fixed2(out, py - 5 * s);
        appendFormat(out,
                     "\" width=\"%s\" height=\"%s\" fill=\"none\" stroke=\"%s\" "
                     "stroke-width=\"2\"/>\n",
                     general(10 * s, 6).c_str(), general(10 * s, 6).c_str(), kCurve);
    }
    for (const JudgedMark &m : plot.judged)
        judgedMark(out, g, m, "judged");
    for (const JudgedMark &m : plot.worst)
        judgedMark(out, g, m, "worst");
}

// A label at its place, in its colour, with a halo of the background under the letters (a
// label that found no clear place may lie across a line, and stays readable there); one
// placed away from its point has a leader from the edge of the point's mark, `reach` from
// it.
void label(std::string &out, const Geometry &g, double px, double py, double reach,
           const LabelPlacer::Placement &at, const std::string &text, const char *colour) {
    if (at.leader) {
        const double dx = at.leaderX - px, dy = at.leaderY - py, length = std::hypot(dx, dy);
        const double from = length > reach ? reach / length : 0.0;
        out += "<line class=\"leader\" x1=\"";
        fixed2(out, px + dx * from);
        out += "\" y1=\"";
        fixed2(out, py + dy * from);
        out += "\" x2=\"";
        fixed2(out, at.leaderX);
        out += "\" y2=\"";
        fixed2(out, at.leaderY);
        appendFormat(out, "\" stroke=\"%s\" stroke-width=\"%s\"/>\n", colour,
                     general(g.s, 6).c_str());
    }
    out += "<text x=\"";
    fixed2(out, at.x);
    out += "\" y=\"";
    fixed2(out, at.baseline);
    appendFormat(out,
                 "\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%s\" "
                 "stroke-linejoin=\"round\" paint-order=\"stroke\"%s>",
                 colour, kPaper, general(3 * g.s, 6).c_str(),
                 at.toLeft ? " text-anchor=\"end\"" : "");
    appendEscapedMarkup(out, text);
    out += "</text>\n";
}

// The labels, above every mark and limit: the stretches' at the top of the area, the
// marker's beside its line; each level's, worst point's and judged value's placed by the
// rule of label_place.h, clear of the lines, the marks and the labels before it.
void labelLayer(std::string &out, const Plot &plot, const Geometry &g) {
    const double s = g.s, fs = g.fs;
    LabelPlacer placer({g.left, g.left + g.width, g.topEdge, g.topEdge + g.height}, fs, s);
    bool placing = !plot.levels.empty();
    for (const std::vector<JudgedMark> *marks : {&plot.worst, &plot.judged})
        for (const JudgedMark &m : *marks)
            placing = placing || !m.label.empty();
    if (placing) addObstacles(placer, plot, g);
    for (const Band &band : plot.bands)
        stretchLabel(out, g, band.from, band.to, band.label, kBand, kQuiet);
    for (const Shade &shade : plot.shades)
        stretchLabel(out, g, shade.from, shade.to, plot.shadeLabel, kExtrapolated,
                     kExtrapolatedText);
    if (plot.marker) {
        const double px = g.x(plot.markerPosition);
        // Beside the line, on its left where the right would leave the frame and the left
        // would not.
        const double room = 6 * s + textWidth(plot.markerLabel, fs);
        const bool toLeft = px + room > g.left + g.width && px - room >= g.left;
        // A label placed later keeps clear of it.
        placer.reserve({toLeft ? px - room : px, toLeft ? px : px + room,
                        g.topEdge + 18 * s - 0.75 * fs, g.topEdge + 18 * s + 0.25 * fs});
        out += "<text x=\"";
        fixed2(out, toLeft ? px - 6 * s : px + 6 * s);
        out += "\" y=\"";
        fixed2(out, g.topEdge + 18 * s);
        // A halo of the paper under it: a limit's edge may cross it.
        appendFormat(out,
                     "\" fill=\"%s\" stroke=\"%s\" stroke-width=\"%s\" stroke-linejoin=\"round\" "
                     "paint-order=\"stroke\"%s>",
                     kZeroDispersion, kPaper, general(3 * s, 6).c_str(),
                     toLeft ? " text-anchor=\"end\"" : "");
        appendEscapedMarkup(out, plot.markerLabel);
        out += "</text>\n";
    }
    for (const LevelMark &level : plot.levels) {
        const double px = g.x(level.position), py = g.y(level.value);
        label(out, g, px, py, kSquareReach * s, placer.place(px, py, textWidth(level.label, fs)),
              level.label, kCurve);
    }
    for (const std::vector<JudgedMark> *marks : {&plot.worst, &plot.judged})
        for (const JudgedMark &m : *marks) {
            if (m.label.empty()) continue;
            const double px = g.x(m.position), py = g.y(m.value);
            label(out, g, px, py, (kRingRadius + kRingStroke / 2) * s,
                  placer.place(px, py, textWidth(m.label, fs)), m.label,
                  m.fails ? kFailure : kLimit);
        }
}

// The rows under the graph: a sample of each thing drawn and what it is; a second row where
// the entries run past the drawing's width.
void legendLayer(std::string &out, const Plot &plot, const Geometry &g) {
    const double s = g.s;
    // Each entry: its sample, drawn at (at, row), and its text.
    struct Entry {
        std::function<std::string(double at, const std::string &row, double y)> sample;
        std::string text;
    };
    auto line = [s](const char *colour, const char *extra) {
        return [s, colour, extra](double at, const std::string &row, double) {
            return format("<line x1=\"%.2f\" y1=\"%s\" x2=\"%.2f\" y2=\"%s\" stroke=\"%s\" %s/>\n",
                          at, row.c_str(), at + 24 * s, row.c_str(), colour, extra);
        };
    };
    auto ring = [s](const char *colour) {
        return [s, colour](double at, const std::string &row, double) {
            return format("<circle cx=\"%.2f\" cy=\"%s\" r=\"%s\" fill=\"none\" stroke=\"%s\" "
                          "stroke-width=\"2.5\"/>\n",
                          at + 12 * s, row.c_str(), general(7 * s, 6).c_str(), colour);
        };
    };
    auto box = [s](const char *fill, const char *edge) {
        return [s, fill, edge](double at, const std::string &, double y) {
            return format("<rect x=\"%.2f\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"%s\" "
                          "stroke=\"%s\"/>\n",
                          at, general(y - 6 * s, 6).c_str(), general(24 * s, 6).c_str(),
                          general(12 * s, 6).c_str(), fill, edge);
        };
    };
    std::vector<Entry> entries;
    entries.push_back({line(kCurve, "stroke-width=\"2\""), plot.curveLabel});
    if (!plot.points.empty())
        entries.push_back({[s](double at, const std::string &row, double) {
                               return format(
                                   "<circle cx=\"%.2f\" cy=\"%s\" r=\"%s\" fill=\"%s\"/>\n",
                                   at + 12 * s, row.c_str(), general(5 * s, 6).c_str(), kMeasured);
                           },
                           plot.pointsLabel});
    if (plot.marker)
        entries.push_back({line(kZeroDispersion, "stroke-width=\"1.5\" stroke-dasharray=\"6 4\""),
                           "zero-dispersion wavelength"});
    if (!plot.limitLines.empty() || !plot.limitEdges.empty() || !plot.limitBars.empty())
        entries.push_back({line(kLimit, "stroke-width=\"2\" stroke-dasharray=\"10 5\""),
                           plot.limitLegend.empty() ? "limits" : plot.limitLegend});
    if (!plot.worst.empty())
        entries.push_back(
            {ring(anyFails(plot.worst) ? kFailure : kLimit), "worst point of the band"});
    if (!plot.judged.empty())
        entries.push_back(
            {ring(anyFails(plot.judged) ? kFailure : kLimit),
             plot.judgedLegend.empty() ? "value judged, and its \xC2\xB1" : plot.judgedLegend});
    if (!plot.shades.empty())
        entries.push_back({box(kExtrapolated, kExtrapolatedEdge), plot.shadeLegend});
    if (!plot.bands.empty()) entries.push_back({box(kBand, kRule), plot.bandLegend});
    // Room for the sample and the text at about 7 px a character of 13 px type.
    auto advance = [s](const Entry &e) { return (30 + 24) * s + 7.0 * s * e.text.size(); };
    double at = g.L.left, rows = 1;
    for (const Entry &e : entries) {
        if (at > g.L.left && at + advance(e) - 24 * s > g.L.drawingWidth) {
            rows = 2;
            break;
        }
        at += advance(e);
    }
    // Two rows a line and a half apart about the one row's place.
    const double first = rows == 1 ? g.L.legendRow : g.L.legendRow - 9 * s;
    double y = first;
    at = g.L.left;
    out += "<g id=\"legend\">\n";
    for (const Entry &e : entries) {
        if (at > g.L.left && at + advance(e) - 24 * s > g.L.drawingWidth && y == first &&
            rows == 2) {
            y = first + 18 * s;
            at = g.L.left;
        }
        out += e.sample(at, general(y, 6), y);
        out += format("<text x=\"%.2f\" y=\"%s\">%s</text>\n", at + 30 * s,
                      general(y + 4 * s, 6).c_str(), escapeMarkup(e.text).c_str());
        at += advance(e);
    }
    out += "</g>\n";
}

} // namespace

bool anyFails(const std::vector<JudgedMark> &marks) {
    for (const JudgedMark &m : marks)
        if (m.fails) return true;
    return false;
}

std::string chartLabel(double v) {
    // Rounded for display; -0 shows as 0.
    const std::string text = general(v, 6);
    return text == "-0" ? "0" : text;
}

std::string drawChart(const Plot &plot) {
    std::string out;
    appendChart(out, plot);
    return out;
}

void appendChart(std::string &out, const Plot &plot) {
    const Geometry g(plot);
    // Room for the frame and the curve's points ("L123.45 678.90 " a point).
    out.reserve(out.size() + plot.values.size() * 16 + 8192);
    drawingLayer(out, plot, g);
    shadeLayer(out, plot, g);
    frameLayer(out, plot, g);
    out += "<g clip-path=\"url(#";
    appendEscapedMarkup(out, plot.clipId);
    out += ")\">\n";
    zeroLayer(out, plot, g);
    limitLayer(out, plot, g);
    curveLayer(out, plot, g);
    pointLayer(out, plot, g);
    markLayer(out, plot, g);
    labelLayer(out, plot, g);
    out += "</g>\n";
    if (plot.legend) legendLayer(out, plot, g);
    out += "</svg>\n";
}

} // namespace tool
