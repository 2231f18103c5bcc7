// The dispersion graph's horizontal axis and the unit conversions, inline so that the
// graph routines evaluate a position's wavelength in their loops without a call per point.
// Wavelength axis: position 0 at 1250 nm, rising. Frequency axis: position 0 at 240 THz,
// falling. 50 positions per division; going back from a position the library multiplies
// by 0.02 rather than dividing by 50.
#ifndef DAR_AXIS_AXIS_H
#define DAR_AXIS_AXIS_H

#include "axis/axis_constants.h"
#include "axis/binding.h"
#include "common/power.h"
#include "common/truncate.h"
#include "dar4410.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace dar {

// The two fields of the bound record that the library reads.
struct Axis {
    bool frequency; // axisKind other than AXIS_WAVELENGTH
    double scale;   // nm or THz per division
};

// The bound record as it stands now; with nothing bound, a wavelength axis whose scale is
// not a number, so that every result is NaN (or position 0).
inline Axis boundAxis() {
    const CdGraphPos *pos = boundGraphPos;
    if (pos == nullptr) return Axis{false, std::numeric_limits<double>::quiet_NaN()};
    return Axis{pos->axisKind != AXIS_WAVELENGTH, pos->scale};
}

// R(x, d) = T / 10^d with T = trunc((x * 10^d) + 0.5) a 32-bit integer and 10^d from the
// run-time's pow. Within 32 bits the quotient is the integer's, so a value that rounds to
// zero from below gives +0. Beyond 32 bits the truncation is made in double precision, so
// the result is still the rounded value instead of a saturated one; NaN stays NaN.
inline double decimalRound(double x, int16_t digits) {
    const double unit = runtimePow(10.0, static_cast<double>(digits));
    const double scaled = x * unit + 0.5;
    if (scaled > -2147483649.0 && scaled < 2147483648.0)
        return static_cast<double>(truncToInt32(scaled)) / unit;
    return std::trunc(scaled) / unit;
}

// f = c / (lambda * 1000), rounded to `digits` decimals.
inline double wlenToFreq(double wavelength, int16_t digits) {
    return decimalRound(kSpeedOfLight / (wavelength * 1000.0), digits);
}

// lambda = (c / f) * 0.001, rounded to `digits` decimals.
inline double freqToWlen(double frequency, int16_t digits) {
    return decimalRound((kSpeedOfLight / frequency) * 0.001, digits);
}

// (position * scale) * 0.02: the distance of a position from the axis origin.
inline double axisOffset(int16_t position, double scale) {
    return (static_cast<double>(position) * scale) * kDivisionsPerPosition;
}

// The wavelength of a position; on a frequency axis that of the position's frequency,
// rounded to whole nanometres.
inline double positionToWlen(int16_t position, const Axis &axis) {
    if (axis.frequency) return freqToWlen(kFrequencyOrigin - axisOffset(position, axis.scale), 0);
    return axisOffset(position, axis.scale) + kWavelengthOrigin;
}

// The frequency of a position; on a wavelength axis that of the position's wavelength,
// rounded to whole terahertz.
inline double positionToFreq(int16_t position, const Axis &axis) {
    if (axis.frequency) return kFrequencyOrigin - axisOffset(position, axis.scale);
    return wlenToFreq(axisOffset(position, axis.scale) + kWavelengthOrigin, 0);
}

} // namespace dar

#endif
