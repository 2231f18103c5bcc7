// Attenuation at one wavelength: the graph's element at the wavelength's position, as the
// last graph left it.
#include "attenuation/sa_record.h"
#include "dar4410.h"
#include "datalib/datalib.h"

#include <cstring>

extern "C" DAR_API int32_t DAR_CALL a_SACalcLevel(double wavelength, double *level) {
    using namespace dar;
    const int16_t p = low16(dg_WavelenToPosition(wavelength));
    if (p < 0 || p > kSaLastPosition) return DAR_FAIL;
    double *graph = nullptr;
    dg_saGraphData(&graph);
    std::memcpy(level, graph + p, sizeof *level); // all 8 bytes, unchanged
    return DAR_OK;
}
