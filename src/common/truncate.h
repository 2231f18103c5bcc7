// Double-to-integer conversion of the whole library: every position, count, rounding,
// decade and offset goes through here, so that no input (NaN, infinities, values
// beyond 32 bits) reaches an undefined conversion.
#ifndef DAR_COMMON_TRUNCATE_H
#define DAR_COMMON_TRUNCATE_H

#include <cstdint>

namespace dar {

// Toward zero into a 32-bit signed integer. NaN gives 0; values at or beyond
// +-2^31 (after truncation) saturate to INT32_MAX / INT32_MIN.
inline int32_t truncToInt32(double x) {
    if (x != x) return 0;
    if (!(x < 2147483648.0)) return INT32_MAX;
    if (!(x > -2147483649.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// Toward zero into a 64-bit signed integer, with the same rules: NaN gives 0; values at or
// beyond +-2^63 saturate to INT64_MAX / INT64_MIN.
inline int64_t truncToInt64(double x) {
    if (x != x) return 0;
    if (!(x < 9223372036854775808.0)) return INT64_MAX;
    if (!(x > -9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(x);
}

} // namespace dar

#endif
