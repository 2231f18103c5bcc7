// Largest and smallest of a series of doubles; shared by the dispersion and attenuation
// graphs.
#ifndef DAR_DISPERSION_SCAN_MAX_MIN_H
#define DAR_DISPERSION_SCAN_MAX_MIN_H

#include <cstdint>

namespace dar {

// Both start from values[0], which is read even when count is 1 or less; then each
// further element replaces the maximum if strictly greater and, independently, the
// minimum if strictly smaller (a NaN element replaces neither). The maximum is stored
// first, then the minimum.
void scanMaxMin(const double *values, double *maximum, double *minimum, int16_t count);

} // namespace dar

#endif
