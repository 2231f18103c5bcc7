#include "dispersion/scan_max_min.h"

#include "simd/graph_kernels.h"
#include "simd/simd_path.h"

namespace dar {

void scanMaxMin(const double *values, double *maximum, double *minimum, int16_t count) {
    if (count > 1) {
        const SimdPath path = simdPath();
        if (path == kSimdAvx2 && scanMaxMinAvx2(values, count, maximum, minimum)) return;
        if (path == kSimdSse2 && scanMaxMinSse2(values, count, maximum, minimum)) return;
    }
    // The sequential scan: the scalar path, and every case whose answer is its order's.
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
