// The chart routine behind every graph the analyzer draws, for `--plot` and for the HTML
// report: the horizontal axis in divisions of 50 positions labelled with their wavelength
// or frequency, the vertical axis in five divisions from an offset, a curve, measured
// points, levels, shaded stretches, one marked wavelength, a limit's curves with its worst
// point, a caption and a legend.
#ifndef DAR_TOOLS_CHART_H
#define DAR_TOOLS_CHART_H

#include "writers/report.h"

#include <string>
#include <vector>

namespace tool {

struct Point {
    double position;
    double value;
};

// A point read off the curve at a chosen wavelength, drawn with its label.
struct LevelMark {
    double position;
    double value;
    std::string label;
};

// A stretch of positions drawn shaded, with a label when there is room.
struct Shade {
    double from, to;
};

// A limit's curve over the graph: its points joined in order, drawn dashed. Positions may
// lie between the graph's own (a limit's breakpoint seldom falls on one).
struct LimitLine {
    std::vector<Point> points;
};

struct Plot {
    std::string title, subtitle, caption, xTitle, yTitle;
    std::string curveLabel, pointsLabel; // legend entries
    std::vector<double> values;          // one per position, from position 0
    std::vector<std::string> xLabels;    // one per division, from position 0
    double yOffset = 0.0, yDivision = 1.0;
    std::vector<Point> points; // measured points
    bool marker = false;       // a vertical line with a label
    double markerPosition = 0.0;
    std::string markerLabel;
    bool zeroLine = false; // a horizontal line at value 0
    std::vector<Shade> shades;
    std::string shadeLabel, shadeLegend;
    std::vector<LevelMark> levels; // none on the graphs of --plot
    std::vector<LimitLine> limitLines;
    std::string limitLegend;      // what the limit lines are, for the legend
    std::vector<LevelMark> worst; // a band's worst point, labelled with its margin
    bool worstFails = false;      // drawn in the failure's colour
    // Type size in drawing units; the frame's margins and rows follow it. 13 on the 900
    // units of --plot's width; the report's figures, printed at a ninth of a metre, ask
    // for twice that.
    double textSize = 13.0;
    // The title, subtitle and caption rows above the graph; the HTML report writes the
    // title in the page's type above each figure instead.
    bool header = true;
    // The drawing's height in units (its width is 900): 600 with the header and legend.
    double height = 600.0;
    // The legend row under the graph; the HTML report writes its own key under each
    // figure instead, in the page's type, which the row's fixed spacing cannot follow.
    bool legend = true;
    // Several charts share one HTML document, where each clip path needs its own id.
    std::string clipId = "area";
};

std::string drawChart(const Plot &plot);
// The same appended to `out`, where a page of many charts is put together.
void appendChart(std::string &out, const Plot &plot);

// The graph of a run as --plot draws it.
Plot dispersionChart(const FileReport &file);
// The same with another run's result in place of the file's own.
Plot dispersionChart(const FileReport &file, const DispersionResult &result);
Plot attenuationChart(const FileReport &file);

// Where a wavelength lies on the result's graph, in positions (a fraction between two),
// by the axis values the library gave to the graph's first and last positions; on a
// frequency axis by the library's conversion to frequency.
double graphPosition(const DispersionResult &result, double wavelengthNm);

// A division of 1, 2 or 5 times a power of ten such that five divisions from a multiple
// of it below the minimum reach the maximum, for graphs without the library's proposal.
void chartScale(double minimum, double maximum, double &offset, double &division);
// A number rounded for an axis label; -0 shows as 0.
std::string chartLabel(double value);

} // namespace tool

#endif
