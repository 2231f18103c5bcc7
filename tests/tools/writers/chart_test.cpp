// Where the chart puts a label beside its point: clear of the lines drawn through that part
// of the graph (the curve, a limit's curve, the marker), else clear of the labels placed
// before, and always with a halo of the background under its letters.
#include "tool_runner.h"
#include "writers/chart.h"
#include "writers/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace tool;

// --plot's frame: 100 + 760 wide, 86 + 424 high; 451 positions, values 0 to 100.
constexpr double kLeft = 100, kWidth = 760, kTop = 86, kHeight = 424;
constexpr double kPosition = 225, kValue = 50; // the labelled point, mid-graph

struct Placement {
    bool toLeft;
    bool below;
    bool further; // a row further from the point than the nearest
    bool halo;
};

// The label's placement relative to its point, read from the drawing: its baseline 8 units
// above the point, or a type size (13) higher; 8 units and three quarters of the type size
// below it, or a type size lower.
Placement placementOf(const std::string &svg, const std::string &label) {
    const std::regex text("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\" ([^>]*)>" + label + "</text>");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(svg, m, text)) << svg;
    if (m.empty()) return {false, false, false, false};
    const double py = kTop + (100.0 - kValue) / 100.0 * kHeight;
    const double baseline = std::atof(m[2].str().c_str()), fs = 13.0;
    const double rows[4] = {py - 8.0, py - 8.0 - fs, py + 8.0 + 0.75 * fs, py + 8.0 + 1.75 * fs};
    int row = -1;
    for (int k = 0; k < 4; ++k)
        if (std::fabs(baseline - rows[k]) < 0.01) row = k;
    EXPECT_NE(-1, row) << m[0];
    const std::string attributes = m[3].str();
    return {attributes.find("text-anchor=\"end\"") != std::string::npos, row >= 2,
            row == 1 || row == 3,
            attributes.find("paint-order=\"stroke\"") != std::string::npos &&
                attributes.find("stroke=\"white\"") != std::string::npos};
}

Plot chartWith(const std::function<double(double)> &curve) {
    Plot p;
    p.values.resize(451);
    for (size_t i = 0; i < p.values.size(); ++i)
        p.values[i] = curve(static_cast<double>(i));
    p.yOffset = 0.0;
    p.yDivision = 20.0;
    p.worst.push_back({kPosition, kValue, "margin 1.000"});
    return p;
}

TEST(ChartLabels, KeepClearOfTheLinesThroughTheirPoint) {
    // A horizontal limit line at a value, across the graph.
    const auto limitAt = [](double value) { return LimitLine{{{0.0, value}, {450.0, value}}}; };
    const struct {
        const char *name;
        std::function<double(double)> curve;
        std::function<void(Plot &)> more;
        Placement expected;
    } cases[] = {
        // Level: above to the right is clear.
        {"flat curve", [](double) { return kValue; }, [](Plot &) {}, {false, false, false, true}},
        // Rising gently: the curve runs through the place above to the right; above to the
        // left it lies below the point.
        {"rising curve",
         [](double p) { return kValue + (p - kPosition) * 0.2; },
         [](Plot &) {},
         {true, false, false, true}},
        // Falling gently: the mirror image, above to the right clear again.
        {"falling curve",
         [](double p) { return kValue - (p - kPosition) * 0.2; },
         [](Plot &) {},
         {false, false, false, true}},
        // A limit just above the point crosses both places above; the falling curve crosses
        // below to the right.
        {"limit above, falling curve",
         [](double p) { return kValue - (p - kPosition) * 0.2; },
         [&](Plot &p) { p.limitLines.push_back(limitAt(kValue + 2.0)); },
         {true, true, false, true}},
        // Limits through the four nearest places: a row further up, to the right.
        {"limits above and below",
         [](double) { return kValue; },
         [&](Plot &p) {
             p.limitLines.push_back(limitAt(kValue + 2.0));
             p.limitLines.push_back(limitAt(kValue - 3.3));
         },
         {false, false, true, true}},
        // The marker just right of the point: the places to the right are crossed.
        {"marker beside the point",
         [](double) { return kValue; },
         [](Plot &p) {
             p.marker = true;
             p.markerPosition = kPosition + 10;
             p.markerLabel = "zero";
         },
         {true, false, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plot p = chartWith(c.curve);
        c.more(p);
        const Placement got = placementOf(drawChart(p), "margin 1.000");
        EXPECT_EQ(c.expected.toLeft, got.toLeft);
        EXPECT_EQ(c.expected.below, got.below);
        EXPECT_EQ(c.expected.further, got.further);
        EXPECT_TRUE(got.halo);
    }
}

// Where every place beside the point is crossed by a line, the label still goes where no
// other label lies: the first place no label covers.
TEST(ChartLabels, WhereEveryPlaceIsCrossedAvoidTheOtherLabels) {
    // A zigzag of one position's period crosses every box beside the point.
    Plot p = chartWith([](double pos) { return static_cast<long>(pos) % 2 == 0 ? 0.0 : 100.0; });
    p.worst.push_back({kPosition, kValue, "margin 2.000"});
    const std::string svg = drawChart(p);
    const Placement first = placementOf(svg, "margin 1.000");
    const Placement second = placementOf(svg, "margin 2.000");
    EXPECT_FALSE(first.toLeft || first.below || first.further);
    EXPECT_TRUE(second.toLeft);
    EXPECT_FALSE(second.below || second.further);
}

// A judged value's ring, without fill so that the curve through it stays visible, in the
// limit's colour or the failure's; its +- as whiskers with caps where they reach out of the
// ring (within it they would read as a sign inside it), up and down or, across, left and
// right.
TEST(ChartMarks, AJudgedValueIsARingWithItsWhiskers) {
    // --plot's frame: 4.24 units a value, 1.69 a position; the ring's reach 8.25 units.
    const struct {
        const char *name;
        double spread; // the +-, in values (positions across)
        bool across, fails;
        size_t lines; // whisker and its two caps
    } cases[] = {
        {"a +- within the ring", 1.0, false, false, 0}, {"a +- beyond it", 10.0, false, false, 3},
        {"across, beyond it", 10.0, true, false, 3},    {"across, within it", 2.0, true, true, 0},
        {"outside its limit", 10.0, false, true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plot p = chartWith([](double) { return kValue; });
        p.worst.clear();
        JudgedMark m;
        m.position = kPosition;
        m.value = kValue;
        m.fails = c.fails;
        m.whiskers = true;
        m.across = c.across;
        m.low = (c.across ? kPosition : kValue) - c.spread;
        m.high = (c.across ? kPosition : kValue) + c.spread;
        p.judged.push_back(m);
        const std::string svg = drawChart(p);
        const std::string colour = c.fails ? palette::kFailure : palette::kLimit;
        const std::regex ring("<circle class=\"judged\" [^>]* fill=\"none\" stroke=\"" + colour +
                              "\"");
        EXPECT_TRUE(std::regex_search(svg, ring)) << svg;
        // The plot has no divisions across: its lines beside the whiskers are the five
        // horizontal divisions' (from x = 100).
        const std::string drawing = svg.substr(0, svg.find("<g id=\"legend\">"));
        EXPECT_EQ(c.lines,
                  occurrences(drawing, "<line x1=") - occurrences(drawing, "<line x1=\"100\""))
            << svg;
    }
}

// The legend takes a second row where its entries would run past the drawing's width, and
// none runs past it.
TEST(ChartLegend, WrapsOntoASecondRow) {
    Plot p = chartWith([](double) { return kValue; });
    p.curveLabel = "fitted curve";
    p.points.push_back({100, 40});
    p.pointsLabel = "measured relative delay";
    p.marker = true;
    p.markerPosition = 200;
    p.markerLabel = "zero";
    p.limitEdges.push_back(100);
    p.judged.push_back({300, 50, ""});
    p.shades.push_back({0, 50});
    p.shadeLegend = "extrapolated";
    const std::string svg = drawChart(p);
    const std::string legend = svg.substr(svg.find("<g id=\"legend\">"));
    std::vector<double> rows, ends;
    const std::regex text("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\">([^<]*)</text>");
    for (auto it = std::sregex_iterator(legend.begin(), legend.end(), text);
         it != std::sregex_iterator(); ++it) {
        const double y = std::atof((*it)[2].str().c_str());
        if (std::find(rows.begin(), rows.end(), y) == rows.end()) rows.push_back(y);
        // About 7 units a character of 13-unit type.
        ends.push_back(std::atof((*it)[1].str().c_str()) + 7.0 * (*it)[3].str().size());
    }
    EXPECT_EQ(2u, rows.size()) << legend;
    for (double end : ends)
        EXPECT_LE(end, 900.0);
    // Both rows lie inside the drawing, under the horizontal axis's title (at 550).
    for (double y : rows) {
        EXPECT_GT(y, 560.0);
        EXPECT_LT(y, 600.0);
    }
}

} // namespace
