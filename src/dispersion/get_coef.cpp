// The coefficients of the last fit, arranged for the approximation selected now.
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/coefficients.h"

// Stored order K0..K4; the three-term Sellmeier curve tau = A + B*l^2 + C*l^-2 is reported
// constant term first (K1, K0, K2, ...).
extern "C" DAR_API int32_t DAR_CALL a_CDGetCoef(double *coef) {
    using namespace dar;
    const int16_t kind = selectedAprox();
    coef[0] = cdCoef.K0;
    coef[1] = cdCoef.K1;
    coef[2] = cdCoef.K2;
    coef[3] = cdCoef.K3;
    coef[4] = cdCoef.K4;
    switch (kind) {
    case APROX_SELLMEIER3:
        coef[0] = cdCoef.K1;
        coef[1] = cdCoef.K0;
        return 0;
    case APROX_QUADRATIC:
    case APROX_SELLMEIER5:
        return kind;
    default:
        return DAR_FAIL;
    }
}
