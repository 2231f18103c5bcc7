// A chart read back from its SVG, as a reader reads it off the page: the plotting area, the
// axes from their labels, and the limits, judged values and curves drawn there mapped back
// through them to wavelengths and values, for the tests of --plot, the report and the route.
#ifndef DAR_TESTS_CHART_READING_H
#define DAR_TESTS_CHART_READING_H

#include <array>
#include <string>
#include <utility>
#include <vector>

// The plotting area (the clip path's rectangle), the horizontal axis from the labels under it
// (the axis value at each labelled division's x), the vertical from those beside it (a value
// at each division's height; the highest at the frame's top).
struct ChartAxes {
    double left = 0, top = 0, width = 0, height = 0;
    double x0 = 0, perX = 0; // axis value at x = 0, and per drawing unit
    double y0 = 0, perY = 0;
    double axisValue(double x) const { return x0 + perX * x; }
    double value(double y) const { return y0 + perY * y; }
    // A hundredth of a vertical division, in the value's unit.
    double valueTolerance() const { return 0.01 * -perY * height / 5; }
};
ChartAxes readAxes(const std::string &svg);

// The number an attribute of an element holds; NaN, and a failure, where it has none.
double svgAttribute(const std::string &element, const std::string &name);
// The elements that open with `start`, whole.
std::vector<std::string> elements(const std::string &svg, const std::string &start);
// A path's points (its d attribute's M and L), in drawing units.
std::vector<std::pair<double, double>> pathPoints(const std::string &path);

// What the limits put on a graph, read back through its axes: the lambda0 window's edges,
// each bar (nm, the value at its top and at its bottom), each ring of a judged value or a
// band's worst point (nm, value; each checked to have no fill), each limit curve's points.
// A frequency axis's values are turned into wavelengths by the library's conversion.
struct Drawn {
    std::vector<double> edgesNm;
    std::vector<std::array<double, 3>> bars;
    std::vector<std::array<double, 2>> rings;
    std::vector<std::vector<std::array<double, 2>>> curves;
};
Drawn readDrawn(const std::string &svg, bool frequency);

// The figure of a report whose id is `id`, with its SVG.
std::string reportFigure(const std::string &html, const std::string &id);

#endif
