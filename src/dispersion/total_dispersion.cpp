// Total dispersion of the fibre at a wavelength: the fitted dispersion times the length
// factor of the reference wavelength's marker.
#include "dar4410.h"
#include "vudu4410.h"

extern "C" DAR_API int32_t DAR_CALL a_CDGetTotalDispersion(double wavelength, double *total) {
    const int32_t reference = dg_cdSelectWavelenNo(0, 0);
    const int32_t marker = d2_mark_ast(reference, 0, 0);
    const double lengthFactor = d_disior(reference, marker);
    double scratch, dispersion;
    // No dispersion where the curve cannot be evaluated: nothing to multiply or publish.
    if (a_CDCalcLevel(wavelength, &scratch, &dispersion, &scratch) != DAR_OK) return DAR_FAIL;
    const double value = (dispersion * lengthFactor) * 0.00001;
    *total = value;
    dg_cdWdmSouBun(value, 1);
    return DAR_OK;
}
