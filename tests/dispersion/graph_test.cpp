// Dispersion graphs: point counts over both axes, the elements written and no others,
// the values against the point evaluation, the refusals, and what is published.
#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "sim_fixture.h"

#include <cmath>
#include <vector>

using dar::cdCoef;

namespace {

constexpr double kGuard = -12345.678;
constexpr int kGuardLength = 32;

class GraphTest : public SimTest {
  protected:
    void bind(int16_t kind, double scale, int capacity = 2300) {
        pos_.axisKind = kind;
        pos_.scale = scale;
        buffer_.assign(capacity + kGuardLength, kGuard);
        a_SetCdGraphDataPos(buffer_.data(), &pos_);
    }
    // Elements from `from` on still hold the guard value.
    void expectUntouchedFrom(size_t from) {
        for (size_t i = from; i < buffer_.size(); ++i) {
            ASSERT_BITS(kGuard, buffer_[i]) << "element " << i;
        }
    }
    CdGraphPos pos_ = {};
    std::vector<double> buffer_;
};

TEST_F(GraphTest, PointCountsFollowTheAxisAndScale) {
    struct Case {
        int16_t axis;
        double scale;
        int count;
        double first, last; // wavelengths of the first and last positions
    } cases[] = {
        {AXIS_WAVELENGTH, 50.0, 451, 1250.0, 1700.0},
        {AXIS_WAVELENGTH, 40.0, 563, 1250.0, 1699.6},
        {AXIS_WAVELENGTH, 10.0, 2251, 1250.0, 1700.0},
        {AXIS_FREQUENCY, 10.0, 301, 1249.0, 1666.0},
        {AXIS_FREQUENCY, 5.0, 601, 1249.0, 1666.0},
        {AXIS_WAVELENGTH, 7.0, 3215, 1250.0, 1699.96},
        {AXIS_WAVELENGTH, 1000.0, 23, 1250.0, 1690.0},
    };
    // Delay = wavelength: the graph shows the wavelength of each position.
    cdCoef = {0, 1, 0, 0, 0, 0, 0};
    sim().aprox = APROX_QUADRATIC;
    sim().graph = CD_GRAPH_DELAY;
    for (const Case &c : cases) {
        bind(c.axis, c.scale, 3300);
        sim().cdMaxMinStored = 0;
        ASSERT_EQ(DAR_OK, a_CDMakeGraph()) << c.scale;
        EXPECT_BITS(c.first, buffer_[0]);
        EXPECT_BITS(c.last, buffer_[c.count - 1]) << c.scale;
        expectUntouchedFrom(c.count);
        EXPECT_EQ(1, sim().cdMaxMinStored);
        EXPECT_BITS(c.last, sim().cdMax);
        EXPECT_BITS(c.first, sim().cdMin);
    }
}

TEST_F(GraphTest, ValuesMatchThePointEvaluation) {
    // The same terms as a_CDCalcLevel, except the five-term delay and slope, which sum in
    // their own order (checked below).
    const dar::CdCoefficients fits[3] = {
        {0.01100041653, -37871.52929, 3.259519346e+10, 0, 0, 0, 0},
        {0.03179052042, -82.11477559, 53013.78169, 0, 0, 0, 0},
        {3.286771396e-09, -0.01829419739, 59303.60106, -1.094962317e+11, 7.720847443e+16, 0, 0}};
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        for (int selection : {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE}) {
            if (kind == APROX_SELLMEIER5 && selection != CD_GRAPH_DISPERSION) continue;
            cdCoef = fits[kind];
            sim().aprox = kind;
            sim().graph = selection;
            bind(AXIS_WAVELENGTH, 50.0);
            ASSERT_EQ(DAR_OK, a_CDMakeGraph());
            for (int16_t p = 0; p < 451; ++p) {
                double level[3];
                ASSERT_EQ(DAR_OK,
                          a_CDCalcLevel(a_PositionToWlen(p), &level[0], &level[1], &level[2]));
                ASSERT_BITS(level[selection - 1], buffer_[p])
                    << kind << "/" << selection << " at " << p;
            }
        }
    }
}

TEST_F(GraphTest, FiveTermDelayAndSlopeSumInTheGraphsOrder) {
    cdCoef = {
        3.286771396e-09, -0.01829419739, 59303.60106, -1.094962317e+11, 7.720847443e+16, 0, 0};
    sim().aprox = APROX_SELLMEIER5;
    bind(AXIS_WAVELENGTH, 50.0);
    // At 1250 nm: K4 l^-4 + K3 l^-2 + K1 l^2 + K0 l^4 + K2, and 20 K4 l^-6 + 6 K3 l^-4 +
    // 12 K0 l^2 + 2 K1; the point evaluation gives 0x1.2243c3b7ca600p+8 and
    // 0x1.492fa3b2f4545p-3.
    sim().graph = CD_GRAPH_DELAY;
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    EXPECT_BITS(0x1.2243c3b7ca580p+8, buffer_[0]);
    sim().graph = CD_GRAPH_SLOPE;
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    EXPECT_BITS(0x1.492fa3b2f4546p-3, buffer_[0]);
}

TEST_F(GraphTest, BeforeAnyFitEveryGraphIsZero) {
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        for (int selection : {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE}) {
            sim().aprox = kind;
            sim().graph = selection;
            sim().cdMax = sim().cdMin = 9.0;
            bind(AXIS_FREQUENCY, 10.0);
            ASSERT_EQ(DAR_OK, a_CDMakeGraph());
            for (int p = 0; p < 301; ++p)
                ASSERT_BITS(0.0, buffer_[p]);
            expectUntouchedFrom(301);
            EXPECT_BITS(0.0, sim().cdMax);
            EXPECT_BITS(0.0, sim().cdMin);
        }
    }
}

TEST_F(GraphTest, CallSequence) {
    sim().aprox = APROX_SELLMEIER3;
    sim().graph = CD_GRAPH_SLOPE;
    bind(AXIS_WAVELENGTH, 50.0);
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    EXPECT_EQ((std::vector<std::string>{"dg_cdSelectAprox(0, 0)", "dg_cdSelectGraph(0, 0)",
                                        "dg_cdMaxMin(ptr, ptr, 1)"}),
              calls());
}

TEST_F(GraphTest, UnknownSelectionOrKindWritesAndPublishesNothing) {
    struct Case {
        int32_t kind, selection;
    } cases[] = {{APROX_QUADRATIC, 0}, {APROX_QUADRATIC, 4}, {APROX_SELLMEIER5, -1},
                 {3, CD_GRAPH_DELAY},  {-1, CD_GRAPH_SLOPE}, {0x7FFF, CD_GRAPH_DISPERSION}};
    for (const Case &c : cases) {
        sim().aprox = c.kind;
        sim().graph = c.selection;
        bind(AXIS_WAVELENGTH, 50.0);
        vsim_log_clear();
        EXPECT_EQ(DAR_FAIL, a_CDMakeGraph()) << c.kind << "/" << c.selection;
        expectUntouchedFrom(0);
        EXPECT_EQ(0, sim().cdMaxMinStored);
        // Both selections are read before either is judged.
        EXPECT_EQ((std::vector<std::string>{"dg_cdSelectAprox(0, 0)", "dg_cdSelectGraph(0, 0)"}),
                  calls());
    }
}

TEST_F(GraphTest, NoBindingOrUnusableScaleIsRefusedBeforeAnyCall) {
    sim().aprox = APROX_QUADRATIC;
    sim().graph = CD_GRAPH_DELAY;
    EXPECT_EQ(DAR_FAIL, a_CDMakeGraph()); // nothing bound yet
    // Scales that are not a finite positive number, or give more than 32767 points.
    for (double scale : {0.0, -0.0, -50.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 0.5, 1e-300}) {
        bind(AXIS_WAVELENGTH, scale);
        EXPECT_EQ(DAR_FAIL, a_CDMakeGraph()) << scale;
        expectUntouchedFrom(0);
    }
    double buffer[1];
    a_SetCdGraphDataPos(buffer, nullptr);
    EXPECT_EQ(DAR_FAIL, a_CDMakeGraph());
    a_SetCdGraphDataPos(nullptr, &pos_);
    EXPECT_EQ(DAR_FAIL, a_CDMakeGraph());
    EXPECT_EQ(0, vsim_log_count());
    EXPECT_EQ(0, sim().cdMaxMinStored);
}

TEST_F(GraphTest, LargestScalesStillFill) {
    // 0.69 nm per division: trunc((450 / 0.69) * 50) + 1 = 32609 points.
    cdCoef = {0, 1, 0, 0, 0, 0, 0};
    sim().aprox = APROX_QUADRATIC;
    sim().graph = CD_GRAPH_DELAY;
    bind(AXIS_WAVELENGTH, 0.69, 32700);
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    expectUntouchedFrom(32609);
    EXPECT_LE(buffer_[32608], 1700.0);
    EXPECT_GT(buffer_[32608], 1699.98);
}

TEST_F(GraphTest, WholeNanometreWavelengthsOnAFrequencyAxis) {
    // Positions 0.1 THz apart can round to the same whole nanometre; 0.2 THz apart never do
    // between 180 and 240 THz.
    cdCoef = {0, 1, 0, 0, 0, 0, 0};
    sim().aprox = APROX_QUADRATIC;
    sim().graph = CD_GRAPH_DELAY;
    auto equalNeighbours = [this](int count) {
        int equal = 0;
        for (int p = 0; p + 1 < count; ++p)
            equal += buffer_[p] == buffer_[p + 1];
        return equal;
    };
    bind(AXIS_FREQUENCY, 5.0);
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    EXPECT_GT(equalNeighbours(601), 0);
    EXPECT_BITS(std::round(buffer_[123]), buffer_[123]);
    bind(AXIS_FREQUENCY, 10.0);
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    EXPECT_EQ(0, equalNeighbours(301));
}

} // namespace
