// Scan for the largest and smallest of a series.
#include "dispersion/scan_max_min.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ScanMaxMinTest, StrictComparisonsFromTheFirstElement) {
    struct Case {
        std::vector<double> values;
        int16_t count;
        double maximum, minimum;
    } cases[] = {
        {{3, 1, 3, 0.5}, 4, 3, 0.5}, {{3, 1, 3, 0.5}, 1, 3, 3}, {{2, 5}, 2, 5, 2},
        {{7, 1, 9}, 0, 7, 7}, // the first element even for a count of 1 or less
        {{7, 1, 9}, -4, 7, 7},       {{7, 1, 9}, 2, 7, 1}, // only the first count elements
        {{4, NAN, 6, 2}, 4, 6, 2},                         // NaN replaces neither
    };
    for (const Case &c : cases) {
        double maximum = -1, minimum = -1;
        dar::scanMaxMin(c.values.data(), &maximum, &minimum, c.count);
        EXPECT_EQ(c.maximum, maximum);
        EXPECT_EQ(c.minimum, minimum);
    }
    const double startsWithNaN[] = {NAN, 1, 2};
    double maximum, minimum;
    dar::scanMaxMin(startsWithNaN, &maximum, &minimum, 3);
    EXPECT_TRUE(std::isnan(maximum));
    EXPECT_TRUE(std::isnan(minimum));
}

} // namespace
