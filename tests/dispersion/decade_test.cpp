// Exact decimal decade against the real powers of ten.
#include "dispersion/decade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
        {1.7976931348623157e308, 308},
        {HUGE_VAL, 308},
        {0.5, 0},
        {0.1, 0}, // the double nearest 0.1 lies above it
        {0.09999999999999999, -1},
        {0.01, -1}, // above 1/100 too
        {1e-6, -6}, // lies below 1e-6
        {1e-9, -8}, // lies above 1e-9
        {5e-324, -323},
        {-5.0, 0},
        {0.0, 0},
        {NAN, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.decade, dar::exactDecade(c.r)) << c.r;
}

TEST(DecadeTest, ComparesExactlyWithPowersOfTen) {
    EXPECT_EQ(0, dar::compareWithPowerOfTen(1000.0, 3));
    EXPECT_EQ(1, dar::compareWithPowerOfTen(0.1, -1));
    EXPECT_EQ(-1, dar::compareWithPowerOfTen(1e-6, -6));
    EXPECT_EQ(1, dar::compareWithPowerOfTen(1e-9, -9));
    EXPECT_EQ(-1, dar::compareWithPowerOfTen(1e23, 23));
    EXPECT_EQ(1, dar::compareWithPowerOfTen(1e22 * 1.0000000000000002, 22));
}

} // namespace
