/*
 * Judges a dispersion result against the limits of a category and ranks the verdicts. Each limit
 * is evaluated on the nominal run's stored samples, giving a value, a margin (negative outside the
 * limit) and the wavelength it was read at. The re-fits, read at those same wavelengths, give the
 * marker-resolution +-, and decide weighs it against the margin. The calls have an order:
 * limitSampleWavelengths says what the run must sample, spreadWavelengths what the re-fits must
 * sample, then checkAgainst judges, and compareModels may revise its verdicts afterwards.
 */
#include "analysis/check.h"

#include "analysis/analysis.h"
#include "analysis/samples.h"
#include "model/units.h"
#include "text/text_format.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// Why no limit can be held against this result, or empty when they can.
std::string whyNotEvaluated(const DispersionResult &r, const CheckRules &rules) {
    // The reasons go from the most basic on, and the first that applies is returned: the later
    // tests mean little when the analysis failed or the points do not determine the curve.
    if (!r.failure.step.empty()) return "the analysis failed";
    if (!fitDetermined(r))
        return "the fit is not determined by the measurement: " + fitPointsText(r);
    const FitGate gate = fitGate(r, rules.delayUncertaintyPs, rules.maxRmsPsPerKm);
    if (gate.tested && !gate.describes) {
        // Says where the threshold came from. This text completes the parenthesis opened in the
        // message below.
        const std::string basis =
            gate.fromOption ? std::string("--max-rms")
                            : format("3 marker steps of delay over %g km", r.lengthKm) +
                                  (rules.delayUncertaintyPs > 0.0
                                       ? format(", each half step widened by the stated delay "
                                                "uncertainty of %g ps",
                                                rules.delayUncertaintyPs)
                                       : std::string());
        return format("the fit does not describe the measurement: its RMS residual, %.3f ps/km, "
                      "exceeds %.3f ps/km (",
                      gate.rmsPsPerKm, gate.thresholdPsPerKm) +
               basis + "; --max-rms sets another)";
    }
    if (!r.zeroFound) return "the zero-dispersion wavelength was not reached";
    return "";
}

// The distance of v inside [min, max] (negative outside), over the bounds the limit has.
double marginWithin(const Limit &l, double v) {
    // For limits 1300 to 1324, a value of 1310 has margin min(10, 14) = 10 and 1330 has min(30,
    // -6) = -6. The limit must have at least one bound, as without a minimum the maximum is used
    // unasked.
    if (l.hasMin && l.hasMax) return std::min(v - l.min, l.max - v);
    return l.hasMin ? v - l.min : l.max - v;
}

// A limit judged on one run's samples: the value, its margin, and the wavelengths the value
// is read at, which the re-fits read it at again for its +-.
struct Evaluation {
    // While this is false, the other fields may be half filled and must not be judged.
    bool available = false;
    double value = 0.0, margin = 0.0;
    double worstNm = 0.0;
    // DispersionSpread: where D is largest and least; which part binds (the spread, or D's
    // sign at worstNm).
    double maxNm = 0.0, minNm = 0.0;
    bool spreadBinds = true;
    std::string note;
};

// Every kind other than Dispersion and Slope falls through to the total, so callers pass only the
// three single-wavelength kinds.
double pointValue(LimitKind kind, const LevelRow &row) {
    return kind == LimitKind::Dispersion ? row.dispersion
           : kind == LimitKind::Slope    ? row.slope
                                         : row.total;
}

// The least margin of D against the curves (Band) or |D| against its bound, and where: the
// first least margin names the wavelength; NaN is the worst of all.
void evaluateBand(const Limit &l, const DispersionResult &r, const Samples &samples,
                  Evaluation &e) {
    bool first = true, signChange = false;
    double previous = 0.0, largest = 0.0, least = 0.0;
    // The same function supplies the wavelengths in limitSampleWavelengths, so the lookups match
    // the samples the run took.
    for (double wl : bandWavelengths(l)) {
        const LevelRow *row = sampleAt(samples, wl);
        // One missing sample leaves available false: the worst point of part of a band says
        // nothing about the whole.
        if (row == nullptr) return;
        const double d = row->dispersion;
        // A sample of exactly 0 counts as a sign change, as does a step such as 0.4 to -0.2.
        if (!first && (d == 0.0 || (d > 0.0) != (previous > 0.0))) signChange = true;
        // The first sample has no predecessor to compare with, so a zero there is caught
        // separately.
        if (first && d == 0.0) signChange = true;
        previous = d;
        if (l.kind == LimitKind::DispersionSpread) {
            // A NaN is taken as the extreme and stays, since no later number compares greater or
            // less than it. The margin is set to NaN from this after the loop.
            if (first || d > largest || std::isnan(d)) {
                largest = d;
                e.maxNm = wl;
            }
            if (first || d < least || std::isnan(d)) {
                least = d;
                e.minNm = wl;
            }
            first = false;
            // A spread has no margin at a single wavelength; it is judged below, once both
            // extremes are known.
            continue;
        }
        double margin = 0.0;
        if (l.kind == LimitKind::MinAbsDispersion) {
            margin = std::fabs(d) - l.minAbs;
        } else if (l.kind == LimitKind::MaxAbsDispersion) {
            margin = l.maxAbs - std::fabs(d);
        } else {
            // A band may have only one curve. With 2 below, 6 above and D = 5, the distances are 3
            // and 1, so the margin is 1.
            const bool low = !l.lower.empty(), high = !l.upper.empty();
            const double below = low ? d - curveAt(l.lower, wl) : 0.0;
            const double above = high ? curveAt(l.upper, wl) - d : 0.0;
            margin = low && high ? std::min(below, above) : low ? below : above;
        }
        // The strict comparison keeps the first of equal margins. A NaN margin displaces a number
        // once and is then not displaced itself.
        if (first || margin < e.margin || (std::isnan(margin) && !std::isnan(e.margin))) {
            e.margin = margin;
            e.worstNm = wl;
            e.value = l.kind == LimitKind::Band ? d : std::fabs(d);
            first = false;
        }
    }
    e.available = true;
    if (l.kind == LimitKind::DispersionSpread) {
        // Of one sign: the D nearest zero lies on the far side of it from the other extreme.
        const double signMargin = std::max(least, -largest);
        // With D from 2 to 5 and maxSpread 4, the sign margin is 2 and the spread margin 1, so the
        // spread binds. With D from -1 to 2 they are -1 and 1, so the sign binds.
        const double spreadMargin = l.maxSpread - (largest - least);
        // A tie goes to the spread, and so does a comparison with NaN.
        e.spreadBinds = !(signMargin < spreadMargin);
        if (e.spreadBinds) {
            e.value = largest - least;
            e.margin = spreadMargin;
            e.worstNm = e.maxNm;
        } else {
            // The extreme nearer zero is the one that decides the sign: for D from -1 to 2 that is
            // the least, so the value is -1, read at minNm.
            e.worstNm = std::fabs(least) < std::fabs(largest) ? e.minNm : e.maxNm;
            e.value = e.worstNm == e.minNm ? least : largest;
            e.margin = signMargin;
        }
        // Set outright because std::max and std::min may drop a NaN, depending on the order of
        // their arguments.
        if (std::isnan(largest) || std::isnan(least)) e.margin = NAN;
        if (signChange) e.note = "D changes sign in the band";
        return;
    }
    // Only a lower bound on |D| can be broken unseen between samples; a zero there never worsens
    // an upper bound.
    if (l.kind != LimitKind::MinAbsDispersion) return;
    // Sampled every 0.1 nm, |D| would miss the zero between two samples: where D changes
    // sign, or lambda0 lies in the band, the least |D| there is 0.
    const bool zeroInBand = r.zeroFound && r.zeroNm >= l.fromNm && r.zeroNm <= l.toNm;
    // The margin becomes the full shortfall, -2 for a minAbs of 2. When lambda0 is in the band it
    // replaces the sampled wavelength, so worstNm need not be one of the band's samples.
    if (signChange || zeroInBand) {
        e.value = 0.0;
        e.margin = -l.minAbs;
        if (zeroInBand) e.worstNm = r.zeroNm;
        e.note = zeroInBand ? "the zero-dispersion wavelength lies in the band"
                            : "D changes sign in the band";
    }
}

// Used both to choose the re-fits' wavelengths and to judge the limits, so both arrive at the same
// points from the same samples.
Evaluation evaluate(const Limit &l, const DispersionResult &r, const Samples &samples) {
    Evaluation e;
    switch (l.kind) {
    case LimitKind::Lambda0:
    case LimitKind::S0:
        // The value and margin are filled in even without a zero; available tells whether they
        // count.
        e.available = r.zeroFound;
        e.value = l.kind == LimitKind::Lambda0 ? r.zeroNm : r.zeroSlope;
        e.worstNm = r.zeroNm;
        e.margin = marginWithin(l, e.value);
        break;
    case LimitKind::Dispersion:
    case LimitKind::Slope:
    case LimitKind::TotalDispersion:
        // Without a sample at this wavelength available stays false, but worstNm is still set.
        if (const LevelRow *row = sampleAt(samples, l.wavelengthNm)) {
            e.available = true;
            e.value = pointValue(l.kind, *row);
            e.margin = marginWithin(l, e.value);
        }
        e.worstNm = l.wavelengthNm;
        break;
    default:
        evaluateBand(l, r, samples, e);
        break;
    }
    return e;
}

// The wavelengths the re-fits read the judged value at.
std::vector<double> valuePoints(const Limit &l, const Evaluation &e) {
    // The re-fits' spread already holds the +- of these two, so no sample is needed.
    if (l.kind == LimitKind::Lambda0 || l.kind == LimitKind::S0) return {};
    // Both extremes are asked for even when the sign binds, as worstNm is then one of them.
    if (l.kind == LimitKind::DispersionSpread) return {e.maxNm, e.minNm};
    return {e.worstNm};
}

// The judged value under one re-fit, from its samples at the same wavelengths; false when
// one is missing.
bool refitValue(const Limit &l, const Evaluation &e, const Samples &refit, double &value) {
    const LevelRow *at = sampleAt(refit, e.worstNm);
    // The spread is taken at the nominal run's extremes and not at the re-fit's own: if a re-fit
    // has D = 5.2 at maxNm and 2.1 at minNm, its value is 3.1.
    if (l.kind == LimitKind::DispersionSpread && e.spreadBinds) {
        const LevelRow *high = sampleAt(refit, e.maxNm), *low = sampleAt(refit, e.minNm);
        if (high == nullptr || low == nullptr) return false;
        value = high->dispersion - low->dispersion;
        return true;
    }
    if (at == nullptr) return false;
    switch (l.kind) {
    case LimitKind::Dispersion:
    case LimitKind::Slope:
    case LimitKind::TotalDispersion:
        value = pointValue(l.kind, *at);
        return true;
    case LimitKind::MinAbsDispersion:
    case LimitKind::MaxAbsDispersion:
        value = std::fabs(at->dispersion);
        return true;
    // Band, and a spread bound by its sign, are judged on the signed D.
    default:
        value = at->dispersion;
        return true;
    }
}

// The marker-resolution +- of the judged value: the largest distance of a re-fit's value
// from the nominal one. False when the re-fits gave none.
bool markerPlusMinus(const Limit &l, const Evaluation &e, const DispersionResult &r,
                     double &plusMinus) {
    const ResolutionSpread &s = r.spread;
    if (!s.available) return false;
    if (l.kind == LimitKind::Lambda0 || l.kind == LimitKind::S0) {
        plusMinus = l.kind == LimitKind::Lambda0 ? s.zeroPlusMinusNm : s.slopePlusMinus;
        return true;
    }
    if (s.refitSamples.empty()) return false;
    // For a nominal value of 3.0 and re-fits giving 2.8 and 3.1, the result is 0.2.
    plusMinus = 0.0;
    for (const std::vector<LevelRow> &rows : s.refitSamples) {
        double value = 0.0;
        // One re-fit without its sample makes the whole +- unknown, as the largest distance might
        // have been the one missed.
        if (!refitValue(l, e, samplesOf(rows), value)) return false;
        plusMinus = std::fmax(plusMinus, std::fabs(value - e.value));
    }
    return !std::isnan(plusMinus);
}

// The parts of the judged wavelengths outside the fitting range.
std::vector<std::pair<double, double>> extrapolatedParts(const Limit &l, const Evaluation &e,
                                                         const DispersionResult &r) {
    std::vector<std::pair<double, double>> out;
    // With no wavelength taking part there is no fitting range to compare with.
    if (r.takingPart == 0) return out;
    if (!bandKind(l.kind)) {
        const double at = l.kind == LimitKind::Lambda0 || l.kind == LimitKind::S0
                              ? (e.available ? r.zeroNm : NAN)
                              : l.wavelengthNm;
        // A single wavelength is reported as a part of zero width, so both kinds of limit share
        // one form.
        if (extrapolated(r, at)) out.push_back({at, at});
        return out;
    }
    // A band of 1460 to 1625 nm against a range of 1550 to 1600 nm gives two parts, 1460 to 1550
    // and 1600 to 1625. Clipping at the band's own end matters when the band lies wholly below or
    // above the range.
    if (l.fromNm < r.rangeLowNm) out.push_back({l.fromNm, std::min(l.toNm, r.rangeLowNm)});
    if (l.toNm > r.rangeHighNm) out.push_back({std::max(l.fromNm, r.rangeHighNm), l.toNm});
    return out;
}

// Copies the limit first and the evaluation next, so a limit that cannot be judged still carries
// its value, margin and extrapolated parts for the report. Only the verdict is withheld.
LimitResult judgeLimit(const Limit &l, const DispersionResult &r, const Samples &samples,
                       const CheckRules &rules, const std::string &notEvaluated) {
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
    res.maxAbs = l.maxAbs;
    res.maxSpread = l.maxSpread;
    res.hasMin = l.hasMin;
    res.hasMax = l.hasMax;
    res.min = l.min;
    res.max = l.max;
    res.banded = bandKind(l.kind);
    const Evaluation e = evaluate(l, r, samples);
    res.available = e.available;
    res.value = e.value;
    res.margin = e.margin;
    res.worstNm = e.worstNm;
    res.notEvaluated = e.note;
    res.extrapolatedParts = extrapolatedParts(l, e, r);
    res.qualifiers.extrapolated = !res.extrapolatedParts.empty();
    if (!notEvaluated.empty() || !e.available) return res;
    // The note was kept for the early return above. It is cleared here and put back after the
    // decision, where it accompanies a verdict instead of explaining a missing one.
    res.notEvaluated.clear();
    if (!std::isfinite(e.value) || std::isnan(e.margin)) {
        res.notEvaluated = "the value is not a finite number";
        return res;
    }
    if (markerPlusMinus(l, e, r, res.plusMinus)) {
        res.plusMinusKnown = true;
        // Widened before the decision, so that a stated delay uncertainty affects the verdict and
        // not just the printed figure.
        res.plusMinus *= plusMinusWidening(rules.delayUncertaintyPs);
    }
    const Decision d = decide(rules.rule, e.margin, res.plusMinus, res.plusMinusKnown);
    res.verdict = d.verdict;
    res.qualifiers.marginal = d.marginal;
    if (!e.note.empty()) res.notEvaluated = e.note;
    return res;
}

// The check's verdict and qualifiers from its limits': the worst verdict (verdictRank), and
// every qualifier a limit has.
void rankCheck(CheckResult &c) {
    c.verdict = Verdict::Pass;
    c.qualifiers = Qualifiers{};
    std::string limitReason;
    for (const LimitResult &l : c.limits) {
        c.verdict = worseVerdict(c.verdict, l.verdict);
        c.qualifiers.marginal = c.qualifiers.marginal || l.qualifiers.marginal;
        c.qualifiers.extrapolated = c.qualifiers.extrapolated || l.qualifiers.extrapolated;
        // Keeps the first reason found among the limits, with the limit's name in front.
        if (l.verdict == Verdict::NotEvaluated && limitReason.empty() && !l.notEvaluated.empty())
            limitReason = limitName(l) + ": " + l.notEvaluated;
    }
    // A reason for the whole check, already set by checkAgainst, takes precedence over a single
    // limit's. Any other verdict clears it.
    if (c.verdict != Verdict::NotEvaluated)
        c.notEvaluated.clear();
    else if (c.notEvaluated.empty())
        c.notEvaluated = limitReason.empty() ? "a limit's value was not reached" : limitReason;
}

// Only these three come from weighing a margin, so only they can be compared between models.
bool decided(Verdict v) {
    return v == Verdict::Pass || v == Verdict::Fail || v == Verdict::Undecided;
}

} // namespace

std::vector<double> limitSampleWavelengths(const Category &c) {
    return limitSampleWavelengths(std::vector<Category>{c});
}

std::vector<double> limitSampleWavelengths(const std::vector<Category> &categories) {
    std::vector<double> out;
    for (const Category &c : categories)
        for (const Limit &l : c.limits) {
            // These two are read from the fit's zero and need no sample.
            if (l.kind == LimitKind::Lambda0 || l.kind == LimitKind::S0) continue;
            if (!bandKind(l.kind)) {
                out.push_back(l.wavelengthNm);
                continue;
            }
            const std::vector<double> band = bandWavelengths(l);
            out.insert(out.end(), band.begin(), band.end());
        }
    // Sorting comes first because std::unique removes only neighbouring duplicates, and limits
    // often share wavelengths.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<double> spreadWavelengths(const std::vector<Category> &categories,
                                      const DispersionResult &nominal) {
    std::vector<double> out;
    // An unfinished run may hold only some of its limit samples, so no wavelengths are offered.
    if (!nominal.levelled) return out;
    const Samples samples = samplesOf(nominal.limitSamples);
    for (const Category &c : categories)
        for (const Limit &l : c.limits) {
            const Evaluation e = evaluate(l, nominal, samples);
            if (!e.available) continue;
            for (double nm : valuePoints(l, e))
                if (std::isfinite(nm)) out.push_back(nm);
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The factor is 1 without a stated uncertainty and 2 when the uncertainty equals the half marker
// step.
double plusMinusWidening(double delayUncertaintyPs) {
    return (kHalfMarkerGroupDelayPs + delayUncertaintyPs) / kHalfMarkerGroupDelayPs;
}

CheckResult checkAgainst(const Category &c, const DispersionResult &r, const CheckRules &rules) {
    CheckResult out;
    out.limitsFile = c.file;
    out.standard = c.key;
    out.title = c.title;
    out.source = c.source;
    out.rules = rules;
    // Returns before any limit is judged, so an unchecked result has an empty limits list.
    if (!c.notChecked.empty()) {
        out.verdict = Verdict::NotChecked;
        out.notChecked = c.notChecked;
        return out;
    }
    // Worked out once for the whole result and passed to each limit, which then withholds its
    // verdict.
    out.notEvaluated = whyNotEvaluated(r, rules);
    const Samples samples = samplesOf(r.limitSamples);
    for (const Limit &l : c.limits)
        out.limits.push_back(judgeLimit(l, r, samples, rules, out.notEvaluated));
    rankCheck(out);
    return out;
}

// The limits are matched by index, so every alternate must come from a check against the same
// category.
void compareModels(CheckResult &check, const std::string &aprox,
                   const std::vector<std::pair<std::string, CheckResult>> &alternates) {
    if (check.verdict == Verdict::NotChecked) return;
    for (size_t i = 0; i < check.limits.size(); ++i) {
        LimitResult &own = check.limits[i];
        if (!decided(own.verdict)) continue;
        std::vector<ModelVerdict> models{{aprox, own.value, own.margin, own.verdict}};
        for (const auto &alt : alternates) {
            if (i >= alt.second.limits.size()) continue;
            const LimitResult &other = alt.second.limits[i];
            if (decided(other.verdict))
                models.push_back({alt.first, other.value, other.margin, other.verdict});
        }
        // One model alone has nothing to disagree with, so the limit keeps its verdict and gets no
        // model list.
        if (models.size() < 2) continue;
        own.models = models;
        // A Pass beside a Fail becomes ModelDependent. Once set, the verdict differs from every
        // entry in the list, so later rounds leave it as it is.
        for (const ModelVerdict &m : models)
            if (m.verdict != own.verdict) own.verdict = Verdict::ModelDependent;
    }
    // The check's own verdict was ranked before the limits changed and has to be worked out again.
    rankCheck(check);
}

} // namespace tool
