// Zero-dispersion wavelength of the fitted curve: closed forms for the three-coefficient
// kinds, a stepwise search from 1300 to 1700 nm for the five-term Sellmeier.
#include "common/power.h"
#include "common/zero_or_nan.h"
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/coefficients.h"

namespace dar {
namespace {

double dispersionAt(double wavelength) {
    double scratch, dispersion;
    a_CDCalcLevel(wavelength, &scratch, &dispersion, &scratch);
    return dispersion;
}

// Scans [a, b) in steps h for a sign change of the dispersion (a product below zero, or
// not a number), narrows onto the bracket [previous, current] with a tenth of its width
// as the new step, and stops once the width is below 0.01 nm; the result is the upper
// end of the last bracket. Between 1024 and 2048 nm the widths come out as 1,
// 0.09999999999990905 and 0.009999999999990905 nm, so a search ends after three passes:
// at most 400 + 11 + 10 evaluations. Only the first pass can fail.
bool searchZeroDispersion(double *result) {
    double a = 1300.0, b = 1700.0, h = 1.0;
    double l = a, previous = a, previousD = 0.0;
    bool found = false;
    bool firstPoint = true;
    for (;;) {
        bool changed = false;
        while (l < b) {
            const double d = dispersionAt(l);
            if (l == a) previousD = d;
            if (!(previousD * d >= 0.0)) {
                // At the very first point only a dispersion that is not a number gets
                // here, and there is no bracket below it.
                if (firstPoint) return false;
                found = true;
                changed = true;
                break;
            }
            firstPoint = false;
            previousD = d;
            previous = l;
            l = l + h;
        }
        if (!changed && !found) return false;
        const double width = l - previous;
        a = previous;
        b = l;
        h = width * 0.1;
        if (width < 0.01) {
            *result = l;
            return true;
        }
        l = a;
    }
}

} // namespace
} // namespace dar

extern "C" DAR_API int32_t DAR_CALL a_CDGetZeroDispWavelen(double *wavelength) {
    using namespace dar;
    const int16_t kind = selectedAprox();
    double result;
    switch (kind) {
    case APROX_SELLMEIER3: {
        // Root of 2*K0*l - 2*K2*l^-3.
        if (isZeroOrNaN(cdCoef.K0)) return DAR_FAIL;
        const double ratio = cdCoef.K2 / cdCoef.K0;
        if (ratio < 0.0 || ratio != ratio) return DAR_FAIL;
        result = runtimePow(ratio, 0.25);
        break;
    }
    case APROX_QUADRATIC:
        // Root of 2*K0*l + K1: the sum first, then the quotient, then the sign.
        if (isZeroOrNaN(cdCoef.K0)) return DAR_FAIL;
        result = -(cdCoef.K1 / (cdCoef.K0 + cdCoef.K0));
        break;
    case APROX_SELLMEIER5:
        if (!searchZeroDispersion(&result)) return DAR_FAIL;
        break;
    default:
        return DAR_FAIL;
    }
    *wavelength = result;
    dg_cdWdmZeroBun(result, 1);
    return DAR_OK;
}
