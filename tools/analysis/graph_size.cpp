#include "analysis/graph_size.h"

#include "dar4410.h"
#include "model/units.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tool {

double graphPointCount(int axisKind, double scale) {
    if (!(scale > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    // The span as the library's position conversions take it: value minus origin on a
    // wavelength axis, origin minus value on a frequency axis.
    const double span = axisKind == AXIS_WAVELENGTH ? kWavelengthAxisEndNm - kWavelengthAxisStartNm
                                                    : kFrequencyAxisStartThz - kFrequencyAxisEndThz;
    return 1.0 + std::trunc((span / scale) * 50.0);
}

std::string pointCountText(double count) {
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(count) < 1e15 ? "%.0f" : "%.3g", count);
    return text;
}

int boundPointCount(int axisKind) {
    if (axisKind == AXIS_WAVELENGTH) return 1 + a_WlenToPosition(kWavelengthAxisEndNm);
    return 1 + a_FreqToPosition(kFrequencyAxisEndThz);
}

} // namespace tool
