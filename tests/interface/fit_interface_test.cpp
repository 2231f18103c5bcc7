// The fit through the shared library's export, answered by the stand-in data library
// that the loader resolved by name.
#include "dar4410.h"
#include "sim_fixture.h"

namespace {

using FitInterfaceTest = SimTest;

TEST_F(FitInterfaceTest, FitsThroughTheExportAndPublishesTheDelays) {
    const int32_t wl[4] = {1310000, 1490000, 1550000, 1625000};
    const int32_t markers[4] = {1000000, 1000616, 1001061, 1001759};
    for (int n = 0; n < 4; ++n) {
        sim().wavelength[n] = wl[n];
        sim().marker[n] = markers[n];
        sim().mark[n] = 1;
    }
    sim().lengthFactor = 2.5e6;
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        sim().aprox = kind;
        sim().delaysStored = 0;
        EXPECT_EQ(DAR_OK, a_CDCalcCoef()) << kind;
        EXPECT_EQ(1, sim().delaysStored);
        // 616 markers of (300 * 0.33356409519815206) over the divisor 2.5e6 * 0.00002.
        EXPECT_BITS(((1000616.0 * 300.0) * 0.33356409519815206 -
                     (1000000.0 * 300.0) * 0.33356409519815206) /
                        (2.5e6 * 0.00002),
                    sim().delays[1]);
    }
    sim().aprox = 3;
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
}

} // namespace
