#include "analysis/check.h"

namespace tool {

namespace {

// ITU-T G.652.D: zero-dispersion wavelength 1300..1324 nm, slope there at most
// 0.092 ps/(nm^2 km).
constexpr double kG652dZeroLowNm = 1300.0;
constexpr double kG652dZeroHighNm = 1324.0;
constexpr double kG652dSlopeMax = 0.092;

} // namespace

std::vector<std::string> checkKeys() {
    return {"g652d"};
}

CheckResult checkAgainst(const std::string &key, const DispersionResult &r) {
    CheckResult out;
    out.standard = key;
    out.title = "ITU-T G.652.D";
    LimitResult zero;
    zero.quantity = "zeroDispersionWavelength";
    zero.limit = "1300 to 1324 nm";
    zero.available = r.zeroFound;
    zero.value = r.zeroNm;
    zero.pass = r.zeroFound && r.zeroNm >= kG652dZeroLowNm && r.zeroNm <= kG652dZeroHighNm;
    LimitResult slope;
    slope.quantity = "zeroDispersionSlope";
    slope.limit = "at most 0.092 ps/(nm^2 km)";
    slope.available = r.zeroFound;
    slope.value = r.zeroSlope;
    slope.pass = r.zeroFound && r.zeroSlope <= kG652dSlopeMax;
    out.limits = {zero, slope};
    return out;
}

bool passes(const CheckResult &check) {
    for (const LimitResult &l : check.limits)
        if (!l.pass) return false;
    return true;
}

} // namespace tool
