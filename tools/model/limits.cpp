// A verdict's key, the overall verdict of several checks, a band's curve between its
// breakpoints, and a limit's name, unit and number format.
#include "model/limits.h"

#include <cstdio>

namespace tool {

const char *verdictKey(Verdict v) {
    switch (v) {
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::Marginal:
        return "marginal";
    case Verdict::NotChecked:
        return "not checked";
    default:
        return "not evaluated";
    }
}

Verdict overallVerdict(const std::vector<CheckResult> &checks) {
    // Rank of each verdict, worst highest; a check not made ranks below every verdict.
    const auto rank = [](Verdict v) {
        switch (v) {
        case Verdict::Fail:
            return 4;
        case Verdict::NotEvaluated:
            return 3;
        case Verdict::Marginal:
            return 2;
        case Verdict::Pass:
            return 1;
        default:
            return 0;
        }
    };
    Verdict worst = Verdict::NotChecked;
    for (const CheckResult &c : checks)
        if (rank(c.verdict) > rank(worst)) worst = c.verdict;
    return worst;
}

double curveAt(const std::vector<Breakpoint> &curve, double nm) {
    if (curve.empty()) return 0.0;
    if (nm <= curve.front().nm) return curve.front().value;
    for (size_t i = 1; i < curve.size(); ++i) {
        const Breakpoint &a = curve[i - 1], &b = curve[i];
        if (nm == b.nm) return b.value;
        if (nm < b.nm) return a.value + (b.value - a.value) * (nm - a.nm) / (b.nm - a.nm);
    }
    return curve.back().value;
}

std::string limitName(const LimitResult &l) {
    char at[64];
    std::snprintf(at, sizeof at, " at %g nm", l.wavelengthNm);
    switch (l.kind) {
    case LimitKind::Lambda0:
        return "zero-dispersion wavelength";
    case LimitKind::S0:
        return "zero-dispersion slope";
    case LimitKind::Dispersion:
        return std::string("D") + at;
    case LimitKind::Slope:
        return std::string("slope") + at;
    case LimitKind::TotalDispersion:
        return std::string("total dispersion") + at;
    case LimitKind::Band:
        return "D over the band";
    default:
        return "|D| over the band";
    }
}

const char *limitUnit(LimitKind kind) {
    switch (kind) {
    case LimitKind::Lambda0:
        return "nm";
    case LimitKind::S0:
    case LimitKind::Slope:
        return "ps/(nm\xC2\xB2 km)";
    case LimitKind::TotalDispersion:
        return "ps/nm";
    default:
        return "ps/(nm km)";
    }
}

const char *limitFormat(LimitKind kind) {
    return kind == LimitKind::S0 || kind == LimitKind::Slope ? "%.5f" : "%.3f";
}

bool passes(const CheckResult &check) {
    return check.verdict == Verdict::Pass;
}

} // namespace tool
