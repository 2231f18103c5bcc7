// The powers of ten of the double range, derived at compile time with exact integer
// arithmetic: for every e from -323 to 308 (10^-324 rounds to zero, 10^309 overflows) the
// double nearest 10^e and the side of 10^e on which that double lies.
#ifndef DAR_DISPERSION_DECADE_TABLE_H
#define DAR_DISPERSION_DECADE_TABLE_H

#include <cstdint>

namespace dar {

constexpr int32_t kSmallestDecade = -323;
constexpr int32_t kLargestDecade = 308;

struct PowerOfTen {
    uint64_t nearest; // bits of the double nearest 10^e, ties to even
    int8_t side;      // sign of nearest - 10^e: -1 below, 0 exact (0 <= e <= 22), +1 above
};

struct PowerOfTenTable {
    PowerOfTen entry[kLargestDecade - kSmallestDecade + 1];
};

namespace decade_table {

// Unsigned integer wide enough for 5^308 (716 bits) and for 2^B / 5^n below.
constexpr int kLimbs = 28;
struct Wide {
    uint32_t limb[kLimbs] = {}; // least significant first
};

constexpr int bitLength(const Wide &x) {
    for (int i = kLimbs - 1; i >= 0; --i) {
        if (x.limb[i] != 0) {
            int bits = 0;
            for (uint32_t v = x.limb[i]; v != 0; v >>= 1)
                ++bits;
            return i * 32 + bits;
        }
    }
    return 0;
}

// Whether any of the bits below position i is set.
constexpr bool anyBelow(const Wide &x, int i) {
    for (int k = 0; k < i / 32; ++k) {
        if (x.limb[k] != 0) return true;
    }
    return i % 32 != 0 && (x.limb[i / 32] & ((1U << (i % 32)) - 1U)) != 0;
}

// The 64 bits of x from position i upward.
constexpr uint64_t bitsFrom(const Wide &x, int i) {
    uint64_t v = 0;
    for (int k = 2; k >= 0; --k) {
        const int at = i / 32 + k;
        const uint64_t limb = at < kLimbs ? x.limb[at] : 0;
        const int shift = 32 * k - i % 32;
        if (shift >= 0) {
            v |= shift < 64 ? limb << shift : 0;
        } else {
            v |= limb >> -shift;
        }
    }
    return v;
}

constexpr void multiplyBy5(Wide &x) {
    uint64_t carry = 0;
    for (uint32_t &l : x.limb) {
        const uint64_t v = static_cast<uint64_t>(l) * 5 + carry;
        l = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
}

constexpr void divideBy5(Wide &x) {
    uint64_t rest = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
        const uint64_t v = (rest << 32) | x.limb[i];
        x.limb[i] = static_cast<uint32_t>(v / 5);
        rest = v % 5;
    }
}

struct Rounded {
    uint64_t bits; // of the double
    bool up;       // whether rounding went away from zero
};

// The double nearest v * 2^exponent, where v holds 54 significant bits (53 for the double
// and the round bit, fewer for a subnormal) of an exact value and sticky says whether the
// exact value has more.
constexpr Rounded roundToNearest(uint64_t withRoundBit, int exponent, bool sticky) {
    const bool roundBit = (withRoundBit & 1U) != 0;
    uint64_t m = withRoundBit >> 1;
    ++exponent;
    const bool up = roundBit && (sticky || (m & 1U) != 0);
    if (up) ++m;
    if (m == (uint64_t{1} << 53)) {
        m >>= 1;
        ++exponent;
    }
    // m * 2^exponent: a subnormal has m below 2^52 and exponent -1074, biased exponent 0;
    // otherwise the leading bit is implicit.
    constexpr uint64_t kLeading = uint64_t{1} << 52;
    if (m < kLeading) return Rounded{m, up};
    return Rounded{(static_cast<uint64_t>(exponent + 1075) << 52) | (m - kLeading), up};
}

constexpr PowerOfTenTable build() {
    PowerOfTenTable table{};
    // e >= 0: 10^e = 5^e * 2^e with 5^e held exactly.
    Wide five{};
    five.limb[0] = 1;
    for (int32_t e = 0; e <= kLargestDecade; ++e) {
        PowerOfTen &p = table.entry[e - kSmallestDecade];
        const int length = bitLength(five);
        if (length <= 53) {
            // Exact: 5^e shifted to 53 bits, then rounding drops a zero round bit.
            const int shift = 54 - length;
            p = PowerOfTen{roundToNearest(bitsFrom(five, 0) << shift, e - shift, false).bits, 0};
        } else {
            // Keep 53 bits and the round bit; the rest decide ties.
            const int dropped = length - 54;
            const bool sticky = anyBelow(five, dropped);
            const Rounded r = roundToNearest(bitsFrom(five, dropped), dropped + e, sticky);
            p = PowerOfTen{r.bits, static_cast<int8_t>(r.up ? 1 : -1)};
        }
        multiplyBy5(five);
    }
    // e < 0: 10^e = 2^-n * 5^-n, n = -e, from q = floor(2^B / 5^n), which loses nothing
    // from one n to the next (floor(floor(a / 5^n) / 5) = floor(a / 5^(n+1))), and whose
    // remainder is never zero, so every value is inexact and the rounding has no ties.
    // 2^B / 5^323 keeps more than 54 bits.
    constexpr int kB = 32 * (kLimbs - 1);
    Wide q{};
    q.limb[kLimbs - 1] = 1; // 2^B
    for (int32_t n = 1; n <= -kSmallestDecade; ++n) {
        divideBy5(q);
        // 10^-n = (q + fraction) * 2^(-B-n); the double keeps 53 bits of q, fewer where the
        // value is subnormal (its last bit weighs 2^-1074).
        const int length = bitLength(q);
        int dropped = length - 54;
        if (dropped - kB - n < -1075) dropped = kB + n - 1075;
        const Rounded r = roundToNearest(bitsFrom(q, dropped), dropped - kB - n, true);
        table.entry[-n - kSmallestDecade] = PowerOfTen{r.bits, static_cast<int8_t>(r.up ? 1 : -1)};
    }
    return table;
}

} // namespace decade_table

inline constexpr PowerOfTenTable kPowersOfTen = decade_table::build();

inline constexpr const PowerOfTen &powerOfTen(int32_t e) {
    return kPowersOfTen.entry[e - kSmallestDecade];
}

} // namespace dar

#endif
