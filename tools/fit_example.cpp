// Fits a bundled example measurement (standard single-mode fibre, 25 km, measured at
// 1310, 1490, 1550 and 1625 nm) through the stand-in data library and prints the
// coefficients of each approximation.
#include "dar4410.h"
#include "vudu4410_sim.h"

#include <cstdio>

int main() {
    static const int32_t wavelengths[4] = {1310000, 1490000, 1550000, 1625000};
    static const int32_t markers[4] = {1000000, 1000616, 1001061, 1001759};
    static const char *const names[3] = {"three-term Sellmeier", "quadratic",
                                         "five-term Sellmeier"};
    VsimState *sim = vsim_state();
    for (int n = 0; n < 4; ++n) {
        sim->wavelength[n] = wavelengths[n];
        sim->marker[n] = markers[n];
        sim->mark[n] = 1;
    }
    sim->wavelenNo = 0;
    sim->lengthFactor = 2.5e6; // 25 km
    int status = 0;
    for (int kind = APROX_SELLMEIER3; kind <= APROX_SELLMEIER5; ++kind) {
        sim->aprox = kind;
        if (a_CDCalcCoef() != 0) {
            std::printf("%s: fit failed\n", names[kind]);
            status = 1;
            continue;
        }
        double coef[5];
        a_CDGetCoef(coef);
        std::printf("%s:", names[kind]);
        for (double c : coef)
            std::printf(" %.10g", c);
        std::printf("\n");
    }
    return status;
}
