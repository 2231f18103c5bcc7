/*
 * Draws, for each quantity that has values, a histogram over all groups and a strip plot with a
 * row per group, and returns them as HTML with inline SVG. statisticsChartsHtml lists the
 * quantities from the statistics, fits one axis to each and hands that axis to both charts, so a
 * value stands at the same x in the two. A Quantity hides which field of a group is meant, and its
 * lookups return null or false where a group does not hold it. The strip plot must be drawn before
 * the caption, which reports how many fibres it marked.
 */
#include "writers/statistics/statistics_charts.h"

#include "common/truncate.h"
#include "text/text_format.h"
#include "writers/chart.h"
#include "writers/markup_escape.h"
#include "writers/palette.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// The frame of both charts, in SVG units: the groups' names on the left of the strip plot, the
// value's axis in five divisions to the right; the histogram over the same axis.
constexpr double kWidth = 880.0, kLeft = 220.0, kPlot = 620.0, kTop = 16.0;
// The offsets inside strip() are fitted to this height: the circles' centres lie 7 to 23 below the
// row's top and the mean bar runs from 3 to 28. Label lines are added beneath it.
constexpr double kRow = 34.0;       // a strip plot's row
constexpr double kBars = 150.0;     // the histogram's height
constexpr int kBinsPerDivision = 4; // 20 bins over the axis
constexpr size_t kLongestName = 28; // characters of a group's name shown in the 220 units

// One quantity: where each group holds it, and how it is shown.
struct Quantity {
    // Only Dispersion reads wavelengthNm, to choose one level out of many; the other two kinds
    // have a field of their own in the group.
    enum Kind { Lambda0, S0, Dispersion };
    Kind kind;
    std::string title, axis;   // "zero-dispersion wavelength", "lambda0 (nm)"
    double wavelengthNm = 0.0; // Dispersion
    const RunningStatistic *of(const CableStatistics &g) const;
    const LimitBounds *limitsOf(const CableStatistics &g) const;
    bool valueOf(const NotedFibre &f, double &v) const;
};

// Comparing doubles with == works because wavelengthNm was copied from these same levels in
// quantities(); a rounded wavelength would find nothing. The pointer refers into g and is null
// when the group has no such level.
const RunningStatistic *Quantity::of(const CableStatistics &g) const {
    if (kind != Dispersion) return kind == Lambda0 ? &g.lambda0 : &g.s0;
    for (const LevelStatistics &l : g.levels)
        if (l.wavelengthNm == wavelengthNm) return &l.dispersion;
    return nullptr;
}

// A pointer that is not null does not mean there are limits: the callers still test hasLow and
// hasHigh, or any().
const LimitBounds *Quantity::limitsOf(const CableStatistics &g) const {
    if (kind != Dispersion) return kind == Lambda0 ? &g.lambda0Limits : &g.s0Limits;
    for (const LevelStatistics &l : g.levels)
        if (l.wavelengthNm == wavelengthNm) return &l.dispersionLimits;
    return nullptr;
}

// Use v only when this returns true. It is false for a fibre that was not analysed, for a missing
// level and for a value that is not finite, and in the last case v has already been overwritten.
bool Quantity::valueOf(const NotedFibre &f, double &v) const {
    if (!f.analysed) return false;
    if (kind != Dispersion) {
        v = kind == Lambda0 ? f.lambda0 : f.s0;
        return std::isfinite(v);
    }
    for (const StatisticsLevel &l : f.levels)
        if (l.wavelengthNm == wavelengthNm) {
            v = l.dispersion;
            return std::isfinite(v);
        }
    return false;
}

std::vector<Quantity> quantities(const BatchStatistics &s) {
    // The symbol is cut into two literals on purpose: in one, the 0 after \xBB would be read as a
    // further hex digit of the escape.
    std::vector<Quantity> out = {
        {Quantity::Lambda0, "zero-dispersion wavelength",
         "\xCE\xBB"
         "0 (nm)"},
        {Quantity::S0, "zero-dispersion slope", "S0 (ps/(nm\xC2\xB2 km))"}};
    // Groups can have different levels, so the union is collected first and then sorted. The
    // charts then come in order of wavelength and not in the order the groups were met.
    std::vector<double> levels;
    for (const CableStatistics &g : s.cables())
        for (const LevelStatistics &l : g.levels)
            if (std::find(levels.begin(), levels.end(), l.wavelengthNm) == levels.end())
                levels.push_back(l.wavelengthNm);
    std::sort(levels.begin(), levels.end());
    for (double nm : levels) {
        out.push_back({Quantity::Dispersion, format("D at %g nm", nm),
                       format("D at %g nm (ps/(nm km))", nm), nm});
    }
    return out;
}

// A name cut to its first kLongestName characters, at the last space before them where there
// is one (a word is never shown in part), "..." after it.
std::string shortName(const std::string &name) {
    // Counts characters of UTF-8, not bytes: continuation bytes have 10 as their top bits and are
    // skipped. The loop stops on the first byte of the 29th character, so a cut at `at` never
    // splits one. A name of exactly 28 characters runs to its end and is returned whole.
    size_t chars = 0, at = 0;
    for (; at < name.size(); ++at)
        if ((static_cast<unsigned char>(name[at]) & 0xC0) != 0x80 && ++chars > kLongestName) break;
    if (at >= name.size()) return name;
    // The search includes position `at` itself, so a space right after the 28th character keeps
    // all 28. A space at the very start is not used, as it would leave only the dots; such a name,
    // or one with no space, is cut at 28 characters.
    const size_t space = name.rfind(' ', at);
    return name.substr(0, space != std::string::npos && space > 0 ? space : at) + "...";
}

// A fibre as its label names it: its identifier, or its file's name without the folders.
std::string fibreLabel(const std::string &fibre) {
    const size_t slash = fibre.find_last_of("/\\");
    return shortName(slash == std::string::npos ? fibre : fibre.substr(slash + 1));
}

// The axis: from the least to the largest of the values and of the limits, so that where the
// values lie against their limits shows.
struct Axis {
    // x() maps five divisions onto the plot's 620 units. With offset 1300 and division 5, the
    // value 1310 gives 220 + 10 / 25 * 620 = 468, and the end, 1325, gives 840. The division must
    // not be zero.
    double offset = 0.0, division = 1.0;
    double x(double v) const { return kLeft + (v - offset) / (5.0 * division) * kPlot; }
    bool inside(double v) const { return v >= offset && v <= offset + 5.0 * division; }
};

bool axisOf(const BatchStatistics &s, const Quantity &q, Axis &axis) {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const CableStatistics &g : s.cables()) {
        const RunningStatistic *r = q.of(g);
        // A group without values is passed over together with its limits, so limits that no fibre
        // is held against do not stretch the axis.
        if (r == nullptr || r->count == 0) continue;
        lo = std::min(lo, r->minimum);
        hi = std::max(hi, r->maximum);
        const LimitBounds *l = q.limitsOf(g);
        if (l == nullptr) continue;
        if (l->hasLow) lo = std::min(lo, l->low);
        if (l->hasHigh) hi = std::max(hi, l->high);
    }
    // lo and hi still hold their starting infinities when no group had a value. The quantity then
    // gets no charts.
    if (!(lo <= hi)) return false;
    // A single value still gets a span to sit in.
    if (!(hi > lo)) {
        // For instance a lone 1310 becomes 1309.5 to 1310.5, which gives chartScale a range of
        // width 1 and not 0.
        lo -= 0.5;
        hi += 0.5;
    }
    chartScale(lo, hi, axis.offset, axis.division);
    return true;
}

// Five divisions have six lines, both ends included, hence k <= 5. They are 124 units apart: 220,
// 344 and so on to 840. The labels hang 16 units below the bottom, in the 40 units that both
// charts add to their height.
void axisLines(std::string &out, const Axis &axis, double top, double bottom) {
    for (int k = 0; k <= 5; ++k) {
        const double at = kLeft + kPlot * k / 5.0;
        appendFormat(out,
                     "<line x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" stroke=\"%s\"/>\n"
                     "<text x=\"%.2f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"%s\">%s</text>\n",
                     at, top, at, bottom, palette::kRule, at, bottom + 16.0, palette::kInk,
                     chartLabel(axis.offset + axis.division * k).c_str());
    }
}

// A limit as a dashed vertical line from top to bottom, its value over it.
void limitLine(std::string &out, const Axis &axis, double v, double top, double bottom,
               const char *which) {
    // x() does not clamp, so a limit off the axis would be drawn outside the plot.
    if (!axis.inside(v)) return;
    // data-value carries 17 significant digits, enough to read back the same double, while the
    // drawn position is rounded to hundredths of a unit.
    appendFormat(out,
                 "<line class=\"limit\" data-limit=\"%s\" data-value=\"%.17g\" x1=\"%.2f\" "
                 "y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"1.6\" "
                 "stroke-dasharray=\"6 3\"/>\n",
                 which, v, axis.x(v), top, axis.x(v), bottom, palette::kLimit);
}

// The limits every group with limits shares, for the histogram over all of them; false when
// they differ (the strip plot draws each group's).
bool sharedLimits(const BatchStatistics &s, const Quantity &q, LimitBounds &shared) {
    // Also returns true when no group has limits, and `shared` is then left as the caller passed
    // it. Groups without values or without limits have no say.
    bool any = false;
    for (const CableStatistics &g : s.cables()) {
        const RunningStatistic *r = q.of(g);
        const LimitBounds *l = q.limitsOf(g);
        if (r == nullptr || r->count == 0 || l == nullptr || !l->any()) continue;
        if (!any) {
            shared = *l;
            // The first group with limits sets the measure for the rest. The flags are compared
            // before the values, so a bound is compared only where both groups have it.
            any = true;
        } else if (l->hasLow != shared.hasLow || l->hasHigh != shared.hasHigh ||
                   (l->hasLow && l->low != shared.low) || (l->hasHigh && l->high != shared.high)) {
            return false;
        }
    }
    return true;
}

// The first part goes through format, where a percent sign is written %%; the rest is plain
// concatenation, where a single % is right. Moving text between the two means changing its percent
// signs. The label is escaped because it stands inside an attribute.
std::string svgStart(double height, const std::string &label) {
    return format("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %.0f %.0f\" "
                  "style=\"width: 100%%; max-width: 880px; height: auto; display: block\" "
                  "role=\"img\" aria-label=\"",
                  kWidth, height) +
           escapeMarkup(label) +
           "\" font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"100%\" "
           "height=\"100%\" fill=\"" +
           palette::kPaper + "\"/>\n";
}

std::string histogram(const BatchStatistics &s, const Quantity &q, const Axis &axis) {
    const int bins = 5 * kBinsPerDivision;
    std::vector<size_t> counts(static_cast<size_t>(bins), 0);
    const double width = 5.0 * axis.division / bins;
    for (const CableStatistics &g : s.cables()) {
        const RunningStatistic *r = q.of(g);
        if (r == nullptr) continue;
        for (double v : r->values) {
            // The last bin holds the axis' end too.
            const int64_t at = dar::truncToInt64((v - axis.offset) / width);
            counts[static_cast<size_t>(std::clamp<int64_t>(at, 0, bins - 1))] += 1;
        }
    }
    const size_t most = *std::max_element(counts.begin(), counts.end());
    const double top = kTop, bottom = kTop + kBars;
    std::string out = svgStart(bottom + 40.0, "histogram of " + q.title);
    axisLines(out, axis, top, bottom);
    appendFormat(out,
                 "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\">fibres</text>\n"
                 "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\">%zu</text>\n",
                 kLeft - 8.0, bottom, palette::kInk, kLeft - 8.0, top + 10.0, palette::kInk, most);
    for (int b = 0; b < bins; ++b) {
        const size_t n = counts[static_cast<size_t>(b)];
        if (n == 0) continue;
        // The fullest bin takes the whole 150 units: with 12 as the largest count, a bin of 3 is
        // 37.5 high. Empty bins were skipped above, so `most` is at least 1 wherever it divides.
        const double h = kBars * static_cast<double>(n) / static_cast<double>(most);
        const double x0 = kLeft + kPlot * b / bins, x1 = kLeft + kPlot * (b + 1) / bins;
        appendFormat(out,
                     "<rect class=\"bin\" data-count=\"%zu\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" "
                     "height=\"%.2f\" fill=\"%s\" fill-opacity=\"0.35\" stroke=\"%s\"/>\n",
                     n, x0, bottom - h, x1 - x0, h, palette::kCurve, palette::kCurve);
    }
    LimitBounds l;
    // Limits are drawn here only if the groups agree, since one line could not stand for differing
    // ones.
    if (sharedLimits(s, q, l)) {
        if (l.hasLow) limitLine(out, axis, l.low, top, bottom, "low");
        if (l.hasHigh) limitLine(out, axis, l.high, top, bottom, "high");
    }
    appendFormat(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"%s\">%s</text>\n",
                 kLeft + kPlot / 2.0, bottom + 34.0, palette::kInk, escapeMarkup(q.axis).c_str());
    return out + "</svg>\n";
}

// A fibre's label beside its mark, in the first of the row's label lines where it does not
// run into the label before it.
struct Labels {
    std::vector<double> ends; // the right end of each line's last label
    double place(double x, double width) {
        for (size_t i = 0; i < ends.size(); ++i)
            if (x > ends[i] + 4.0) {
                ends[i] = x + width;
                return static_cast<double>(i);
            }
        ends.push_back(x + width);
        return static_cast<double>(ends.size() - 1);
    }
};

// Draws the rows from top to bottom, with heights that depend on their labels. `marked` is only
// added to, so the caller must set it to zero first.
std::string strip(const BatchStatistics &s, const Quantity &q, const Axis &axis, size_t &marked) {
    std::vector<const CableStatistics *> rows;
    for (const CableStatistics &g : s.cables()) {
        const RunningStatistic *r = q.of(g);
        if (r != nullptr && r->count > 0) rows.push_back(&g);
    }
    // The noted fibres' labels take lines of their own under each row.
    double y = kTop;
    std::string body;
    for (const CableStatistics *g : rows) {
        const double top = y;
        std::string row;
        Labels labels;
        std::string texts;
        size_t lines = 0;
        for (const NotedFibre &f : g->noted) {
            double v = 0.0;
            // The verdict is the fibre's as a whole, not this quantity's, so a failing fibre is
            // marked in the strip plot of every quantity for which it has a value.
            if (!q.valueOf(f, v) || !(f.verdict == Verdict::Fail || f.marginal)) continue;
            const char *colour =
                f.verdict == Verdict::Fail ? palette::kFailure : palette::kMarginal;
            const std::string name = fibreLabel(f.fibre);
            // An estimate, since text cannot be measured here: 6.5 units a byte plus a margin, so
            // 10 letters take 75. Characters of several bytes are counted as wider than one, which
            // only spreads the labels further apart.
            const double width = 6.5 * static_cast<double>(name.size()) + 10.0;
            const double line = labels.place(axis.x(v), width);
            lines = std::max(lines, static_cast<size_t>(line) + 1);
            appendFormat(row,
                         "<circle class=\"noted\" data-fibre=\"%s\" data-verdict=\"%s\" "
                         "cx=\"%.2f\" cy=\"%.1f\" r=\"4.5\" fill=\"%s\"/>\n",
                         escapeMarkup(f.fibre).c_str(), verdictKey(f.verdict), axis.x(v),
                         top + 14.0, colour);
            appendFormat(texts,
                         "<text x=\"%.2f\" y=\"%.1f\" fill=\"%s\" font-size=\"11\">%s</text>\n",
                         axis.x(v) + 6.0, top + kRow + 4.0 + 12.0 * line, colour,
                         escapeMarkup(name).c_str());
            ++marked;
        }
        // A label line adds 12 units: a row with two of them is 34 + 24 = 58 high. A row without
        // labels keeps the plain height.
        const double height = kRow + 12.0 * static_cast<double>(lines);
        const RunningStatistic &r = *q.of(*g);
        std::string neutral;
        // The circles cycle through five heights, 4 units apart, so that fibres with equal or
        // close values do not hide one another. The height carries no meaning.
        for (size_t i = 0; i < r.values.size(); ++i)
            appendFormat(neutral,
                         "<circle cx=\"%.2f\" cy=\"%.1f\" r=\"3\" fill=\"none\" stroke=\"%s\" "
                         "stroke-width=\"1.2\"/>\n",
                         axis.x(r.values[i]), top + 7.0 + 4.0 * static_cast<double>(i % 5),
                         palette::kCurve);
        appendFormat(body,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n",
                     kLeft, top + height, kLeft + kPlot, top + height, palette::kRuleLight);
        // The cable over its category, each cut whole words at a time.
        appendFormat(body, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\">",
                     kLeft - 8.0, top + 14.0, palette::kInk);
        appendEscapedMarkup(body, shortName(g->hasCable ? g->cable : "no cable"));
        appendFormat(body,
                     "</text>\n<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"%s\" "
                     "font-size=\"11\">",
                     kLeft - 8.0, top + 27.0, palette::kQuiet);
        appendEscapedMarkup(body, shortName(g->hasCategory ? g->category : "no category"));
        body += "</text>\n";
        // These lines, like the mean bar, end with the plain row and do not cross the label lines
        // below it.
        const LimitBounds *l = q.limitsOf(*g);
        if (l != nullptr && l->hasLow) limitLine(body, axis, l->low, top, top + kRow, "low");
        if (l != nullptr && l->hasHigh) limitLine(body, axis, l->high, top, top + kRow, "high");
        appendFormat(body,
                     "<line class=\"mean\" x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" "
                     "stroke=\"%s\" stroke-width=\"2.5\"/>\n",
                     axis.x(r.mean), top + 3.0, axis.x(r.mean), top + kRow - 6.0, palette::kInk);
        // SVG paints later elements over earlier ones. The open circles go first, the filled marks
        // over them and the names last, which is why the three are gathered in separate strings.
        body += neutral + row + texts;
        y += height;
    }
    // The drawing's height is known only once all rows are laid out, so the body is built first
    // and the opening tag after it. The axis lines are put before the body to lie beneath it.
    std::string out = svgStart(y + 40.0, "strip plot of " + q.title);
    axisLines(out, axis, kTop, y);
    out += body;
    appendFormat(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"%s\">%s</text>\n",
                 kLeft + kPlot / 2.0, y + 34.0, palette::kInk, escapeMarkup(q.axis).c_str());
    return out + "</svg>\n";
}

} // namespace

// The quantities keep the order of quantities(): the zero's wavelength, its slope, then the levels
// by rising wavelength. One without any value is skipped, and with no values at all the result is
// empty.
std::string statisticsChartsHtml(const BatchStatistics &s) {
    std::string out;
    for (const Quantity &q : quantities(s)) {
        Axis axis;
        if (!axisOf(s, q, axis)) continue;
        LimitBounds shared;
        // Decides only the remark in the caption; histogram() makes the same test itself before it
        // draws the limits.
        const bool same = sharedLimits(s, q, shared);
        size_t marked = 0;
        const std::string strips = strip(s, q, axis, marked);
        out += "<div class=\"quantity-charts\" data-quantity=\"" + escapeMarkup(q.title) +
               "\" style=\"break-inside: avoid\">\n<h3>" + escapeMarkup(q.title) + "</h3>\n";
        out += histogram(s, q, axis) + strips;
        // The wording follows the count: 1 gives "1 fibre that fails or is marginal", 3 gives "3
        // fibres that fail or are marginal", and 0 takes the plural as well.
        out += "<p class=\"small\">Every fibre analysed: the histogram in " +
               format("%d bins a division of %g", kBinsPerDivision, axis.division) +
               "; the strip plot a row per cable and category, a circle per fibre, a bar at the "
               "mean, the limits dashed" +
               (same ? std::string() : " (the groups' limits differ: drawn in each row only)") +
               format(", %zu fibre%s that fail%s or %s marginal filled and named.", marked,
                      marked == 1 ? "" : "s", marked == 1 ? "s" : "", marked == 1 ? "is" : "are") +
               "</p>\n</div>\n";
    }
    return out;
}

} // namespace tool
