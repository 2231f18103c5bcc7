// A result's rows by wavelength: the row found is the one the caller put first, whatever the
// order the rows come in, and a wavelength that no row has finds nothing.
#include "analysis/samples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tool {
namespace {

LevelRow row(double nm, double total) {
    LevelRow r;
    r.wavelengthNm = nm;
    r.total = total;
    return r;
}

TEST(Samples, TheFirstListsRowWinsAndEveryWavelengthIsFound) {
    // Band samples out of order and repeated, then levels partly at the same wavelengths.
    const std::vector<LevelRow> band{row(1550.1, 1), row(1530.0, 2), row(1550.1, 3), row(NAN, 4),
                                     row(1565.0, 5)};
    const std::vector<LevelRow> levels{row(1310.0, 6), row(1550.1, 7), row(1625.0, 8)};
    const Samples s = samplesOf(band, &levels);
    const struct {
        double nm;
        double total; // NAN: no row
    } cases[] = {{1550.1, 1},   {1530.0, 2}, {1565.0, 5}, {1310.0, 6}, {1625.0, 8},
                 {1550.0, NAN}, {NAN, NAN},  {0.0, NAN},  {1e9, NAN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nm);
        const LevelRow *found = sampleAt(s, c.nm);
        if (std::isnan(c.total)) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->total, c.total);
        }
    }
    EXPECT_EQ(s.byNm.size(), 5u);
    EXPECT_EQ(sampleAt(samplesOf({}), 1550.0), nullptr);
}

} // namespace
} // namespace tool
