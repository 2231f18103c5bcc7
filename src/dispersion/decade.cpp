#include "dispersion/decade.h"

#include "dispersion/decade_table.h"

#include <cstring>

namespace dar {
namespace {

// floor(b * log10(2)) for every binary exponent b of a double (-1074 to 1023), with
// 78913 / 2^18 just below log10(2): no b in that range has b * log10(2) close enough
// above an integer for the difference to matter (the tests check every b).
int32_t floorLog10OfPowerOfTwo(int32_t b) {
    const int32_t scaled = b * 78913;
    return scaled >= 0 ? scaled >> 18 : -((-scaled + (1 << 18) - 1) >> 18);
}

// r >= 10^e for a positive finite r, given by its bits: positive doubles order as their
// bit patterns do, so the comparison needs no floating-point operation and holds in any
// floating-point state. A table double below the power admits only larger r.
bool atLeastPowerOfTen(uint64_t r, int32_t e) {
    const PowerOfTen &p = powerOfTen(e);
    return p.side < 0 ? r > p.nearest : r >= p.nearest;
}

} // namespace

int32_t exactDecade(double r) {
    uint64_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    constexpr uint64_t kInfinity = uint64_t{0x7FF} << 52;
    // Negative values (-0 included), +0 and NaN; then +inf.
    if ((bits >> 63) != 0 || bits == 0 || bits > kInfinity) return 0;
    if (bits == kInfinity) return kLargestDecade;
    // Binary exponent b: 2^b <= r < 2^(b+1).
    const int32_t biased = static_cast<int32_t>(bits >> 52);
    int32_t b = biased - 1023;
    if (biased == 0) {
        b = -1075;
        for (uint64_t m = bits; m != 0; m >>= 1)
            ++b;
    }
    // log10(r) lies in [e0, e0 + 2) and is never an integer below 0 (no negative power of
    // ten is a double), so one comparison with 10^(e0 + 1) settles the decade.
    const int32_t e0 = floorLog10OfPowerOfTwo(b);
    const int32_t above = atLeastPowerOfTen(bits, e0 + 1) ? 1 : 0;
    return b >= 0 ? e0 + above : e0 + 1 + above;
}

} // namespace dar
