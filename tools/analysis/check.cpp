#include "analysis/check.h"

namespace tool {

namespace {

// ITU-T G.652.D: zero-dispersion wavelength 1300..1324 nm, slope there at most
// 0.092 ps/(nm^2 km).
constexpr double kG652dZeroLowNm = 1300.0;
constexpr double kG652dZeroHighNm = 1324.0;
constexpr double kG652dSlopeMax = 0.092;

// Why no limit can be held against this result, or empty when they can.
std::string whyNotEvaluated(const DispersionResult &r) {
    if (!r.failure.step.empty()) return "the analysis failed";
    if (!fitDetermined(r))
        return "the fit is not determined by the measurement: " + fitPointsText(r);
    if (!r.zeroFound) return "the zero-dispersion wavelength was not reached";
    return "";
}

void judge(LimitResult &l, bool within, const std::string &notEvaluated) {
    l.verdict = !notEvaluated.empty() || !l.available ? Verdict::NotEvaluated
                : within                              ? Verdict::Pass
                                                      : Verdict::Fail;
    l.pass = l.verdict == Verdict::Pass;
}

} // namespace

const char *verdictKey(Verdict v) {
    switch (v) {
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    default:
        return "not evaluated";
    }
}

std::vector<std::string> checkKeys() {
    return {"g652d"};
}

CheckResult checkAgainst(const std::string &key, const DispersionResult &r) {
    CheckResult out;
    out.standard = key;
    out.title = "ITU-T G.652.D";
    out.notEvaluated = whyNotEvaluated(r);
    LimitResult zero;
    zero.quantity = "zeroDispersionWavelength";
    zero.limit = "1300 to 1324 nm";
    zero.available = r.zeroFound;
    zero.value = r.zeroNm;
    judge(zero, r.zeroNm >= kG652dZeroLowNm && r.zeroNm <= kG652dZeroHighNm, out.notEvaluated);
    LimitResult slope;
    slope.quantity = "zeroDispersionSlope";
    slope.limit = "at most 0.092 ps/(nm^2 km)";
    slope.available = r.zeroFound;
    slope.value = r.zeroSlope;
    judge(slope, r.zeroSlope <= kG652dSlopeMax, out.notEvaluated);
    zero.determined = slope.determined = fitDetermined(r);
    out.limits = {zero, slope};
    // A limit outside decides; otherwise one without a verdict leaves the file without one.
    out.verdict = Verdict::Pass;
    for (const LimitResult &l : out.limits)
        if (l.verdict == Verdict::Fail) out.verdict = Verdict::Fail;
    if (out.verdict == Verdict::Pass)
        for (const LimitResult &l : out.limits)
            if (l.verdict == Verdict::NotEvaluated) out.verdict = Verdict::NotEvaluated;
    if (out.verdict != Verdict::NotEvaluated) out.notEvaluated.clear();
    return out;
}

bool passes(const CheckResult &check) {
    return check.verdict == Verdict::Pass;
}

} // namespace tool
