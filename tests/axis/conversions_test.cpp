// Graph axis: binding, position conversions on both axis kinds, the unit conversions with
// their decimal rounding, and the answers with nothing bound or a degenerate scale.
#include "dar4410.h"
#include "sim_fixture.h"

#include <climits>
#include <cmath>

namespace {

class AxisTest : public SimTest {
  protected:
    void bind(int16_t kind, double scale) {
        pos_.axisKind = kind;
        pos_.scale = scale;
        a_SetCdGraphDataPos(graph_, &pos_);
    }
    CdGraphPos pos_ = {};
    double graph_[4] = {};
};

TEST_F(AxisTest, UnitConversionsRoundToTheAskedDigits) {
    struct Case {
        bool toFrequency;
        double value;
        int16_t digits;
        double expected;
    } cases[] = {
        {true, 1550.0, 3, 193.414},
        {true, 1550.0, 0, 193.0},
        {true, 1550.0, -1, 190.0},
        {false, 193.1, 2, 1552.52},
        {false, 193.1, 0, 1553.0},
        {false, 240.0, 0, 1249.0},
        {false, 180.0, 0, 1666.0},
        {false, 193.1, -2, 1600.0},
        {true, 1310.0, 1, 228.8},
        // Scaled values beyond 32 bits are still rounded, not wrapped.
        {true, 1550.0, 7, 193.414489},
        {false, 193.1, 9, 1552.52438115},
        {true, -1550.0, 8, -193.41448902},
        // A value that rounds to zero from below gives the integer 0's +0.0, not -0.0.
        {true, -3000.0, -2, 0.0},    // -0.9993 + 0.5 truncates to 0
        {false, -3e5, 0, 0.0},       // -0.9993 + 0.5
        {true, -1e9, 3, 0.0},        // -0.2998 + 0.5 is positive: +0.0 either way
        {true, -299792.458, 0, 0.0}, // x * P + 0.5 exactly -0.5
    };
    for (const Case &c : cases) {
        const double got =
            c.toFrequency ? a_WlenToFreq(c.value, c.digits) : a_FreqToWlen(c.value, c.digits);
        EXPECT_BITS(c.expected, got) << c.value << " digits " << c.digits;
    }
}

TEST_F(AxisTest, UnitConversionsPassNaNAndDivideByZeroIntoInfinity) {
    EXPECT_TRUE(std::isnan(a_WlenToFreq(std::nan(""), 3)));
    EXPECT_TRUE(std::isnan(a_FreqToWlen(std::nan(""), 0)));
    EXPECT_EQ(INFINITY, a_WlenToFreq(0.0, 0));
    EXPECT_EQ(INFINITY, a_FreqToWlen(0.0, 2));
    // Needs no binding and makes no data-library call.
    EXPECT_EQ(0, vsim_log_count());
}

TEST_F(AxisTest, WavelengthAxisPositions) {
    bind(AXIS_WAVELENGTH, 50.0);
    EXPECT_EQ(300, a_WlenToPosition(1550.0));
    EXPECT_EQ(0, a_WlenToPosition(1250.9));
    EXPECT_EQ(0, a_WlenToPosition(1249.5)); // -0.5 truncates toward zero
    EXPECT_EQ(-50, a_WlenToPosition(1200.0));
    EXPECT_BITS(1550.0, a_PositionToWlen(300));
    EXPECT_BITS(1240.0, a_PositionToWlen(-10));
    // Cross-axis: the position's wavelength converted and rounded to whole THz.
    EXPECT_BITS(193.0, a_PositionToFreq(300));
    EXPECT_BITS(240.0, a_PositionToFreq(0));
    EXPECT_BITS(176.0, a_PositionToFreq(450));
    bind(AXIS_WAVELENGTH, 20000.0);
    EXPECT_BITS(0.0, a_PositionToFreq(-1000)); // -0.7518 THz rounds to +0.0
    bind(AXIS_WAVELENGTH, 40.0);
    EXPECT_EQ(375, a_WlenToPosition(1550.0));
    // (p * s) * 0.02, not (p * s) / 50, which gives 1378.6399999999999.
    bind(AXIS_WAVELENGTH, 3.0);
    EXPECT_BITS(1378.64, a_PositionToWlen(2144));
    EXPECT_EQ(0, vsim_log_count());
}

TEST_F(AxisTest, FrequencyAxisPositions) {
    bind(AXIS_FREQUENCY, 10.0);
    EXPECT_BITS(180.0, a_PositionToFreq(300));
    EXPECT_BITS(193.4, a_PositionToFreq(233)); // unrounded on its own axis
    EXPECT_EQ(0, a_FreqToPosition(240.0));
    EXPECT_EQ(300, a_FreqToPosition(180.0));
    // (240 - 193.4) / 10 * 50 lies just below 233: the quotient first, then truncation.
    EXPECT_EQ(232, a_FreqToPosition(193.4));
    // Cross-axis: whole nanometres.
    EXPECT_BITS(1249.0, a_PositionToWlen(0));
    EXPECT_BITS(1666.0, a_PositionToWlen(300));
    bind(AXIS_FREQUENCY, 20012.0);
    EXPECT_BITS(0.0, a_PositionToWlen(1000)); // -0.7495 nm rounds to +0.0
    bind(AXIS_FREQUENCY, 10.0);
    // The wavelength conversion keeps its own origin under the frequency scale.
    EXPECT_EQ(1500, a_WlenToPosition(1550.0));
    bind(AXIS_FREQUENCY, 2.0);
    EXPECT_BITS(223.92, a_PositionToFreq(402)); // / 50 would give 223.92000000000002
    // Any non-zero kind is a frequency axis.
    bind(-3, 10.0);
    EXPECT_BITS(180.0, a_PositionToFreq(300));
}

TEST_F(AxisTest, RecordIsReadAfreshAtEveryCall) {
    bind(AXIS_WAVELENGTH, 50.0);
    EXPECT_BITS(1550.0, a_PositionToWlen(300));
    pos_.scale = 40.0;
    EXPECT_BITS(1490.0, a_PositionToWlen(300));
    pos_.axisKind = AXIS_FREQUENCY;
    pos_.scale = 10.0;
    EXPECT_BITS(1666.0, a_PositionToWlen(300));
    EXPECT_EQ(300, a_FreqToPosition(180.0));
}

TEST_F(AxisTest, NothingBoundBehavesAsAScaleThatIsNotANumber) {
    auto expectNaNAxis = [] {
        EXPECT_TRUE(std::isnan(a_PositionToWlen(10)));
        EXPECT_TRUE(std::isnan(a_PositionToFreq(10)));
        EXPECT_EQ(0, a_WlenToPosition(1550.0));
        EXPECT_EQ(0, a_FreqToPosition(180.0));
    };
    expectNaNAxis(); // before any binding
    bind(AXIS_WAVELENGTH, 50.0);
    a_SetCdGraphDataPos(nullptr, nullptr);
    expectNaNAxis();
}

TEST_F(AxisTest, DegenerateScalesGiveDefinedPositions) {
    bind(AXIS_WAVELENGTH, 0.0);
    EXPECT_EQ(INT32_MAX, a_WlenToPosition(1300.0)); // +inf
    EXPECT_EQ(INT32_MIN, a_WlenToPosition(1200.0)); // -inf
    EXPECT_EQ(0, a_WlenToPosition(1250.0));         // 0 / 0
    EXPECT_BITS(1250.0, a_PositionToWlen(7));
    bind(AXIS_WAVELENGTH, 1e-9);
    EXPECT_EQ(INT32_MAX, a_WlenToPosition(1700.0)); // beyond 32 bits saturates
    bind(AXIS_FREQUENCY, std::nan(""));
    EXPECT_EQ(0, a_FreqToPosition(200.0));
    EXPECT_TRUE(std::isnan(a_PositionToFreq(1)));
}

} // namespace
