// The fit through the shared library's export, answered by the stand-in data library
// that the loader resolved by name.
#include "dar4410.h"
#include "sim_fixture.h"
#include "standard_fibre.h"

namespace {

using FitInterfaceTest = SimTest;

TEST_F(FitInterfaceTest, FitsThroughTheExportAndPublishesTheDelays) {
    setStandardFibre(sim());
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
