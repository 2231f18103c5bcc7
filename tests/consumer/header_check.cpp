// dar4410.h as the first include of a C++ translation unit.
#include "dar4410.h"

int darHeaderCheckCxx();

int darHeaderCheckCxx() {
    CdGraphPos pos = {AXIS_WAVELENGTH, {0}, 50.0};
    int32_t(DAR_CALL * fit)(void) = a_CDCalcCoef;
    return static_cast<int>(sizeof pos) + (fit != nullptr);
}
