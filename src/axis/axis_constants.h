// The dispersion graph's axis constants, apart from the conversions so that the vector
// kernels (built per instruction set, every function of theirs internal) take them without
// the conversions' inline functions.
#ifndef DAR_AXIS_AXIS_CONSTANTS_H
#define DAR_AXIS_AXIS_CONSTANTS_H

namespace dar {

constexpr double kSpeedOfLight = 299792458.0; // m/s
constexpr double kWavelengthOrigin = 1250.0;  // nm at position 0
constexpr double kFrequencyOrigin = 240.0;    // THz at position 0
// Going back from a position to the axis: the double nearest 1/50, not a division by 50.
constexpr double kDivisionsPerPosition = 0.02;

} // namespace dar

#endif
