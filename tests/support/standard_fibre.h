// The stand-in set to a measurement of a standard single-mode fibre of 25 km (zero
// dispersion near 1312 nm, slope near 0.088 ps/(nm^2 km)) at 1310, 1490, 1550 and
// 1625 nm, every wavelength taking part, reference 0, length factor 2.5e6 (25 km in cm).
#ifndef DAR_TESTS_STANDARD_FIBRE_H
#define DAR_TESTS_STANDARD_FIBRE_H

#include "vudu4410_sim.h"

inline void setStandardFibre(VsimState &s) {
    const int32_t wavelengths[4] = {1310000, 1490000, 1550000, 1625000};
    const int32_t markers[4] = {1000000, 1000616, 1001061, 1001759};
    for (int n = 0; n < 4; ++n) {
        s.wavelength[n] = wavelengths[n];
        s.marker[n] = markers[n];
        s.mark[n] = 1;
    }
    s.wavelenNo = 0;
    s.lengthFactor = 2.5e6;
}

#endif
