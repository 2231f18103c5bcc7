#include "decade_reference.h"

#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reference {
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

// Over the lowest `used` limbs; the others are zero before and after.
void shiftLeft(Big &x, int bits, int used) {
    const int words = bits / 32;
    const int rest = bits % 32;
    for (int i = used - 1; i >= 0; --i) {
        const int src = i - words;
        uint32_t v = src >= 0 ? x.limb[src] << rest : 0;
        if (rest != 0 && src - 1 >= 0) v |= x.limb[src - 1] >> (32 - rest);
        x.limb[i] = v;
    }
}

int compare(const Big &x, const Big &y, int used) {
    for (int i = used - 1; i >= 0; --i) {
        if (x.limb[i] != y.limb[i]) return x.limb[i] < y.limb[i] ? -1 : 1;
    }
    return 0;
}

// 5^k for k below 400, formed once: the comparisons of millions of doubles reuse them.
constexpr int kFives = 400;
const Big &powerOfFive(int k) {
    static Big fives[kFives];
    static bool made = false;
    if (!made) {
        setSmall(fives[0], 1);
        for (int i = 1; i < kFives; ++i) {
            fives[i] = fives[i - 1];
            multiplySmall(fives[i], 5);
        }
        made = true;
    }
    return fives[k];
}

// x * m for m below 2^64.
void multiplyWide(Big &x, uint64_t m) {
    Big high = x;
    multiplySmall(x, static_cast<uint32_t>(m));
    multiplySmall(high, static_cast<uint32_t>(m >> 32));
    shiftLeft(high, 32, kLimbs);
    uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
        const uint64_t v = static_cast<uint64_t>(x.limb[i]) + high.limb[i] + carry;
        x.limb[i] = static_cast<uint32_t>(v);
        carry = v >> 32;
    }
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
    if (e >= 0) {
        setSmall(left, mantissa);
        right = powerOfFive(e);
    } else {
        left = powerOfFive(-e);
        multiplyWide(left, mantissa);
        setSmall(right, 1);
    }
    const int shift = exp2 - e;
    // Both sides fit in 53 + 64 bits, the powers of five and the shift.
    const int magnitude = (e < 0 ? -e : e) * 3 + (shift < 0 ? -shift : shift);
    const int used = std::min(kLimbs, (53 + 64 + magnitude) / 32 + 2);
    if (shift >= 0) {
        shiftLeft(left, shift, used);
    } else {
        shiftLeft(right, -shift, used);
    }
    return compare(left, right, used);
}

int32_t exactDecade(double r) {
    if (!(r > 0.0)) return 0;
    if (std::isinf(r)) return 308;
    // The rounded logarithm is within one of the answer; the exact comparisons settle it.
    int32_t e = dar::truncToInt32(std::floor(std::log10(r)));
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

} // namespace reference
