// The test a divisor or pivot must pass before the library divides by it.
#ifndef DAR_COMMON_ZERO_OR_NAN_H
#define DAR_COMMON_ZERO_OR_NAN_H

namespace dar {

// Zero of either sign, or not a number (x != x holds for NaN alone, and stays a comparison
// under any floating-point mode, where std::isnan may not).
inline bool isZeroOrNaN(double x) {
    return x == 0.0 || x != x;
}

} // namespace dar

#endif
