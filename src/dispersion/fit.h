// Least-squares fit of the relative group delay against wavelength.
#ifndef DAR_DISPERSION_FIT_H
#define DAR_DISPERSION_FIT_H

#include <cstdint>

namespace dar {

// Converts the marker values into relative delays, publishes them, fits the curve of
// `kind` to the wavelengths that take part and stores the coefficients.
//   delay value   x_n   = (m_n * 300) * 0.33356409519815206
//   relative delay tau_n = (x_n - x_r) / (L * 0.00002), L = d_disior(r, m_r)
// The normal equations are solved by elimination of adjacent rows without pivoting;
// the orders of the sums, products and substitutions fix every last bit.
// `count` is the length of the arrays (always 4). Returns 0, or -1 on any failure.
int32_t cdFitDelay(int16_t kind, int16_t count, int32_t reference, const double *wavelengths,
                   const int32_t *markers);

} // namespace dar

#endif
