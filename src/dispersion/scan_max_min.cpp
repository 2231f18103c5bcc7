#include "dispersion/scan_max_min.h"

namespace dar {

void scanMaxMin(const double *values, double *maximum, double *minimum, int16_t count) {
    double hi = values[0];
    double lo = values[0];
    for (int16_t i = 1; i < count; ++i) {
        if (values[i] > hi) hi = values[i];
        if (values[i] < lo) lo = values[i];
    }
    *maximum = hi;
    *minimum = lo;
}

} // namespace dar
