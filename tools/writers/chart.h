// The chart routine behind every graph the analyzer draws, for `--plot` and for the HTML
// report: the horizontal axis in divisions of 50 positions labelled with their wavelength
// or frequency (or in divisions of its own), the vertical axis in five divisions from an
// offset, a curve, measured points, levels, shaded stretches and tinted bands, one marked
// wavelength, limits (curves, a window's edges, bars at a wavelength) with the values judged
// against them, a caption and a legend.
#ifndef DAR_TOOLS_CHART_H
#define DAR_TOOLS_CHART_H

#include "writers/report.h"

#include <cstdint>
#include <string>
#include <utility>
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

// A limit at one wavelength (D or the slope there, S0 at the zero-dispersion wavelength): a
// dashed bar at its position between its bounds, with a cap at each bound it has; a bound it
// lacks runs to the frame's edge.
struct LimitBar {
    double position = 0.0;
    bool hasMin = false, hasMax = false;
    double min = 0.0, max = 0.0;
};

// A value judged against a limit: a ring about it, without fill so that the curve through it
// stays visible, in the limit's colour or, outside its limit, the failure's; its +- as
// whiskers up and down (in the value's unit) or, `across`, left and right (in positions: the
// zero-dispersion wavelength's); its label, where it has one, placed clear of the lines.
struct JudgedMark {
    double position = 0.0, value = 0.0;
    std::string label;
    bool fails = false;
    bool whiskers = false, across = false;
    double low = 0.0, high = 0.0; // the whiskers' ends
};

// A judged value at a position, its whiskers (where shown) its +- up and down.
inline JudgedMark judgedValue(double position, double value, bool fails, bool whiskers,
                              double plusMinus) {
    JudgedMark m;
    m.position = position;
    m.value = value;
    m.fails = fails;
    m.whiskers = whiskers;
    m.low = value - plusMinus;
    m.high = value + plusMinus;
    return m;
}

// A band of wavelengths tinted, with its label (the route's C and L bands).
struct Band {
    double from = 0.0, to = 0.0;
    std::string label;
};

struct Plot {
    std::string title, subtitle, caption, xTitle, yTitle;
    std::string curveLabel, pointsLabel; // legend entries
    std::vector<double> values;          // one per position, from position 0
    // The curve through points at any positions (a band's samples, 0.1 nm apart), drawn as
    // `values` is, where the graph is not the library's.
    std::vector<Point> curvePoints;
    std::vector<std::string> xLabels; // one per division, from position 0
    // The horizontal axis where it is not the library's graph: its last position and the
    // positions in a division; 0 for the graph's own (the last of `values`, 50).
    double lastPosition = 0.0, positionsPerDivision = 0.0;
    double yOffset = 0.0, yDivision = 1.0;
    std::vector<Point> points; // measured points
    bool marker = false;       // a vertical line with a label
    double markerPosition = 0.0;
    std::string markerLabel;
    bool zeroLine = false; // a horizontal line at value 0
    std::vector<Shade> shades;
    std::string shadeLabel, shadeLegend;
    std::vector<Band> bands;
    std::string bandLegend;
    std::vector<LevelMark> levels; // none on the graphs of --plot
    std::vector<LimitLine> limitLines;
    // The edges of a window of positions a value must lie in (the zero-dispersion
    // wavelength's): dashed lines across the plotting area.
    std::vector<double> limitEdges;
    std::vector<LimitBar> limitBars;
    std::string limitLegend; // what the limits are, for the legend
    // A band's worst point, labelled with its margin; values judged at one wavelength.
    std::vector<JudgedMark> worst, judged;
    std::string judgedLegend; // what the judged values are, for the legend
    // Type size in drawing units; the frame's margins and rows follow it. 13 on the 900
    // units of --plot's width; the report's figures, printed at a ninth of a metre, ask
    // for twice that.
    double textSize = 13.0;
    // The title, subtitle and caption rows above the graph; the HTML report writes the
    // title in the page's type above each figure instead.
    bool header = true;
    // The drawing's width and height in units: 900 by 600 with the header and legend; the
    // report's narrower figures (a quarter of its width) are fewer units wide at the same type.
    int width = 900;
    double height = 600.0;
    // The legend row under the graph; the HTML report writes its own key under each
    // figure instead, in the page's type, which the row's fixed spacing cannot follow.
    bool legend = true;
    // Several charts share one HTML document, where each clip path needs its own id.
    std::string clipId = "area";
};

// Whether a mark of the plot is drawn in the failure's colour.
bool anyFails(const std::vector<JudgedMark> &marks);

std::string drawChart(const Plot &plot);
// The same appended to `out`, where a page of many charts is put together.
void appendChart(std::string &out, const Plot &plot);

// The graph of a run as --plot draws it.
Plot dispersionChart(const FileReport &file);
// The same with another run's result in place of the file's own (the graph of another
// quantity); the limits are the file's checks, judged on the file's own run.
Plot dispersionChart(const FileReport &file, const DispersionResult &result);
// The band limits of a check over one span of wavelengths, zoomed: D over the span and a
// tenth of its width either side, the fitted curve through the samples the check judged
// (the file's run's limitSamples), the limits' curves, each worst point with its margin, the
// stretches outside the fitting range shaded.
Plot bandChart(const FileReport &file, const CheckResult &check, double fromNm, double toNm);
// The spans of the check's band limits, each once, in the order of their first limit.
std::vector<std::pair<double, double>> bandSpans(const CheckResult &check);
Plot attenuationChart(const FileReport &file);

// Digits of the frequency a wavelength converts to for its place on a frequency axis, as
// the analysis places the measured wavelengths and the zero.
constexpr int16_t kChartFrequencyDigits = 6;

// The limits of the file's checks on the run's graph (its dispersion or slope graph; the
// other graphs have none): the zero-dispersion wavelength's window, the limits at one
// wavelength, the bands; each judged value marked with its +-.
void drawLimits(Plot &plot, const FileReport &file, const DispersionResult &result);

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
