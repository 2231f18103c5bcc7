// A query over the archive: the statistics by cable and category of the analyses it took,
// as the batch's statistics are written, and a trend per quantity by measurement day.
#include "writers/archive/archive_writers.h"

#include "model/version.h"
#include "text/json_format.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/markup_escape.h"
#include "writers/palette.h"
#include "writers/statistics/statistics_writers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;
using namespace palette;

// The six keys are present whatever was asked; a filter that was not given is null.
Json filterJson(const ArchiveFilter &f) {
    const auto given = [](const std::string &v) { return v.empty() ? Json() : Json(v); };
    return {{"cable", given(f.cable)},     {"category", given(f.category)},
            {"fromDay", given(f.fromDay)}, {"toDay", given(f.toDay)},
            {"verdict", given(f.verdict)}, {"station", given(f.station)}};
}

// Null keeps a missing limit distinct from a limit of 0.
Json limitJson(bool has, double v) {
    return has ? Json(v) : Json();
}

// One run chart: the values in day order, evenly spaced (a run chart's axis counts the
// measurements, not the days between them), the limits dashed across.
std::string runChart(const Trend &t) {
    // The margins leave a plot area 550 wide and 176 high, from (70, 24) to (620, 200).
    constexpr double kWidth = 640, kHeight = 240, kLeft = 70, kRight = 20, kTop = 24, kBottom = 40;
    // The bounds start inverted so that the first value replaces both.
    double low = INFINITY, high = -INFINITY;
    for (const TrendPoint &p : t.points) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }
    // The limits widen the range too, so their dashed lines fall inside the frame even when the
    // values lie far from them.
    if (t.limits.hasLow) low = std::min(low, t.limits.low);
    if (t.limits.hasHigh) high = std::max(high, t.limits.high);
    // Equal values would leave a range of zero, by which y() would divide. A single 1310 without
    // limits becomes 1309.5 to 1310.5.
    if (!(high > low)) {
        low -= 0.5;
        high += 0.5;
    }
    // A margin of 8% of the range at each end keeps dots off the frame: 1300 to 1324 gives a pad
    // of 1.92 and an axis from 1298.08 to 1325.92. It is computed before either bound moves, so
    // both get the same.
    const double pad = (high - low) * 0.08;
    low -= pad;
    high += pad;
    const size_t n = t.points.size();
    // Three points land at 70, 345 and 620. A lone point goes to the middle, 345, which also
    // avoids dividing by n - 1 = 0.
    const auto x = [&](size_t i) {
        return kLeft + (n <= 1 ? 0.5 : static_cast<double>(i) / static_cast<double>(n - 1)) *
                           (kWidth - kLeft - kRight);
    };
    // SVG's y grows downwards, so `high` maps to the top of the frame, 24, and `low` to its
    // bottom, 200.
    const auto y = [&](double v) {
        return kTop + (high - v) / (high - low) * (kHeight - kTop - kBottom);
    };
    std::string svg = format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" "
                             "height=\"%g\" viewBox=\"0 0 %g %g\" role=\"img\">",
                             kWidth, kHeight, kWidth, kHeight);
    svg += format("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\" "
                  "stroke=\"%s\"/>",
                  kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom, kPaper, kFrame);
    svg += "<text x=\"8\" y=\"16\" font-size=\"13\" fill=\"" + std::string(kInk) + "\">";
    appendEscapedMarkup(svg, t.label + " (" + t.unit + ")");
    svg += "</text>";
    // Taking the pad off again labels the range as it was before padding, 1300 and 1324 in the
    // example above, each at its own height.
    for (double v : {low + pad, high - pad})
        svg += format("<text x=\"%g\" y=\"%g\" font-size=\"11\" text-anchor=\"end\" "
                      "fill=\"%s\">%.6g</text>",
                      kLeft - 4, y(v) + 4, kCaption, v);
    // Draws the dashed line across the plot, with its name and value just above its right end.
    const auto limitLine = [&](double v, const char *name) {
        svg += format("<line x1=\"%g\" x2=\"%g\" y1=\"%g\" y2=\"%g\" stroke=\"%s\" "
                      "stroke-dasharray=\"6 4\"/><text x=\"%g\" y=\"%g\" font-size=\"11\" "
                      "text-anchor=\"end\" fill=\"%s\">%s %.6g</text>",
                      kLeft, kWidth - kRight, y(v), y(v), kLimit, kWidth - kRight - 4, y(v) - 3,
                      kLimit, name, v);
    };
    if (t.limits.hasLow) limitLine(t.limits.low, "lower limit");
    if (t.limits.hasHigh) limitLine(t.limits.high, "upper limit");
    // SVG paints in document order: the limits come first, then the curve, then the dots, so a dot
    // is never hidden by a line.
    std::string path;
    for (size_t i = 0; i < n; ++i)
        path += format("%s%.2f,%.2f", i == 0 ? "M" : " L", x(i), y(t.points[i].value));
    // One point makes no line, so it is shown by its dot alone.
    if (n > 1) svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + kCurve + "\"/>";
    for (size_t i = 0; i < n; ++i) {
        const TrendPoint &p = t.points[i];
        // A value equal to a limit counts as inside. The limits are the trend's narrowest, so a
        // dot can be coloured as a failure although its own file was held to wider ones.
        const bool outside = (t.limits.hasLow && p.value < t.limits.low) ||
                             (t.limits.hasHigh && p.value > t.limits.high);
        // The title inside the circle is what browsers show as a tooltip; its text holds a fibre
        // name and therefore goes through the markup escape.
        svg += format("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"3.5\" fill=\"%s\"><title>", x(i),
                      y(p.value), outside ? kFailure : kMeasured);
        appendEscapedMarkup(svg, p.day + " " + p.fibre + " " + format("%.6g", p.value));
        svg += "</title></circle>";
    }
    // The first and the last day under the axis.
    if (n > 0) {
        svg += format("<text x=\"%g\" y=\"%g\" font-size=\"11\" fill=\"%s\">", kLeft,
                      kHeight - kBottom + 16, kCaption);
        appendEscapedMarkup(svg, t.points.front().day);
        svg += "</text>";
        svg += format("<text x=\"%g\" y=\"%g\" font-size=\"11\" text-anchor=\"end\" "
                      "fill=\"%s\">",
                      kWidth - kRight, kHeight - kBottom + 16, kCaption);
        appendEscapedMarkup(svg, t.points.back().day);
        svg += "</text>";
    }
    // The caption is centred under the plot area, not the whole image: (640 + 70 - 20) / 2 = 345.
    svg += format("<text x=\"%g\" y=\"%g\" font-size=\"11\" text-anchor=\"middle\" "
                  "fill=\"%s\">measurements in order of their date (%zu)</text></svg>",
                  (kWidth + kLeft - kRight) / 2, kHeight - 6, kQuiet, n);
    return svg;
}

// Joins the given filters as "cable X, from D" in a fixed order; `out` being empty tells whether a
// comma is due. With none given it says "every measurement", so the heading's brackets are not
// left empty.
std::string filterText(const ArchiveFilter &f) {
    std::string out;
    const auto add = [&](const char *name, const std::string &v) {
        if (!v.empty()) out += std::string(out.empty() ? "" : ", ") + name + " " + printable(v);
    };
    add("cable", f.cable);
    add("category", f.category);
    add("from", f.fromDay);
    add("to", f.toDay);
    add("verdict", f.verdict);
    add("station", f.station);
    return out.empty() ? "every measurement" : out;
}

} // namespace

std::string queryText(const QueryResult &q) {
    std::string out = "query (" + filterText(q.filter) + "): " + std::to_string(q.analyses) +
                      (q.analyses == 1 ? " measurement" : " measurements") +
                      ", the latest analysis of each\n";
    // The statistics end before the trends begin, and each trend starts with a blank line of its
    // own.
    out += statisticsText(q.statistics);
    for (const Trend &t : q.trends) {
        out += "\ntrend of " + t.label + " (" + t.unit + ")";
        if (t.limits.hasLow) out += format(", lower limit %g", t.limits.low);
        if (t.limits.hasHigh) out += format(", upper limit %g", t.limits.high);
        out += "\n";
        // Ten columns are the width of a YYYY-MM-DD day. The fibre comes last, so its length
        // cannot shift the numbers.
        for (const TrendPoint &p : t.points)
            out += format("  %-10s  %14.6g  ", p.day.c_str(), p.value) + printable(p.fibre) + "\n";
    }
    return out;
}

std::string queryJson(const QueryResult &q) {
    Json doc;
    doc["analyzer"] = {{"name", "dar4410"}, {"version", analyzerVersion()}};
    doc["command"] = "query";
    doc["filters"] = filterJson(q.filter);
    doc["measurements"] = q.analyses;
    doc["statistics"] = statisticsJson(q.statistics);
    Json trends = Json::array();
    for (const Trend &t : q.trends) {
        Json item = {{"quantity", t.quantity}};
        // Null marks a quantity that is not tied to a wavelength.
        item["wavelengthNm"] = t.atWavelength ? Json(t.wavelengthNm) : Json();
        item["unit"] = t.unit;
        item["lowerLimit"] = limitJson(t.limits.hasLow, t.limits.low);
        item["upperLimit"] = limitJson(t.limits.hasHigh, t.limits.high);
        Json points = Json::array();
        for (const TrendPoint &p : t.points)
            points.push_back(
                {{"day", p.day}, {"value", p.value}, {"fibre", p.fibre}, {"sha256", p.sha256}});
        item["points"] = points;
        trends.push_back(item);
    }
    doc["trends"] = trends;
    return layoutJson(doc);
}

// The CSV holds the statistics alone; the trends and filters are in the other three outputs.
std::string queryCsv(const QueryResult &q) {
    return statisticsCsv(q.statistics);
}

// The page needs no other file for its charts or styles: the style sheet is in the head and each
// chart is inline SVG. runChart has already escaped its texts, so its result is appended as it
// stands; escaping it again would show the markup as text.
std::string queryHtml(const QueryResult &q) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<title>dar4410 query</title><style>body{font-family:sans-serif;color:" +
                      std::string(kInk) +
                      ";margin:2em}table{border-collapse:collapse}td,th{"
                      "border:1px solid " +
                      kRule + ";padding:2px 6px}</style></head><body>\n";
    out += "<h1>Archive query</h1>\n<p>";
    // filterText makes the values printable, which is separate from escaping them for HTML, so
    // both steps are needed.
    appendEscapedMarkup(out, filterText(q.filter));
    out += ": " + std::to_string(q.analyses) + " measurements, the latest analysis of each.</p>\n";
    out += statisticsHtml(q.statistics);
    out += "<h2>Trends by measurement date</h2>\n";
    for (const Trend &t : q.trends)
        out += "<figure>" + runChart(t) + "</figure>\n";
    return out + "</body></html>\n";
}

} // namespace tool
