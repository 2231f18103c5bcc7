// The one double-to-integer conversion: toward zero, and defined for every double (NaN,
// infinities, values beyond the integer's range saturate instead of reaching the
// conversion, which would be undefined there).
#include "common/truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const double kInf = std::numeric_limits<double>::infinity();

TEST(Truncate, To32BitsTowardZeroAndSaturating) {
    const struct {
        double x;
        int32_t expected;
    } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.9999999999999999, 0},
        {-0.9999999999999999, 0},
        {1.5, 1},
        {-1.5, -1},
        {2147483647.0, INT32_MAX},
        {2147483647.9999998, INT32_MAX}, // truncates to the largest
        {2147483648.0, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9999995, INT32_MIN}, // truncates to the smallest
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {kInf, INT32_MAX},
        {-kInf, INT32_MIN},
        {std::nan(""), 0},
        {-std::nan(""), 0},
        {0x1p-1074, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, dar::truncToInt32(c.x)) << c.x;
}

TEST(Truncate, To64BitsTowardZeroAndSaturating) {
    const struct {
        double x;
        int64_t expected;
    } cases[] = {
        {0.0, 0},
        {-2.75, -2},
        {0x1p53, INT64_C(9007199254740992)},
        {-0x1p53, -INT64_C(9007199254740992)},
        {0x1.fffffffffffffp62, INT64_C(9223372036854774784)}, // the largest double below 2^63
        {0x1p63, INT64_MAX},
        {-0x1p63, INT64_MIN}, // exactly representable: no saturation needed, same answer
        {-0x1.0000000000001p63, INT64_MIN},
        {kInf, INT64_MAX},
        {-kInf, INT64_MIN},
        {std::nan(""), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, dar::truncToInt64(c.x)) << c.x;
}

} // namespace
