#include "measurement.h"

#include "dar4410.h"
#include "vudu4410_sim.h"

#include <cmath>

namespace measurement {

int fit(Fibre fibre, int kind) {
    static const int32_t wavelengths[4] = {1310000, 1490000, 1550000, 1625000};
    static const int32_t singleMode[4] = {1000000, 1000616, 1001061, 1001759};
    VsimState &s = *vsim_state();
    for (int n = 0; n < 4; ++n) {
        s.wavelength[n] = wavelengths[n];
        s.mark[n] = 1;
        switch (fibre) {
        case SingleMode:
            s.marker[n] = singleMode[n];
            break;
        case LateZero: {
            // Relative delay 0.01 * (l - 1650)^2; one marker step is about 2 units of it.
            const double offset = wavelengths[n] * 0.001 - 1650.0;
            s.marker[n] = 1000000 + static_cast<int32_t>(std::lround(0.005 * offset * offset));
            break;
        }
        case Flat:
            s.marker[n] = 1000000;
            break;
        }
    }
    s.wavelenNo = 0;
    s.lengthFactor = 2.5e6;
    s.aprox = kind;
    return a_CDCalcCoef();
}

floors::Coefficients stored() {
    VsimState &s = *vsim_state();
    const int32_t kind = s.aprox;
    s.aprox = APROX_QUADRATIC; // reported in stored order
    double c[5];
    a_CDGetCoef(c);
    s.aprox = kind;
    return floors::Coefficients{c[0], c[1], c[2], c[3], c[4]};
}

void setAttenuation(int count) {
    VsimState &s = *vsim_state();
    s.attenuation[0] = 0.35;
    s.attenuation[1] = 0.25;
    s.attenuation[2] = 0.21;
    s.attenuation[3] = 0.23;
    vsim_sa_set_count(static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i) {
        vsim_sa_set_wavelength(i, 1200 + (450 * i) / (count > 1 ? count - 1 : 1));
        for (int k = 0; k < 4; ++k)
            vsim_sa_set_weight(k, i, 0.1 + 0.05 * k + 0.001 * i);
    }
}

} // namespace measurement
