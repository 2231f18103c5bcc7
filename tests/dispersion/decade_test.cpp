// Exact decimal decade against the real powers of ten: the library's table and its one
// comparison, checked against the wide-integer reference.
#include "decade_reference.h"
#include "dispersion/decade.h"
#include "dispersion/decade_table.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

uint64_t bitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double fromBits(uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// The library and the reference agree on r; the message names r by its bits.
void expectAgreement(double r) {
    EXPECT_EQ(reference::exactDecade(r), dar::exactDecade(r))
        << std::hexfloat << r << " (bits 0x" << std::hex << bitsOf(r) << ")";
}

TEST(DecadeTest, ExactAgainstRealPowersOfTen) {
    struct Case {
        double r;
        int32_t decade;
    } cases[] = {
        {1.0, 0},
        {9.999999999999998, 0},
        {10.0, 1},
        {99.99, 1},
        {100.0, 2},
        {1e22, 22},
        {1e23, 22}, // the double nearest 1e23 lies below it
        {1e300, 300},
        {DBL_MAX, 308},
        {HUGE_VAL, 308},
        {0.5, 0},
        {0.1, 0}, // the double nearest 0.1 lies above it
        {0.09999999999999999, -1},
        {0.01, -1}, // above 1/100 too
        {1e-6, -6}, // lies below 1e-6
        {1e-9, -8}, // lies above 1e-9
        {DBL_MIN, -307},
        {1e-308, -308}, // subnormal, below 1e-308
        {1e-323, -323}, // subnormal, twice the smallest, below 1e-323
        {DBL_TRUE_MIN, -323},
        {-5.0, 0},
        {-DBL_TRUE_MIN, 0},
        {0.0, 0},
        {-0.0, 0},
        {-HUGE_VAL, 0},
        {NAN, 0},
        {-NAN, 0},
        {fromBits(0x7FF0000000000001), 0}, // signalling NaN
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.decade, dar::exactDecade(c.r)) << std::hexfloat << c.r;
        EXPECT_EQ(c.decade, reference::exactDecade(c.r)) << std::hexfloat << c.r;
    }
}

TEST(DecadeTest, ReferenceComparesExactlyWithPowersOfTen) {
    EXPECT_EQ(0, reference::compareWithPowerOfTen(1000.0, 3));
    EXPECT_EQ(1, reference::compareWithPowerOfTen(0.1, -1));
    EXPECT_EQ(-1, reference::compareWithPowerOfTen(1e-6, -6));
    EXPECT_EQ(1, reference::compareWithPowerOfTen(1e-9, -9));
    EXPECT_EQ(-1, reference::compareWithPowerOfTen(1e23, 23));
    EXPECT_EQ(1, reference::compareWithPowerOfTen(1e22 * 1.0000000000000002, 22));
}

// Every entry is the correctly rounded power (glibc's strtod rounds exactly) and lies on
// the side of it that the wide integers find.
TEST(DecadeTest, TableHoldsTheNearestDoubleAndItsSide) {
    for (int32_t e = dar::kSmallestDecade; e <= dar::kLargestDecade; ++e) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", e);
        const double nearest = std::strtod(text, nullptr);
        const dar::PowerOfTen &p = dar::powerOfTen(e);
        EXPECT_EQ(bitsOf(nearest), p.nearest) << text;
        EXPECT_EQ(reference::compareWithPowerOfTen(nearest, e), p.side) << text;
    }
    EXPECT_EQ(0.0, std::strtod("1e-324", nullptr)); // the table starts where the range does
    EXPECT_TRUE(std::isinf(std::strtod("1e309", nullptr)));
}

// The binary exponent's candidate decades: the first and the last double of every binade.
TEST(DecadeTest, AgreesAtEveryPowerOfTwo) {
    for (int b = -1074; b <= 1023; ++b) {
        const double low = std::ldexp(1.0, b);
        expectAgreement(low);
        expectAgreement(std::nextafter(std::ldexp(1.0, b + 1), 0.0));
    }
}

// Where the decade changes: every double within 8 units in the last place of each power
// of ten, on both sides.
TEST(DecadeTest, AgreesAroundEveryPowerOfTen) {
    constexpr int kUlps = 8;
    for (int32_t e = dar::kSmallestDecade; e <= dar::kLargestDecade; ++e) {
        const uint64_t centre = dar::powerOfTen(e).nearest;
        for (int k = -kUlps; k <= kUlps; ++k) {
            if (k < 0 && centre < static_cast<uint64_t>(-k)) continue;
            const double r = fromBits(centre + k);
            if (std::isinf(r)) continue;
            expectAgreement(r);
        }
    }
    expectAgreement(DBL_MAX);
    expectAgreement(DBL_MIN);
    expectAgreement(std::nextafter(DBL_MIN, 0.0));
    expectAgreement(DBL_TRUE_MIN);
}

// Random bit patterns: every binary exponent equally often, subnormals included. The
// count can be lowered (DAR_DECADE_RANDOM_COUNT) where the process runs much slower.
TEST(DecadeTest, AgreesOnRandomDoublesOfEveryExponent) {
    long count = 10000000;
    if (const char *text = std::getenv("DAR_DECADE_RANDOM_COUNT")) count = std::atol(text);
    std::mt19937_64 random(20261224);
    long disagreements = 0;
    for (long i = 0; i < count; ++i) {
        const double r = fromBits(random() & ~(uint64_t{1} << 63));
        if (reference::exactDecade(r) != dar::exactDecade(r) && ++disagreements <= 10)
            ADD_FAILURE() << std::hexfloat << r;
    }
    EXPECT_EQ(0, disagreements) << "of " << count;
}

} // namespace
