// The decade by wide-integer comparisons with the real powers of ten: slow, independent of
// the library's table, the reference its answers are checked against.
#ifndef DAR_TESTS_DECADE_REFERENCE_H
#define DAR_TESTS_DECADE_REFERENCE_H

#include <cstdint>

namespace reference {

// Sign of r - 10^e, exactly, for finite r > 0 and -400 < e < 400.
int compareWithPowerOfTen(double r, int32_t e);

// The decade as the library defines it (0 for r <= 0 or NaN, 308 for +inf), from a rounded
// logarithm settled by exact comparisons.
int32_t exactDecade(double r);

} // namespace reference

#endif
