// A whole analysis through the exported interface only, in the application's order:
// every export is reached through the shared library (or DLL) with its own argument
// layout, and the results hang together.
#include "crt_pow.h"
#include "dar4410.h"
#include "sim_fixture.h"
#include "standard_fibre.h"

#include <cmath>
#include <vector>

namespace {

class AnalysisInterfaceTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        setStandardFibre(sim());
        sim().aprox = APROX_SELLMEIER3;
        sim().graph = CD_GRAPH_DISPERSION;
    }
};

TEST_F(AnalysisInterfaceTest, DispersionMeasurement) {
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());

    std::vector<double> graph(451 + 8, -1.0);
    CdGraphPos pos = {};
    pos.axisKind = AXIS_WAVELENGTH;
    pos.scale = 50.0;
    a_SetCdGraphDataPos(graph.data(), &pos);
    ASSERT_EQ(DAR_OK, a_CDMakeGraph());
    EXPECT_EQ(-1.0, graph[451]);
    EXPECT_BITS(graph[450], sim().cdMax); // dispersion rises with the wavelength
    EXPECT_BITS(graph[0], sim().cdMin);

    double division = 0, offset = 0;
    EXPECT_EQ(DAR_OK, a_CDGetVertScale(&division, &offset));
    EXPECT_LE(offset, sim().cdMin);
    EXPECT_GE(division * 5 + offset, sim().cdMax);

    double coef[5];
    EXPECT_EQ(APROX_SELLMEIER3, a_CDGetCoef(coef));
    double zero = 0;
    ASSERT_EQ(DAR_OK, a_CDGetZeroDispWavelen(&zero));
    EXPECT_BITS(crtPow(coef[2] / coef[1], 0.25), zero);
    EXPECT_NEAR(1312.0, zero, 0.5);

    double delay, dispersion, slope;
    ASSERT_EQ(DAR_OK, a_CDCalcLevel(zero, &delay, &dispersion, &slope));
    EXPECT_NEAR(0.0, dispersion, 1e-9);
    EXPECT_NEAR(0.088, slope, 0.001); // ps/(nm^2 km)
    ASSERT_EQ(DAR_OK, a_CDCalcLevel(1550.0, &delay, &dispersion, &slope));
    double total = 0;
    EXPECT_EQ(DAR_OK, a_CDGetTotalDispersion(1550.0, &total));
    EXPECT_BITS((dispersion * 2.5e6) * 0.00001, total);
    EXPECT_BITS(total, sim().totalDisp);

    // The conversions, with their 16-bit and double arguments.
    EXPECT_EQ(300, a_WlenToPosition(1550.0));
    EXPECT_EQ(15, a_FreqToPosition(225.0)); // from the 240 THz origin, under the scale 50
    EXPECT_BITS(1550.0, a_PositionToWlen(300));
    EXPECT_BITS(193.0, a_PositionToFreq(300));
    EXPECT_BITS(193.414, a_WlenToFreq(1550.0, 3));
    EXPECT_BITS(1552.52, a_FreqToWlen(193.1, 2));
}

TEST_F(AnalysisInterfaceTest, AttenuationMeasurement) {
    const double A[4] = {0.35, 0.31, 0.19, 0.21};
    for (int k = 0; k < 4; ++k)
        sim().attenuation[k] = A[k];
    vsim_sa_set_count(2);
    vsim_sa_set_wavelength(0, 1310);
    vsim_sa_set_wavelength(1, 1550);
    vsim_sa_set_weight(0, 0, 1.0);
    vsim_sa_set_weight(2, 1, 1.0);
    ASSERT_EQ(DAR_OK, a_SAMakeGraph());
    EXPECT_BITS(0.35, sim().saMax);
    EXPECT_BITS(0.19, sim().saMin);
    double level = 0;
    ASSERT_EQ(DAR_OK, a_SACalcLevel(1310.0, &level));
    EXPECT_BITS(0.35, level);
    ASSERT_EQ(DAR_OK, a_SACalcLevel(1600.0, &level));
    EXPECT_BITS(0.19, level);
    EXPECT_EQ(DAR_FAIL, a_SACalcLevel(1660.0, &level));
}

} // namespace
