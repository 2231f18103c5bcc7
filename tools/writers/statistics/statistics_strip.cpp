#include "writers/statistics/statistics_strip.h"

#include "text/text_format.h"
#include "writers/chart.h"
#include "writers/markup_escape.h"
#include "writers/palette.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// The plot's frame, in SVG units: the cables' names on the left, five divisions of the
// value's axis to the right, a row per cable. Dark marks on white, so that it prints.
constexpr double kLeft = 220.0, kWidth = 640.0, kTop = 24.0, kRow = 30.0;
constexpr size_t kLongestName = 28; // characters of a cable's name shown, in the 220 units

std::string shortName(const std::string &name) {
    // Whole UTF-8 characters: a byte that continues one is never the first left out.
    size_t chars = 0, at = 0;
    for (; at < name.size(); ++at)
        if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && ++chars > kLongestName) break;
    return at < name.size() ? name.substr(0, at) + "..." : name;
}

} // namespace

StripPlot::StripPlot(const BatchStatistics &s, Quantity q) : quantity_(q), statistics_(s) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const CableStatistics &c : s.cables()) {
        const RunningStatistic *r = statistic(c);
        if (r == nullptr || r->count == 0) continue;
        count_ += r->count;
        lo = std::min(lo, r->minimum);
        hi = std::max(hi, r->maximum);
    }
    seen_.assign(s.cables().size(), 0);
    if (count_ == 0) return;
    // A single value still gets a span to sit in.
    if (!(hi > lo)) {
        lo -= 0.5;
        hi += 0.5;
    }
    chartScale(lo, hi, lo_, division_);
}

const RunningStatistic *StripPlot::statistic(const CableStatistics &c) const {
    if (quantity_ == Quantity::Lambda0) return &c.lambda0;
    for (const LevelStatistics &l : c.levels)
        if (l.wavelengthNm == 1550.0) return &l.dispersion;
    return nullptr;
}

bool StripPlot::value(const StatisticsSample &s, double &v) const {
    if (!s.analysed) return false;
    if (quantity_ == Quantity::Lambda0) {
        v = s.lambda0;
        return std::isfinite(v);
    }
    for (const StatisticsLevel &l : s.levels)
        if (l.wavelengthNm == 1550.0) {
            v = l.dispersion;
            return std::isfinite(v);
        }
    return false;
}

double StripPlot::x(double v) const {
    return kLeft + (v - lo_) / (5.0 * division_) * kWidth;
}

std::string StripPlot::mark(const StatisticsSample &s) {
    double v = 0.0;
    if (count_ == 0 || !value(s, v)) return "";
    const std::vector<CableStatistics> &cables = statistics_.cables();
    size_t row = 0;
    while (row < cables.size() &&
           (cables[row].hasCable != s.hasCable || cables[row].cable != s.cable))
        ++row;
    if (row == cables.size()) return "";
    // Marks spread over five heights within the row, so that equal values stay apart.
    const double y =
        kTop + kRow * static_cast<double>(row) + 7.0 + 4.0 * static_cast<double>(seen_[row]++ % 5);
    return format("<circle cx=\"%.2f\" cy=\"%.1f\" r=\"3\" fill=\"none\" stroke=\"%s\" "
                  "stroke-width=\"1.2\"/>\n",
                  x(v), y, palette::kCurve);
}

std::string StripPlot::begin() const {
    if (count_ == 0) return "";
    const std::vector<CableStatistics> &cables = statistics_.cables();
    const double height = kTop + kRow * static_cast<double>(cables.size()) + 40.0;
    // Not a <figure>: the report's rules for its graphs' type would apply.
    std::string out = "<div class=\"strip\" style=\"break-inside: avoid\">\n";
    appendFormat(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 880 %.0f\" "
                 "style=\"width: 100%%; max-width: 880px; height: auto; display: block\" "
                 "role=\"img\" font-family=\"sans-serif\" font-size=\"13\">\n",
                 height);
    appendFormat(out, "<rect width=\"880\" height=\"100%%\" fill=\"%s\"/>\n", palette::kPaper);
    const double bottom = kTop + kRow * static_cast<double>(cables.size());
    for (int k = 0; k <= 5; ++k) {
        const double at = kLeft + kWidth * k / 5.0;
        appendFormat(out,
                     "<line x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" stroke=\"%s\"/>\n"
                     "<text x=\"%.2f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"%s\">%s</text>\n",
                     at, kTop, at, bottom, palette::kRule, at, bottom + 18.0, palette::kInk,
                     chartLabel(lo_ + division_ * k).c_str());
    }
    for (size_t row = 0; row < cables.size(); ++row) {
        const double top = kTop + kRow * static_cast<double>(row);
        appendFormat(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n",
                     kLeft, top + kRow, kLeft + kWidth, top + kRow, palette::kRuleLight);
        appendFormat(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\">",
                     kLeft - 8.0, top + 20.0, palette::kInk);
        appendEscapedMarkup(out, cables[row].hasCable ? shortName(cables[row].cable) : "no cable");
        out += "</text>\n";
        const RunningStatistic *r = statistic(cables[row]);
        if (r != nullptr && r->count > 0)
            appendFormat(out,
                         "<line x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" stroke=\"%s\" "
                         "stroke-width=\"2.5\"/>\n",
                         x(r->mean), top + 3.0, x(r->mean), top + kRow - 3.0, palette::kInk);
    }
    return out;
}

std::string StripPlot::end() const {
    if (count_ == 0) return "";
    const double bottom = kTop + kRow * static_cast<double>(statistics_.cables().size());
    const bool zero = quantity_ == Quantity::Lambda0;
    std::string out;
    appendFormat(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"%s\">%s</text>\n",
                 kLeft + kWidth / 2.0, bottom + 36.0, palette::kInk,
                 zero ? "zero-dispersion wavelength \xCE\xBB"
                        "0 (nm)"
                      : "dispersion D at 1550 nm (ps/(nm km))");
    out += "</svg>\n<p class=\"small\">";
    out += zero ? "\xCE\xBB"
                  "0 of every fibre analysed, by cable"
                : "D at 1550 nm of every fibre analysed with a level there, by cable";
    out += format(": a circle per fibre, a bar at the cable's mean; %g per division.", division_);
    out += "</p>\n</div>\n";
    return out;
}

} // namespace tool
