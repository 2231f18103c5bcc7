// A verdict's key, rank and words, the decision rules, the overall verdict of several
// checks, a band's curve between its breakpoints, and a limit's name, unit and number format.
#include "model/limits.h"

#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tool {

const char *verdictKey(Verdict v) {
    switch (v) {
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::Undecided:
        return "undecided";
    case Verdict::ModelDependent:
        return "model-dependent";
    case Verdict::NotChecked:
        return "not checked";
    default:
        return "not evaluated";
    }
}

int verdictRank(Verdict v) {
    switch (v) {
    case Verdict::Fail:
        return 5;
    case Verdict::NotEvaluated:
        return 4;
    case Verdict::ModelDependent:
        return 3;
    case Verdict::Undecided:
        return 2;
    case Verdict::Pass:
        return 1;
    default:
        return 0;
    }
}

Verdict worseVerdict(Verdict a, Verdict b) {
    return verdictRank(b) > verdictRank(a) ? b : a;
}

bool failing(Verdict v) {
    return v == Verdict::Fail;
}

bool withoutClearVerdict(Verdict v) {
    return v == Verdict::Undecided || v == Verdict::ModelDependent || v == Verdict::NotEvaluated;
}

std::vector<std::string> qualifierKeys(const Qualifiers &q) {
    std::vector<std::string> out;
    if (q.marginal) out.push_back("marginal");
    if (q.extrapolated) out.push_back("extrapolated");
    return out;
}

std::string verdictText(Verdict v, const Qualifiers &q) {
    std::string out = v == Verdict::Fail ? "FAIL" : verdictKey(v);
    if (v == Verdict::NotEvaluated || v == Verdict::NotChecked) return out;
    std::string shown;
    for (const std::string &key : qualifierKeys(q))
        shown += (shown.empty() ? "" : ", ") + key;
    return shown.empty() ? out : out + " (" + shown + ")";
}

std::string toleranceVerdictText(Verdict v, bool marginal) {
    Qualifiers q;
    q.marginal = marginal;
    return v == Verdict::Fail ? std::string("EXCEEDED") + (marginal ? " (marginal)" : "")
                              : verdictText(v, q);
}

const char *decisionRuleKey(DecisionRule rule) {
    return rule == DecisionRule::Guarded ? "guarded" : "simple";
}

const char *decisionRuleText(DecisionRule rule) {
    return rule == DecisionRule::Guarded
               ? "guarded acceptance: a limit passes only where the value lies inside it by "
                 "more than its \xC2\xB1, fails only where it lies outside by more than its "
                 "\xC2\xB1, and is undecided otherwise"
               : "simple acceptance: the measured value decides, pass inside or on the limit "
                 "and fail outside it; a verdict whose limit lies within the value's \xC2\xB1 "
                 "is marked marginal";
}

bool findDecisionRule(const std::string &key, DecisionRule &rule) {
    for (DecisionRule r : {DecisionRule::Simple, DecisionRule::Guarded})
        if (key == decisionRuleKey(r)) {
            rule = r;
            return true;
        }
    return false;
}

Decision decide(DecisionRule rule, double margin, double plusMinus, bool plusMinusKnown) {
    Decision d;
    if (std::isnan(margin)) return d;
    // Within the +- of its limit, marker resolution alone could put the value on either side.
    d.marginal = plusMinusKnown && std::fabs(margin) <= plusMinus;
    if (rule == DecisionRule::Simple) {
        d.verdict = margin >= 0.0 ? Verdict::Pass : Verdict::Fail;
        return d;
    }
    // Without a +- the guarded rule has no guard band to decide by.
    if (!plusMinusKnown)
        d.verdict = Verdict::Undecided;
    else
        d.verdict = margin > plusMinus    ? Verdict::Pass
                    : margin < -plusMinus ? Verdict::Fail
                                          : Verdict::Undecided;
    return d;
}

Verdict overallVerdict(const std::vector<CheckResult> &checks) {
    Verdict worst = Verdict::NotChecked;
    for (const CheckResult &c : checks)
        worst = worseVerdict(worst, c.verdict);
    return worst;
}

Qualifiers overallQualifiers(const std::vector<CheckResult> &checks) {
    Qualifiers q;
    for (const CheckResult &c : checks) {
        q.marginal = q.marginal || c.qualifiers.marginal;
        q.extrapolated = q.extrapolated || c.qualifiers.extrapolated;
    }
    return q;
}

bool bandKind(LimitKind kind) {
    return kind == LimitKind::Band || kind == LimitKind::MinAbsDispersion ||
           kind == LimitKind::MaxAbsDispersion || kind == LimitKind::DispersionSpread;
}

namespace {

// The step a band is evaluated at, in tenths of a nanometre per nanometre.
constexpr double kBandStepsPerNm = 10.0;

} // namespace

std::vector<double> bandWavelengths(const Limit &l) {
    std::vector<double> out;
    if (!bandKind(l.kind) || !(l.toNm >= l.fromNm)) return out;
    const int64_t steps = dar::truncToInt64((l.toNm - l.fromNm) * kBandStepsPerNm);
    for (int64_t k = 0; k <= steps; ++k) {
        // fromNm + k/10 rather than a running sum, whose rounding would drift off the grid.
        const double wl = l.fromNm + static_cast<double>(k) / kBandStepsPerNm;
        if (wl <= l.toNm) out.push_back(wl);
    }
    out.push_back(l.toNm);
    for (const std::vector<Breakpoint> *curve : {&l.lower, &l.upper})
        for (const Breakpoint &b : *curve)
            if (b.nm >= l.fromNm && b.nm <= l.toNm) out.push_back(b.nm);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

size_t limitEvaluations(const Limit &l) {
    return bandKind(l.kind) ? bandWavelengths(l).size() : 1;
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
    case LimitKind::DispersionSpread:
        return "Dmax - Dmin over the band";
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

const char *limitKindKey(LimitKind kind) {
    switch (kind) {
    case LimitKind::Lambda0:
        return "lambda0";
    case LimitKind::S0:
        return "s0";
    case LimitKind::Dispersion:
        return "dispersion";
    case LimitKind::Slope:
        return "slope";
    case LimitKind::TotalDispersion:
        return "totalDispersion";
    case LimitKind::Band:
        return "band";
    case LimitKind::MinAbsDispersion:
        return "minAbsDispersion";
    case LimitKind::MaxAbsDispersion:
        return "maxAbsDispersion";
    default:
        return "dispersionSpread";
    }
}

std::string limitResultLine(const LimitResult &l) {
    char value[128], margin[128];
    std::snprintf(value, sizeof value, limitFormat(l.kind), l.value);
    std::snprintf(margin, sizeof margin, limitFormat(l.kind), l.margin);
    std::string out = limitName(l) + " ";
    if (!l.available)
        out += "not available";
    else
        out += std::string(value) + " " + limitUnit(l.kind);
    out += " (" + l.limit + "): " + verdictText(l.verdict, l.qualifiers);
    if (l.available && l.verdict != Verdict::NotEvaluated) out += std::string(", margin ") + margin;
    return out;
}

std::string checksReason(const std::vector<CheckResult> &checks) {
    std::string out;
    for (const CheckResult &c : checks) {
        if (c.verdict == Verdict::NotChecked) continue;
        if (c.verdict == Verdict::Pass && !c.qualifiers.marginal) continue;
        std::string why;
        if (c.verdict == Verdict::NotEvaluated && !c.notEvaluated.empty()) {
            why = "not evaluated: " + c.notEvaluated;
        } else {
            // The limit that decides: the worst verdict, among equals the least margin.
            const LimitResult *worst = nullptr;
            for (const LimitResult &l : c.limits) {
                const bool noted = l.verdict != Verdict::Pass || l.qualifiers.marginal;
                if (!noted) continue;
                if (worst == nullptr || verdictRank(l.verdict) > verdictRank(worst->verdict) ||
                    (l.verdict == worst->verdict && l.margin < worst->margin))
                    worst = &l;
            }
            why = worst != nullptr ? limitResultLine(*worst) : verdictText(c.verdict, c.qualifiers);
        }
        out += (out.empty() ? "" : "; ") + c.title + ": " + why;
    }
    return out;
}

bool passes(const CheckResult &check) {
    return check.verdict == Verdict::Pass;
}

} // namespace tool
