// Delay, dispersion and slope of the fitted curve at one wavelength, under the
// approximation selected at the time of the call.
#include "common/power.h"
#include "common/zero_or_nan.h"
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/coefficients.h"
#include "dispersion/curves.h"

extern "C" DAR_API int32_t DAR_CALL a_CDCalcLevel(double wavelength, double *delay,
                                                  double *dispersion, double *slope) {
    using namespace dar;
    const int16_t kind = selectedAprox();
    const CdCoefficients &k = cdCoef;
    const double l = wavelength;
    double d, s, t;
    switch (kind) {
    case APROX_SELLMEIER3: {
        if (isZeroOrNaN(l)) return DAR_FAIL;
        const double lm2 = runtimePow(l, -2.0);
        const double l2 = runtimePow(l, 2.0);
        const double l3 = (l * l) * l;
        const double l4 = l3 * l;
        d = sellmeier3Delay(k, lm2, l2);
        s = sellmeier3Dispersion(k, l, l3);
        t = sellmeier3Slope(k, l4);
        break;
    }
    case APROX_QUADRATIC: {
        const double k0l = k.K0 * l;
        d = quadraticDelay(k, l, k0l);
        s = quadraticDispersion(k, k0l);
        t = quadraticSlope(k);
        break;
    }
    case APROX_SELLMEIER5: {
        // Each power once, in the order the three quantities need them.
        const double lm4 = runtimePow(l, -4.0);
        const double l2 = runtimePow(l, 2.0);
        const double lm2 = runtimePow(l, -2.0);
        const double l4 = runtimePow(l, 4.0);
        const double l3 = runtimePow(l, 3.0);
        const double lm3 = runtimePow(l, -3.0);
        const double lm5 = runtimePow(l, -5.0);
        const double lm6 = runtimePow(l, -6.0);
        d = sellmeier5DelayAtPoint(k, lm4, l2, lm2, l4);
        s = sellmeier5Dispersion(k, l, l3, lm3, lm5);
        t = sellmeier5SlopeAtPoint(k, lm6, l2, lm4);
        break;
    }
    default:
        return DAR_FAIL;
    }
    *delay = d;
    *dispersion = s;
    *slope = t;
    return DAR_OK;
}
