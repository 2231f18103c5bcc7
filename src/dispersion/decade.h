// Exact decimal decade of a double.
#ifndef DAR_DISPERSION_DECADE_H
#define DAR_DISPERSION_DECADE_H

#include <cstdint>

namespace dar {

// The decimal logarithm of r truncated toward zero, exact against the real powers of
// ten (not their nearest doubles): for r >= 1 the largest e with 10^e <= r, for
// 0 < r < 1 the smallest e with 10^e >= r, and 0 for r <= 0 or NaN. +inf gives 308, the
// largest decade of a finite double. So the double nearest 0.1, which lies above one
// tenth, has decade 0, and the double nearest 1e-6, which lies below, has decade -6.
// Decided from r's bits alone, whatever the floating-point state.
int32_t exactDecade(double r);

} // namespace dar

#endif
