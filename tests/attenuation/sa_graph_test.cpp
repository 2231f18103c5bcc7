// Spectral attenuation: the weighted sums, the segments over the 451 positions (equal,
// falling and edge positions), the refusals that leave the graph as it was, the call
// sequence, and single levels.
#include "dar4410.h"
#include "sim_fixture.h"

#include <cmath>

namespace {

constexpr double kOld = -77.0;

class SaTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        for (double &g : sim().saGraph)
            g = kOld;
        // Default mapping: position = wavelength - 1200 nm.
    }
    // Output wavelength i at a graph position (default mapping), with attenuation `value`:
    // measured attenuation i % 4 is set to it and carries weight 1.
    void output(int i, int position, double weight0, double weight1 = 0.0, double weight2 = 0.0,
                double weight3 = 0.0) {
        vsim_sa_set_wavelength(i, 1200 + position);
        vsim_sa_set_weight(0, i, weight0);
        vsim_sa_set_weight(1, i, weight1);
        vsim_sa_set_weight(2, i, weight2);
        vsim_sa_set_weight(3, i, weight3);
    }
    // Attenuations (1, 0, 0, 0): each output's value is its first weight.
    void outputs(std::initializer_list<std::pair<int, double>> points) {
        sim().attenuation[0] = 1.0;
        int i = 0;
        for (const auto &pt : points)
            output(i++, pt.first, pt.second);
        vsim_sa_set_count(static_cast<int16_t>(points.size()));
    }
    const double *graph() { return sim().saGraph; }
};

TEST_F(SaTest, AttenuationIsTheWeightedSumInMeasuredOrder) {
    const double A[4] = {1, 2, 3, 4};
    for (int k = 0; k < 4; ++k)
        sim().attenuation[k] = A[k];
    output(0, 200, 0.5, 0.25, 0.0, 0.0);
    vsim_sa_set_count(1);
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    for (int p = 0; p <= 450; ++p)
        ASSERT_BITS(1.0, graph()[p]) << p;
    EXPECT_BITS(1.0, sim().saMax);
    EXPECT_BITS(1.0, sim().saMin);
    // (((0 + 0.1 * 0.7) + 0.2 * 0.3) + 0.3 * 0.9) + 0.4 * 1.1, not another order.
    const double B[4] = {0.7, 0.3, 0.9, 1.1};
    for (int k = 0; k < 4; ++k)
        sim().attenuation[k] = B[k];
    output(0, 200, 0.1, 0.2, 0.3, 0.4);
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_BITS((((0.0 + 0.1 * 0.7) + 0.2 * 0.3) + 0.3 * 0.9) + 0.4 * 1.1, graph()[0]);
}

TEST_F(SaTest, LineBetweenTwoOutputsWithFlatRunsToBothEnds) {
    outputs({{100, 4.0}, {300, 2.0}});
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    for (int p = 0; p <= 100; ++p)
        ASSERT_BITS(4.0, graph()[p]) << p;
    EXPECT_BITS(3.5, graph()[150]);
    EXPECT_BITS(3.0, graph()[200]);
    EXPECT_BITS(((199.0 * -2.0) / 200.0) + 4.0, graph()[299]);
    for (int p = 300; p <= 450; ++p)
        ASSERT_BITS(2.0, graph()[p]) << p;
    EXPECT_BITS(4.0, sim().saMax);
    EXPECT_BITS(2.0, sim().saMin);
    EXPECT_EQ(1, sim().saMaxMinStored);
}

TEST_F(SaTest, OutputsAtTheGraphsEnds) {
    // At position 0 the first flat run writes nothing; the line starts at 0.
    outputs({{0, 1.0}, {100, 3.0}});
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_BITS(1.0, graph()[0]);
    EXPECT_BITS(2.0, graph()[50]);
    // At 450 the last flat run writes nothing: 450 keeps the line's own end value,
    // ((350 * (0.9 - 0.3)) / 350) + 0.3, which is not 0.9 itself.
    outputs({{100, 0.3}, {450, 0.9}});
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_BITS(0.9000000000000001, graph()[450]);
    EXPECT_BITS(0.9000000000000001, sim().saMax);
}

TEST_F(SaTest, FallingAndEqualPositions) {
    // Falling: the second segment writes nothing, the last run overwrites from 100 on.
    outputs({{300, 5.0}, {100, 7.0}});
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    for (int p = 0; p <= 99; ++p)
        ASSERT_BITS(5.0, graph()[p]) << p;
    for (int p = 100; p <= 450; ++p)
        ASSERT_BITS(7.0, graph()[p]) << p;
    // Equal: the later output's value starts the next segment.
    outputs({{100, 1.0}, {200, 2.0}, {200, 6.0}, {300, 4.0}});
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_BITS(1.5, graph()[150]);
    EXPECT_BITS(6.0, graph()[200]);
    EXPECT_BITS(5.0, graph()[250]);
    EXPECT_BITS(4.0, graph()[450]);
}

TEST_F(SaTest, CallSequenceAndPositionsFromTheLow16Bits) {
    outputs({{100, 4.0}, {300, 2.0}});
    sim().saStartNm = 1200.0 - 65536.0; // positions 65636 and 65836: low bits 100 and 300
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_EQ((std::vector<std::string>{"dg_saGetSpectralAtt(ptr)", "dg_saMatrixData()",
                                        "dg_saGraphData(ptr)", "dg_WavelenToPosition(1300)",
                                        "dg_WavelenToPosition(1500)", "dg_saMaxMin(ptr, ptr, 1)"}),
              calls());
    EXPECT_BITS(3.5, graph()[150]);
}

TEST_F(SaTest, OutputOutsideTheGraphLeavesItAsItWas) {
    sim().saMax = 11.0;
    sim().saMin = -11.0;
    outputs({{100, 1.0}, {200, 2.0}, {451, 3.0}, {300, 4.0}, {400, 5.0}});
    EXPECT_EQ(DAR_FAIL, a_SAMakeGraph());
    for (int p = 0; p <= 450; ++p)
        ASSERT_BITS(kOld, graph()[p]) << p;
    EXPECT_EQ(0, sim().saMaxMinStored);
    EXPECT_BITS(11.0, sim().saMax);
    // The wavelengths after the one outside are never converted.
    EXPECT_EQ(3, callsTo("dg_WavelenToPosition"));
    outputs({{-1, 1.0}});
    EXPECT_EQ(DAR_FAIL, a_SAMakeGraph());
    for (int p = 0; p <= 450; ++p)
        ASSERT_BITS(kOld, graph()[p]) << p;
}

TEST_F(SaTest, CountOutsideOneTo100IsRefusedBeforeAnything) {
    for (int16_t count : {0, -1, -32768, 101, 32767}) {
        vsim_log_clear();
        sim().attenuation[0] = 1.0;
        output(0, 100, 1.0);
        vsim_sa_set_count(count);
        EXPECT_EQ(DAR_FAIL, a_SAMakeGraph()) << count;
        EXPECT_EQ((std::vector<std::string>{"dg_saGetSpectralAtt(ptr)", "dg_saMatrixData()"}),
                  calls());
        EXPECT_BITS(kOld, graph()[0]);
    }
    EXPECT_EQ(0, sim().saMaxMinStored);
}

TEST_F(SaTest, AHundredOutputs) {
    sim().attenuation[0] = 1.0;
    for (int i = 0; i < 100; ++i)
        output(i, 10 + 4 * i, i);
    vsim_sa_set_count(100);
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_BITS(0.0, graph()[0]);
    EXPECT_BITS(0.5, graph()[12]);
    EXPECT_BITS(99.0, graph()[450]);
    EXPECT_BITS(99.0, sim().saMax);
    EXPECT_BITS(0.0, sim().saMin);
}

TEST_F(SaTest, LevelIsTheElementAtTheWavelengthsPosition) {
    for (int p = 0; p <= 450; ++p)
        sim().saGraph[p] = p * 0.5;
    const double payloadNaN = -std::nan("0x5");
    sim().saGraph[17] = payloadNaN;
    struct Case {
        double wavelength;
        int32_t result;
        double level;
    } cases[] = {{1650.0, DAR_OK, 225.0},      {1200.0, DAR_OK, 0.0},  {1300.4, DAR_OK, 50.0},
                 {1217.0, DAR_OK, payloadNaN}, {1199.0, DAR_FAIL, -3}, {1651.0, DAR_FAIL, -3}};
    for (const Case &c : cases) {
        vsim_log_clear();
        double level = -3.0;
        EXPECT_EQ(c.result, a_SACalcLevel(c.wavelength, &level)) << c.wavelength;
        EXPECT_BITS(c.level, level); // copied bit for bit
        EXPECT_EQ(c.result == DAR_OK ? 1 : 0, callsTo("dg_saGraphData"));
        EXPECT_EQ(1, callsTo("dg_WavelenToPosition"));
    }
}

} // namespace
