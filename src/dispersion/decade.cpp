#include "dispersion/decade.h"

#include "common/truncate.h"

#include <cmath>
#include <cstring>

namespace dar {
namespace {

// Unsigned integer of up to kLimbs * 32 bits, enough for 5^400 * 2^53 shifted by the
// widest binary exponent difference of two doubles (about 2100 bits).
constexpr int kLimbs = 72;
struct Big {
    uint32_t limb[kLimbs]; // least significant first
};

void setSmall(Big &x, uint64_t v) {
    std::memset(x.limb, 0, sizeof x.limb);
    x.limb[0] = static_cast<uint32_t>(v);
    x.limb[1] = static_cast<uint32_t>(v >> 32);
}

void multiplySmall(Big &x, uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t &l : x.limb) {
        const uint64_t v = static_cast<uint64_t>(l) * factor + carry;
        l = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
}

void shiftLeft(Big &x, int bits) {
    const int words = bits / 32;
    const int rest = bits % 32;
    for (int i = kLimbs - 1; i >= 0; --i) {
        const int src = i - words;
        uint32_t v = src >= 0 ? x.limb[src] << rest : 0;
        if (rest != 0 && src - 1 >= 0) v |= x.limb[src - 1] >> (32 - rest);
        x.limb[i] = v;
    }
}

int compare(const Big &x, const Big &y) {
    for (int i = kLimbs - 1; i >= 0; --i) {
        if (x.limb[i] != y.limb[i]) return x.limb[i] < y.limb[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

int compareWithPowerOfTen(double r, int32_t e) {
    // r = mantissa * 2^exp2 with an integer mantissa below 2^53, read from the bits.
    uint64_t bits;
    std::memcpy(&bits, &r, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int exp2 = -1074; // subnormal
    if (biased != 0) {
        mantissa |= uint64_t{1} << 52;
        exp2 = biased - 1075;
    }
    // Compare mantissa * 2^exp2 with 5^e * 2^e (e >= 0), or, multiplying both sides by
    // 10^-e, mantissa * 5^-e * 2^(exp2 - e) with 1 (e < 0).
    Big left, right;
    setSmall(left, mantissa);
    setSmall(right, 1);
    Big &fives = e >= 0 ? right : left;
    for (int32_t i = 0; i < (e >= 0 ? e : -e); ++i)
        multiplySmall(fives, 5);
    const int shift = exp2 - e;
    if (shift >= 0) {
        shiftLeft(left, shift);
    } else {
        shiftLeft(right, -shift);
    }
    return compare(left, right);
}

int32_t exactDecade(double r) {
    if (!(r > 0.0)) return 0;
    if (std::isinf(r)) return 308;
    // The rounded logarithm is within one of the answer; the exact comparisons settle it.
    int32_t e = truncToInt32(std::floor(std::log10(r)));
    if (r >= 1.0) {
        while (compareWithPowerOfTen(r, e + 1) >= 0)
            ++e;
        while (compareWithPowerOfTen(r, e) < 0)
            --e;
    } else {
        ++e;
        while (compareWithPowerOfTen(r, e - 1) <= 0)
            --e;
        while (compareWithPowerOfTen(r, e) > 0)
            ++e;
    }
    return e;
}

} // namespace dar
