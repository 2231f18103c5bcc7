// The approximation kinds the library fits and evaluates.
#ifndef DAR_DISPERSION_APPROXIMATION_H
#define DAR_DISPERSION_APPROXIMATION_H

#include "dar4410.h"

namespace dar {

// APROX_SELLMEIER3, APROX_QUADRATIC or APROX_SELLMEIER5; any other number is refused.
inline bool isKnownApproximation(int kind) {
    return kind == APROX_SELLMEIER3 || kind == APROX_QUADRATIC || kind == APROX_SELLMEIER5;
}

} // namespace dar

#endif
