/*
 * Recovers numbers from a drawn SVG chart by text search and regular expressions, so that a test
 * can compare what the picture shows. The axis labels give one straight-line map across and one
 * down; the lines, rings and curves of the limits are then cut out of the same text and their
 * coordinates put through those maps, so the axes have to be read first. A missing clip path,
 * attribute or figure is recorded as a gtest failure that does not stop the test, and the caller
 * gets zeros, NaN or an empty string.
 */
#include "chart_reading.h"

#include "dar4410.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>

namespace {

// The wavelength an axis value stands for: itself, or on a frequency axis (THz) the library's
// conversion.
double nmOf(double axisValue, bool frequency) {
    return frequency ? a_FreqToWlen(axisValue, 6) : axisValue;
}

// The numeric labels of the group that opens with `group`: (position across or down, value).
std::vector<std::pair<double, double>> axisLabels(const std::string &svg, const std::string &group,
                                                  const char *along) {
    std::vector<std::pair<double, double>> out;
    const size_t from = svg.find(group);
    if (from == std::string::npos) return out;
    // The group ends at the first closing tag, so a group nested inside it would cut the labels
    // short.
    const std::string body = svg.substr(from, svg.find("</g>", from) - from);
    // Text that is not purely a number, such as an axis title, does not match and is passed over.
    const std::regex label("<text [^>]*>(-?[0-9.]+)</text>");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), label);
         it != std::sregex_iterator(); ++it)
        out.push_back({svgAttribute((*it)[0], along), std::stod((*it)[1])});
    return out;
}

} // namespace

double svgAttribute(const std::string &element, const std::string &name) {
    std::smatch m;
    // The space before the name keeps "x" from matching inside "cx", and "width" inside
    // "stroke-width".
    const std::regex value(" " + name + "=\"([-0-9.e]+)\"");
    EXPECT_TRUE(std::regex_search(element, m, value)) << name << " in " << element;
    return m.empty() ? NAN : std::stod(m[1]);
}

ChartAxes readAxes(const std::string &svg) {
    ChartAxes a;
    const size_t clip = svg.find("<clipPath ");
    EXPECT_NE(std::string::npos, clip) << svg.substr(0, 2000);
    if (clip == std::string::npos) return a;
    const size_t at = svg.find("<rect ", clip);
    const std::string rect = svg.substr(at, svg.find("/>", at) - at);
    a.left = svgAttribute(rect, "x");
    a.top = svgAttribute(rect, "y");
    a.width = svgAttribute(rect, "width");
    a.height = svgAttribute(rect, "height");
    const auto across = axisLabels(svg, "<g text-anchor=\"middle\">", "x");
    const auto down = axisLabels(svg, "<g text-anchor=\"end\">", "y");
    EXPECT_GE(across.size(), 2u);
    EXPECT_EQ(6u, down.size());
    // An expectation does not return, so this check keeps front() and back() off an empty list and
    // the slopes from dividing by zero.
    if (across.size() < 2 || down.size() < 2) return a;
    // The outermost labels give the line. Labels 1300 at x = 100 and 1600 at x = 700 give perX =
    // 0.5 and x0 = 1250, so x = 400 reads 1450.
    a.perX = (across.back().second - across.front().second) /
             (across.back().first - across.front().first);
    a.x0 = across.front().second - a.perX * across.front().first;
    // The labels stand a little below their division: the highest one's division is the
    // frame's top.
    const double drop = down.back().first - a.top;
    a.perY = (down.back().second - down.front().second) / (down.back().first - down.front().first);
    // SVG heights grow downwards, so perY is negative. With top = 50 and labels 0 at y = 304 and
    // 50 at y = 54, drop is 4, perY is -0.2 and y0 is 60: y = 50 reads 50 and y = 300 reads 0.
    a.y0 = down.front().second - a.perY * (down.front().first - drop);
    return a;
}

std::vector<std::string> elements(const std::string &svg, const std::string &start) {
    std::vector<std::string> out;
    // Each match runs to its first '>', which is the whole element only if it closes itself.
    for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1))
        out.push_back(svg.substr(at, svg.find('>', at) - at + 1));
    return out;
}

std::vector<std::pair<double, double>> pathPoints(const std::string &path) {
    // Read by hand: a curve's path runs to thousands of points, past what std::regex's
    // recursion takes on the stack.
    std::vector<std::pair<double, double>> out;
    // The space keeps this from matching the end of an id attribute; the four characters searched
    // for are skipped below.
    const size_t from = path.find(" d=\"");
    if (from == std::string::npos) return out;
    const std::string d = path.substr(from + 4, path.find('"', from + 4) - from - 4);
    for (size_t at = d.find_first_of("ML"); at != std::string::npos;
         at = d.find_first_of("ML", at + 1)) {
        char *end = nullptr;
        const double x = std::strtod(d.c_str() + at + 1, &end);
        // Continues where x ended. White space may stand between the two numbers, but a comma
        // would stop strtod and give 0.
        const double y = std::strtod(end, nullptr);
        out.push_back({x, y});
    }
    return out;
}

Drawn readDrawn(const std::string &svg, bool frequency) {
    const ChartAxes a = readAxes(svg);
    Drawn d;
    for (const std::string &e : elements(svg, "<line class=\"limit-edge\""))
        d.edgesNm.push_back(nmOf(a.axisValue(svgAttribute(e, "x1")), frequency));
    for (const std::string &e : elements(svg, "<line class=\"limit-bar\""))
        d.bars.push_back({nmOf(a.axisValue(svgAttribute(e, "x1")), frequency),
                          a.value(svgAttribute(e, "y1")), a.value(svgAttribute(e, "y2"))});
    for (const char *kind : {"<circle class=\"judged\"", "<circle class=\"worst\""})
        for (const std::string &e : elements(svg, kind)) {
            // A ring: the curve through it stays visible.
            EXPECT_NE(std::string::npos, e.find(" fill=\"none\"")) << e;
            d.rings.push_back({nmOf(a.axisValue(svgAttribute(e, "cx")), frequency),
                               a.value(svgAttribute(e, "cy"))});
        }
    for (const std::string &e : elements(svg, "<path class=\"limit\"")) {
        // Added before the points are read, so a path without points still counts as a curve.
        d.curves.emplace_back();
        for (const auto &p : pathPoints(e))
            d.curves.back().push_back({nmOf(a.axisValue(p.first), frequency), a.value(p.second)});
    }
    return d;
}

std::string reportFigure(const std::string &html, const std::string &id) {
    // The closing quote makes the id match whole, not as the beginning of a longer one.
    const size_t from = html.find("<figure id=\"" + id + "\"");
    EXPECT_NE(std::string::npos, from) << id;
    if (from == std::string::npos) return "";
    return html.substr(from, html.find("</figure>", from) - from);
}
