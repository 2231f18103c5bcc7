#include "common/power.h"

#include <cmath>

namespace dar {

// Compiled with -fno-builtin-pow: this is a real call of the run-time's pow.
double runtimePow(double base, double exponent) {
    return std::pow(base, exponent);
}

} // namespace dar
