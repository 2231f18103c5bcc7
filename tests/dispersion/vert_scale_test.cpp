// Vertical scale proposal: the step tables, the exact decade, the zero-span rule, the
// widening of the delay graph, and passes that always end.
#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "sim_fixture.h"

#include <cmath>

using dar::cdCoef;

namespace {

struct Scale {
    double maximum, minimum;
    double division, offset;
};

class VertScaleTest : public SimTest, public ::testing::WithParamInterface<Scale> {
  protected:
    void propose(double maximum, double minimum, double &division, double &offset) {
        sim().cdMax = maximum;
        sim().cdMin = minimum;
        ASSERT_EQ(DAR_OK, a_CDGetVertScale(&division, &offset));
    }
};

void PrintTo(const Scale &s, std::ostream *os) {
    *os << s.maximum << " / " << s.minimum;
}

TEST_P(VertScaleTest, ProposesDivisionAndOffset) {
    const Scale &c = GetParam();
    sim().graph = CD_GRAPH_DISPERSION;
    double division = -99.0, offset = -99.0;
    propose(c.maximum, c.minimum, division, offset);
    EXPECT_BITS(c.division, division);
    EXPECT_BITS(c.offset, offset);
    // The range read back is not changed in the data library.
    EXPECT_BITS(c.maximum, sim().cdMax);
    EXPECT_BITS(c.minimum, sim().cdMin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VertScaleTest,
    ::testing::Values(Scale{12, 0, 5, -5}, // m = 2.4; a minimum of 0 gets one division below it
                      Scale{7, 3, 1, 3},   // small table, m = 0.8
                      Scale{4.2, -17.3, 5, -20}, // negative minimum
                      Scale{10.4, 0.5, 5, 0},    // pass 0 gives (2, 0), which falls short: pass 1
                      // Offsets are integers times the division: +0.0, never -0.0.
                      Scale{12, 0.5, 5, 0},        // trunc(0.1 - 1): the integer 0
                      Scale{0.9, -0.0, 0.2, 0},    // trunc(-0.0 / 0.2): the integer 0
                      Scale{0.55, 0.05, 0.2, 0},   // r is the double nearest 0.1: decade 0, m = 0.1
                      Scale{0.3, -0.2, 0.2, -0.4}, // a negative multiple gets one division below it
                      Scale{50, 0, 20, -20},       // r = 10 exactly: decade 1, m = 1, step 2
                      Scale{10, 0, 5, -5},         // m = 2 is not below the threshold 2
                      Scale{1000, -1000, 500, -1500}, // -1500 + 5 * 500 equals the maximum: ends
                      Scale{0.03, 0.01, 0.005, 0.01}, // decade -2
                      Scale{3.7, 3.7, 1, 1},          // zero span: trunc(3.7) - 2
                      Scale{-3.7, -3.7, 1, -5},       // zero span: truncation toward zero
                      Scale{0, 12, 5, 5},             // inverted range: decade 0, m = 2.4
                      Scale{-30, 30, 12, 12},         // inverted, m = 12 below no threshold: s = m
                      Scale{NAN, 2.5, 1, 0}, // not a number: zero-span rule, offset trunc(2.5) - 2
                      Scale{4, NAN, 1, -2},  // a minimum that is not a number truncates to 0
                      // m exactly 1 in the small table (r the double nearest 1e-6, below 1e-6):
                      // pass 0 keeps s = m and falls short, pass 1 takes its largest candidate, 2.
                      Scale{5.5e-6, 0.5e-6, 2e-6, 0},
                      // Quotients beyond 32 bits saturate; the passes still end after pass 1.
                      Scale{1e15 + 5, 1e15, 5, 10737418235.0},
                      // Decades far from 1, exact against the real powers of ten.
                      Scale{5e22, 0, 2e22, -2e22}, Scale{5e-300, 0, 2e-300, 0}));

TEST_F(VertScaleTest, DelayGraphRangeCoversTheMeasuredDelays) {
    cdCoef.delayMin = -3;
    cdCoef.delayMax = 8;
    double division, offset;
    sim().graph = CD_GRAPH_DELAY;
    propose(2, 1, division, offset);
    EXPECT_BITS(5.0, division);
    EXPECT_BITS(-5.0, offset);
    sim().graph = CD_GRAPH_DISPERSION;
    propose(2, 1, division, offset);
    EXPECT_BITS(0.5, division);
    EXPECT_BITS(1.0, offset);
    EXPECT_EQ((std::vector<std::string>{"dg_cdMaxMin(ptr, ptr, 0)", "dg_cdSelectGraph(0, 0)",
                                        "dg_cdMaxMin(ptr, ptr, 0)", "dg_cdSelectGraph(0, 0)"}),
              calls());
}

TEST_F(VertScaleTest, DelayGraphWideningNeverNarrows) {
    cdCoef.delayMin = 4;
    cdCoef.delayMax = 6;
    sim().graph = CD_GRAPH_DELAY;
    double division, offset;
    propose(12, 0, division, offset);
    EXPECT_BITS(5.0, division);
    EXPECT_BITS(-5.0, offset);
}

} // namespace
