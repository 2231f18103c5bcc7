// Conversions between wavelength (nm), frequency (THz) and horizontal graph position.
// Wavelength axis: position 0 at 1250 nm, rising. Frequency axis: position 0 at 240 THz,
// falling. 50 positions per division; going back from a position the library multiplies
// by 0.02 rather than dividing by 50, and the quotient by the scale is formed before the
// multiplication by 50.
#include "axis/position_wavelength.h"
#include "common/power.h"
#include "common/truncate.h"
#include "dar4410.h"

#include <cmath>

namespace {

using dar::axisOffset;
using dar::boundFrequencyAxis;
using dar::boundScale;
using dar::kFrequencyOrigin;
using dar::kWavelengthOrigin;

constexpr double kSpeedOfLight = 299792458.0; // m/s

// R(x, d) = trunc((x * 10^d) + 0.5) / 10^d, with 10^d from the run-time's pow. The
// truncation is made in double precision, so a scaled value beyond 32 bits still rounds
// correctly; within 32 bits it is the integer truncation exactly.
double decimalRound(double scaledPlusHalf, double unit) {
    return std::trunc(scaledPlusHalf) / unit;
}

} // namespace

extern "C" {

DAR_API int32_t DAR_CALL a_WlenToPosition(double wavelength) {
    return dar::truncToInt32(((wavelength - kWavelengthOrigin) / boundScale()) * 50.0);
}

DAR_API int32_t DAR_CALL a_FreqToPosition(double frequency) {
    return dar::truncToInt32(((kFrequencyOrigin - frequency) / boundScale()) * 50.0);
}

DAR_API double DAR_CALL a_WlenToFreq(double wavelength, int16_t digits) {
    const double unit = dar::runtimePow(10.0, static_cast<double>(digits));
    const double frequency = kSpeedOfLight / (wavelength * 1000.0);
    return decimalRound(frequency * unit + 0.5, unit);
}

DAR_API double DAR_CALL a_FreqToWlen(double frequency, int16_t digits) {
    const double unit = dar::runtimePow(10.0, static_cast<double>(digits));
    const double wavelength = (kSpeedOfLight / frequency) * 0.001;
    return decimalRound(wavelength * unit + 0.5, unit);
}

// Across axis kinds the value is rounded to whole units (digits 0).
DAR_API double DAR_CALL a_PositionToWlen(int16_t position) {
    return dar::positionToWlen(position);
}

DAR_API double DAR_CALL a_PositionToFreq(int16_t position) {
    if (boundFrequencyAxis()) return kFrequencyOrigin - axisOffset(position);
    return a_WlenToFreq(axisOffset(position) + kWavelengthOrigin, 0);
}

} // extern "C"
