// The wavelength of a dispersion-graph position under the bound axis record. Inline, so
// that the graph routines evaluate it in their loops without a call per point; the export
// a_PositionToWlen is this same function.
#ifndef DAR_AXIS_POSITION_WAVELENGTH_H
#define DAR_AXIS_POSITION_WAVELENGTH_H

#include "axis/binding.h"
#include "dar4410.h"

#include <cstdint>
#include <limits>

namespace dar {

constexpr double kWavelengthOrigin = 1250.0; // nm at position 0
constexpr double kFrequencyOrigin = 240.0;   // THz at position 0

// The bound scale, read afresh at every use; with nothing bound, a scale that is not a
// number, so that every result is NaN (or position 0).
inline double boundScale() {
    const CdGraphPos *pos = boundGraphPos;
    return pos != nullptr ? pos->scale : std::numeric_limits<double>::quiet_NaN();
}

inline bool boundFrequencyAxis() {
    const CdGraphPos *pos = boundGraphPos;
    return pos != nullptr && pos->axisKind != AXIS_WAVELENGTH;
}

// (position * scale) * 0.02: the distance from the axis origin.
inline double axisOffset(int16_t position) {
    return (static_cast<double>(position) * boundScale()) * 0.02;
}

// On a frequency axis, the wavelength of the position's frequency rounded to whole
// nanometres.
inline double positionToWlen(int16_t position) {
    if (boundFrequencyAxis()) return a_FreqToWlen(kFrequencyOrigin - axisOffset(position), 0);
    return axisOffset(position) + kWavelengthOrigin;
}

} // namespace dar

#endif
