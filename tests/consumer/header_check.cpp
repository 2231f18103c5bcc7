// dar4410.h as the first include of a C++ translation unit, in C++98 as in later standards.
#include "dar4410.h"

#if !defined(DAR4410_VERSION_MINOR) || !defined(DAR4410_VERSION_PATCH) || DAR4410_VERSION_MAJOR < 1
#error "dar4410_version.h: version numbers missing"
#endif

int darHeaderCheckCxx();

int darHeaderCheckCxx() {
    CdGraphPos pos = {AXIS_WAVELENGTH, {0}, 50.0};
    int32_t(DAR_CALL * fit)(void) = a_CDCalcCoef;
    static const char version[] = DAR4410_VERSION_STRING;
    return static_cast<int>(sizeof pos) + (fit != 0) + static_cast<int>(sizeof version);
}
