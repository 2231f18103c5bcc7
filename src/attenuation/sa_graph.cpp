// Spectral attenuation graph: the attenuation at each output wavelength from the four
// measured attenuations and their weights, drawn over the data library's 451-point graph.
#include "attenuation/sa_graph.h"

#include "attenuation/sa_record.h"
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/scan_max_min.h"
#include "simd/graph_kernels.h"
#include "simd/simd_path.h"

#include <cstdlib>

namespace dar {

int32_t interpolateSaGraph(double *graph, int32_t count, const void *wavelengths,
                           const double *values) {
    // All positions first, so that a wavelength outside the graph leaves it as it was
    // instead of half redrawn.
    int16_t position[kSaMaxWavelengths];
    for (int32_t j = 0; j < count; ++j) {
        const int16_t p =
            low16(dg_WavelenToPosition(static_cast<double>(saWavelength(wavelengths, j))));
        if (p < 0 || p > kSaLastPosition) return DAR_FAIL;
        position[j] = p;
    }
    const SimdPath path = simdPath();
    int32_t q = 0;
    for (int32_t j = 0; j <= count; ++j) {
        const bool last = j == count;
        const int32_t p = last ? kSaLastPosition : position[j];
        const double end = last ? values[count - 1] : values[j];
        const int32_t span = p - q;
        if (span != 0) {
            const double start = j == 0 ? values[0] : values[j - 1];
            const double rise = end - start;
            const double run = static_cast<double>(span);
            if (path == kSimdAvx2) {
                segmentAvx2(graph + q, span, rise, run, start);
            } else if (path == kSimdSse2) {
                segmentSse2(graph + q, span, rise, run, start);
            } else {
                for (int32_t k = 0; k <= span; ++k) {
                    graph[q + k] = ((static_cast<double>(k) * rise) / run) + start;
                }
            }
        }
        q = p;
    }
    return DAR_OK;
}

} // namespace dar

extern "C" DAR_API int32_t DAR_CALL a_SAMakeGraph(void) {
    using namespace dar;
    double attenuation[4];
    dg_saGetSpectralAtt(attenuation);
    const void *record = dg_saMatrixData();
    const int16_t n = saWavelengthCount(record);
    // The record has room for 100 output wavelengths; a larger count would read past it.
    if (n < 1 || n > kSaMaxWavelengths) return DAR_FAIL;
    double *values = static_cast<double *>(std::malloc(sizeof(double) * static_cast<size_t>(n)));
    if (values == nullptr) return DAR_FAIL;
    for (int32_t i = 0; i < n; ++i) {
        // Summed from 0.0 in the order of the measured wavelengths, weight times attenuation.
        double v = 0.0;
        for (int k = 0; k < 4; ++k)
            v = v + saWeight(record, k, i) * attenuation[k];
        values[i] = v;
    }
    double *graph = nullptr;
    dg_saGraphData(&graph);
    const int32_t status = interpolateSaGraph(
        graph, n, static_cast<const unsigned char *>(record) + kSaWavelengthsOffset, values);
    std::free(values);
    if (status < 0) return status;
    double maximum, minimum;
    scanMaxMin(graph, &maximum, &minimum, kSaLastPosition + 1);
    dg_saMaxMin(&maximum, &minimum, 1);
    return DAR_OK;
}
