#include "analysis/statistics.h"

#include "model/category_names.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// A check's category, as a category that a file's fibre.category can name.
Category checkedCategory(const CheckResult &c) {
    Category out;
    out.key = c.standard;
    out.title = c.title;
    return out;
}

// The check whose limits a file's group is held to: the one of its own category (--check
// auto, or a list naming it), else the run's only check.
const CheckResult *groupCheck(const FileReport &f, std::string &category) {
    category = trimmedName(f.fibre.category);
    for (const CheckResult &c : f.checks)
        if (c.verdict != Verdict::NotChecked &&
            namesCategory(f.fibre.category, checkedCategory(c))) {
            category = categoryName(checkedCategory(c));
            return &c;
        }
    if (f.checks.size() == 1 && f.checks[0].verdict != Verdict::NotChecked) return &f.checks[0];
    return nullptr;
}

// Both limits on one quantity narrow it: the greater lower, the smaller upper.
void narrow(LimitBounds &l, bool hasLow, double low, bool hasHigh, double high) {
    if (hasLow && (!l.hasLow || low > l.low)) l.low = low;
    if (hasHigh && (!l.hasHigh || high < l.high)) l.high = high;
    l.hasLow = l.hasLow || hasLow;
    l.hasHigh = l.hasHigh || hasHigh;
}

// The limits on D at a level wavelength: a limit at that wavelength, and every band's
// curves there.
LimitBounds dispersionLimits(const CheckResult &c, double nm) {
    LimitBounds out;
    for (const LimitResult &l : c.limits) {
        if (l.kind == LimitKind::Dispersion && l.wavelengthNm == nm)
            narrow(out, l.hasMin, l.min, l.hasMax, l.max);
        if (l.kind == LimitKind::Band && nm >= l.fromNm && nm <= l.toNm)
            narrow(out, !l.lower.empty(), curveAt(l.lower, nm), !l.upper.empty(),
                   curveAt(l.upper, nm));
    }
    return out;
}

LimitBounds quantityLimits(const CheckResult &c, LimitKind kind) {
    LimitBounds out;
    for (const LimitResult &l : c.limits)
        if (l.kind == kind) narrow(out, l.hasMin, l.min, l.hasMax, l.max);
    return out;
}

} // namespace

StatisticsSample statisticsSample(const FileReport &f, bool completed) {
    const DispersionResult &r = f.dispersion;
    StatisticsSample s;
    s.hasCable = !f.fibre.cable.empty();
    s.cable = f.fibre.cable;
    const CheckResult *limits = groupCheck(f, s.category);
    s.fibre = f.fibre.identifier.empty() ? f.path : f.fibre.identifier;
    s.checked = f.checked;
    s.verdict = f.verdict;
    s.marginal = f.qualifiers.marginal;
    // A file not analysed has its error for a reason; one analysed, its checks'.
    s.reason = f.status != Status::Ok ? f.error : f.checked ? checksReason(f.checks) : "";
    // A fibre checked without a verdict (its fit does not describe it, say) is counted, not
    // averaged.
    s.analysed = completed && r.levelled && fitDetermined(r) &&
                 !(f.checked && f.verdict == Verdict::NotEvaluated);
    if (!s.analysed) return s;
    s.lambda0 = r.zeroNm;
    s.s0 = r.zeroSlope;
    s.rms = r.quality.available ? r.quality.rmsResidual : NAN;
    if (limits != nullptr) {
        s.lambda0Limits = quantityLimits(*limits, LimitKind::Lambda0);
        s.s0Limits = quantityLimits(*limits, LimitKind::S0);
    }
    for (const LevelRow &l : r.levels) {
        StatisticsLevel level{l.wavelengthNm, l.dispersion, l.total, {}};
        if (limits != nullptr) level.dispersionLimits = dispersionLimits(*limits, l.wavelengthNm);
        s.levels.push_back(level);
    }
    return s;
}

} // namespace tool
