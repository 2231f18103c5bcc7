/*
 * Holds a fibre category's limits against a finished dispersion result and gives a verdict for
 * each limit and one for the whole. A category comes from categoryNamed or builtInCategory, and
 * limitSampleWavelengths lists where its limits need the curve. Those wavelengths must go into the
 * run's settings beforehand, because checkAgainst evaluates no curve itself: it looks the samples
 * up by exact wavelength, and a limit whose sample is absent gets no verdict. Margins are positive
 * inside a limit and negative outside.
 */
#include "analysis/check.h"

#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tool {

namespace {

// ITU-T G.652.D: zero-dispersion wavelength 1300..1324 nm, slope there at most
// 0.092 ps/(nm² km).
constexpr double kG652dZeroLowNm = 1300.0;
constexpr double kG652dZeroHighNm = 1324.0;
constexpr double kG652dSlopeMax = 0.092;

// The step a band is evaluated at, in tenths of a nanometre per nanometre.
constexpr double kBandStepsPerNm = 10.0;

// Why no limit can be held against this result, or empty when they can.
std::string whyNotEvaluated(const DispersionResult &r) {
    // The first reason that applies is reported, and it withholds the verdict from every limit,
    // bands included, even where a sample exists.
    if (!r.failure.step.empty()) return "the analysis failed";
    if (!fitDetermined(r))
        return "the fit is not determined by the measurement: " + fitPointsText(r);
    if (!r.zeroFound) return "the zero-dispersion wavelength was not reached";
    return "";
}

// Lack of evidence outranks the comparison, so a value outside its limit is still NotEvaluated
// when the fit is in doubt. checkAgainst may afterwards turn a Pass or Fail into Marginal.
void judge(LimitResult &l, bool within, const std::string &notEvaluated) {
    l.verdict = !notEvaluated.empty() || !l.available ? Verdict::NotEvaluated
                : within                              ? Verdict::Pass
                                                      : Verdict::Fail;
    l.pass = l.verdict == Verdict::Pass;
}

// The distance of v inside [min, max] (negative outside), over the bounds the limit has.
double marginWithin(const Limit &l, double v) {
    // For 1300 to 1324, a value of 1310 gives min(10, 14) = 10, and 1326 gives min(26, -2) = -2.
    if (l.hasMin && l.hasMax) return std::min(v - l.min, l.max - v);
    return l.hasMin ? v - l.min : l.max - v;
}

bool within(const Limit &l, double v) {
    // Both bounds are inclusive, and a value that is not a number fails whichever bound is
    // present.
    return (!l.hasMin || v >= l.min) && (!l.hasMax || v <= l.max);
}

using Samples = std::map<double, const LevelRow *>;

// D over the band against its curves (or |D| against minAbs): the least margin and where.
void judgeBand(const Limit &l, const Samples &samples, LimitResult &out) {
    out.banded = true;
    out.available = true;
    bool first = true;
    for (double wl : bandWavelengths(l)) {
        // An exact lookup on a double works because the run's sample list and this loop both come
        // from bandWavelengths, which gives identical numbers for the same limit.
        const auto found = samples.find(wl);
        if (found == samples.end()) {
            // One absent sample leaves the whole band without a verdict; the margin gathered so
            // far is then not judged.
            out.available = false;
            return;
        }
        const double d = found->second->dispersion;
        double margin = 0.0;
        if (l.kind == LimitKind::MinAbsDispersion) {
            // The sign of the dispersion does not matter here: with minAbs 0.1, a dispersion of
            // -0.3 leaves a margin of 0.2.
            margin = std::fabs(d) - l.minAbs;
        } else {
            // A band may have one curve only, and the missing side must not enter the minimum as
            // 0. With curves at 13 and 20 and a dispersion of 18, the margins are 5 and 2, so 2
            // counts.
            const bool low = !l.lower.empty(), high = !l.upper.empty();
            const double below = low ? d - curveAt(l.lower, wl) : 0.0;
            const double above = high ? curveAt(l.upper, wl) - d : 0.0;
            margin = low && high ? std::min(below, above) : low ? below : above;
        }
        // The first least margin names the wavelength; NaN is the worst of all.
        if (first || margin < out.margin || (std::isnan(margin) && !std::isnan(out.margin))) {
            out.margin = margin;
            out.worstNm = wl;
            out.value = d;
            first = false;
        }
    }
}

} // namespace

std::vector<std::string> checkKeys() {
    return {"g652d"};
}

// The limits below are the same whatever the key, so another entry in checkKeys needs its own
// limits chosen here.
Category builtInCategory(const std::string &key) {
    Category c;
    c.key = key;
    c.title = "ITU-T G.652.D";
    Limit zero;
    zero.kind = LimitKind::Lambda0;
    zero.quantity = "zeroDispersionWavelength";
    zero.text = "1300 to 1324 nm";
    zero.hasMin = zero.hasMax = true;
    zero.min = kG652dZeroLowNm;
    zero.max = kG652dZeroHighNm;
    Limit slope;
    slope.kind = LimitKind::S0;
    slope.quantity = "zeroDispersionSlope";
    slope.text = "at most 0.092 ps/(nm\xC2\xB2 km)";
    slope.hasMax = true;
    slope.max = kG652dSlopeMax;
    c.limits = {zero, slope};
    return c;
}

namespace {

// "ITU-T G.652.D" as "g.652.d": the name a file gives compared without the organisation's
// prefix, without regard to case.
std::string categoryKey(const std::string &name) {
    // Case is folded before the prefix is compared, so the prefix is removed in any
    // capitalisation. Only A to Z change, independent of locale.
    std::string out;
    for (char c : name)
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string prefix = "itu-t ";
    if (out.compare(0, prefix.size(), prefix) == 0) out.erase(0, prefix.size());
    return out;
}

} // namespace

Category categoryNamed(const std::string &name) {
    std::string known;
    for (const std::string &key : checkKeys()) {
        Category c = builtInCategory(key);
        // An empty name matches nothing. While no title matches, the titles are gathered without
        // their prefix for the message below.
        if (!name.empty() && categoryKey(c.title) == categoryKey(name)) return c;
        std::string title = c.title;
        if (title.compare(0, 6, "ITU-T ") == 0) title.erase(0, 6);
        known += (known.empty() ? "" : ", ") + title;
    }
    Category none;
    none.key = name.empty() ? kCheckAuto : name;
    none.title = name.empty() ? "no category" : name;
    // A non-empty notChecked is what makes checkAgainst stop before it looks at any limit.
    none.notChecked = name.empty() ? "the file names no fibre.category"
                                   : "no built-in limits for " + name + " (built in: " + known +
                                         "; limits/SOURCES.md)";
    return none;
}

std::vector<double> bandWavelengths(const Limit &l) {
    std::vector<double> out;
    // Negated so that an end that is not a number also gives an empty list, as a reversed band
    // does.
    if (!(l.toNm >= l.fromNm)) return out;
    const int64_t steps = dar::truncToInt64((l.toNm - l.fromNm) * kBandStepsPerNm);
    for (int64_t k = 0; k <= steps; ++k) {
        // Computed from k each time, so rounding errors do not add up along the band.
        const double wl = l.fromNm + static_cast<double>(k) / kBandStepsPerNm;
        if (wl <= l.toNm) out.push_back(wl);
    }
    // The step may not land on the end: 1530 to 1530.25 truncates 2.5 steps to 2, giving 1530,
    // 1530.1 and 1530.2, and the end is added here. Breakpoints inside the band follow, since a
    // curve's corner can fall between steps.
    out.push_back(l.toNm);
    for (const std::vector<Breakpoint> *curve : {&l.lower, &l.upper})
        for (const Breakpoint &b : *curve)
            if (b.nm >= l.fromNm && b.nm <= l.toNm) out.push_back(b.nm);
    // unique removes only neighbouring equals, so sorting must come first. The order also makes
    // judgeBand name the shortest wavelength when margins tie.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<double> limitSampleWavelengths(const Category &c) {
    std::vector<double> out;
    for (const Limit &l : c.limits) {
        switch (l.kind) {
        case LimitKind::Dispersion:
        case LimitKind::Slope:
        case LimitKind::TotalDispersion:
            out.push_back(l.wavelengthNm);
            break;
        case LimitKind::Band:
        case LimitKind::MinAbsDispersion: {
            const std::vector<double> band = bandWavelengths(l);
            out.insert(out.end(), band.begin(), band.end());
            break;
        }
        // The zero-dispersion wavelength and slope need no sample, as the run finds them itself.
        default:
            break;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

CheckResult checkAgainst(const Category &c, const DispersionResult &r) {
    CheckResult out;
    out.limitsFile = c.file;
    out.standard = c.key;
    out.title = c.title;
    if (!c.notChecked.empty()) {
        out.verdict = Verdict::NotChecked;
        out.notChecked = c.notChecked;
        return out;
    }
    out.notEvaluated = whyNotEvaluated(r);
    Samples samples;
    // The map points into r.limitSamples instead of copying, and keeps the first row if a
    // wavelength occurs twice.
    for (const LevelRow &row : r.limitSamples)
        samples.emplace(row.wavelengthNm, &row);
    for (const Limit &l : c.limits) {
        LimitResult res;
        res.kind = l.kind;
        res.wavelengthNm = l.wavelengthNm;
        res.quantity = l.quantity;
        res.limit = l.text;
        res.determined = fitDetermined(r);
        res.fromNm = l.fromNm;
        res.toNm = l.toNm;
        res.lower = l.lower;
        res.upper = l.upper;
        res.minAbs = l.minAbs;
        bool inside = false;
        switch (l.kind) {
        case LimitKind::Lambda0:
        case LimitKind::S0:
            res.available = r.zeroFound;
            res.value = l.kind == LimitKind::Lambda0 ? r.zeroNm : r.zeroSlope;
            inside = within(l, res.value);
            res.margin = marginWithin(l, res.value);
            break;
        case LimitKind::Dispersion:
        case LimitKind::Slope:
        case LimitKind::TotalDispersion: {
            const auto found = samples.find(l.wavelengthNm);
            res.available = found != samples.end();
            if (res.available) {
                const LevelRow &row = *found->second;
                res.value = l.kind == LimitKind::Dispersion ? row.dispersion
                            : l.kind == LimitKind::Slope    ? row.slope
                                                            : row.total;
            }
            inside = within(l, res.value);
            res.margin = marginWithin(l, res.value);
            break;
        }
        case LimitKind::Band:
        case LimitKind::MinAbsDispersion:
            judgeBand(l, samples, res);
            // Touching a curve passes with margin 0, while a margin that is not a number compares
            // false and fails.
            inside = res.margin >= 0.0;
            break;
        }
        judge(res, inside, out.notEvaluated);
        // Within the marker-resolution +- of its bound, a verdict is marker resolution's.
        const bool spread = r.spread.available && res.verdict != Verdict::NotEvaluated;
        // The spread covers only the zero and its slope; -1 keeps the other kinds from becoming
        // Marginal.
        const double plusMinus = l.kind == LimitKind::Lambda0 ? r.spread.zeroPlusMinusNm
                                 : l.kind == LimitKind::S0    ? r.spread.slopePlusMinus
                                                              : -1.0;
        // Works on both sides of the bound: with a spread of 0.8 nm against 1324, both 1323.5
        // (margin 0.5) and 1324.5 (margin -0.5) become Marginal.
        if (spread && plusMinus >= 0.0 && std::fabs(res.margin) <= plusMinus) {
            res.verdict = Verdict::Marginal;
            res.pass = false;
        }
        out.limits.push_back(res);
    }
    // A limit outside decides; otherwise one without a verdict leaves the file without one.
    out.verdict = Verdict::Pass;
    for (const LimitResult &l : out.limits)
        if (l.verdict == Verdict::Fail) out.verdict = Verdict::Fail;
    // The order of these passes sets the rank: Fail, NotEvaluated, Marginal, Pass. One Marginal
    // and one NotEvaluated limit together give NotEvaluated.
    if (out.verdict == Verdict::Pass)
        for (const LimitResult &l : out.limits)
            if (l.verdict == Verdict::NotEvaluated) out.verdict = Verdict::NotEvaluated;
    if (out.verdict == Verdict::Pass)
        for (const LimitResult &l : out.limits)
            if (l.verdict == Verdict::Marginal) out.verdict = Verdict::Marginal;
    // The overall verdict can also be NotEvaluated with this text empty, when only a sample was
    // absent.
    if (out.verdict != Verdict::NotEvaluated) out.notEvaluated.clear();
    return out;
}

CheckResult checkAgainst(const std::string &key, const DispersionResult &r) {
    return checkAgainst(builtInCategory(key), r);
}

} // namespace tool
