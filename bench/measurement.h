// Measurements that the benchmarks analyze, set in the stand-in data library.
#ifndef DAR_BENCH_MEASUREMENT_H
#define DAR_BENCH_MEASUREMENT_H

#include "floors.h"

namespace measurement {

enum Fibre {
    // Standard single-mode fibre, 25 km, measured at 1310, 1490, 1550 and 1625 nm.
    SingleMode,
    // The same wavelengths with delays on c * (l - 1650 nm)^2: zero dispersion late in
    // the search band.
    LateZero,
    // Equal markers: every relative delay 0, a flat curve with no zero dispersion.
    Flat,
};

// Sets the fibre's wavelengths, markers, marks and length factor, selects `kind` and
// fits; returns the fit's status.
int fit(Fibre fibre, int kind);

// The stored coefficients K0..K4 of the last fit.
floors::Coefficients stored();

// `count` output wavelengths spread over the attenuation graph (1200..1650 nm on the
// stand-in's default axis), each weighting the four measured attenuations.
void setAttenuation(int count);

} // namespace measurement

#endif
