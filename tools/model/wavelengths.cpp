// A wavelength in another unit would give a result as confident as a right one (micrometres:
// lambda0 1.312 "nm", a fibre that "fails" its limits; --at 1.55: D of -1.75e10), so every
// wavelength in nm is held to the range where fibres are measured.
#include "model/wavelengths.h"

#include "model/units.h"

#include <cstdio>

namespace tool {

namespace {

std::string g(const char *fmt, double value) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// The unit a wavelength outside the plausible range was most likely written in, by the
// factor that brings it into the range: "; it looks like micrometres: 1.31 um is written
// 1310". Empty when none does.
std::string likelyUnit(double value) {
    if (plausibleNm(value * 1000.0))
        return "; it looks like micrometres: " + g("%g", value) + " um is written " +
               g("%g", value * 1000.0);
    if (value > 0.0 && plausibleNm(299792.458 / value))
        return "; it looks like a frequency in THz: " + g("%g", value) + " THz is " +
               g("%.3f", 299792.458 / value) + " nm";
    if (plausibleNm(value / 1000.0))
        return "; it looks like picometres: " + g("%g", value) + " pm is written " +
               g("%g", value / 1000.0);
    if (plausibleNm(value * 1e9))
        return "; it looks like metres: " + g("%g", value) + " m is written " +
               g("%g", value * 1e9);
    return "";
}

} // namespace

bool plausibleNm(double nm) {
    return nm >= kLowestPlausibleNm && nm <= kHighestPlausibleNm;
}

std::string implausibleNmText(const std::string &where, double shown, const std::string &note) {
    return (where.empty() ? "" : where + ": ") + g("%g", shown) + " nm" + note + " lies outside " +
           g("%g", kLowestPlausibleNm) + " to " + g("%g", kHighestPlausibleNm) +
           " nm, where fibres are measured; wavelengths are given in nm" + likelyUnit(shown);
}

} // namespace tool
