/* dar4410.h as the first include of a C translation unit. */
#include "dar4410.h"

/* The version numbers are integer constants for the preprocessor. */
#if !defined(DAR4410_VERSION_MINOR) || !defined(DAR4410_VERSION_PATCH) || DAR4410_VERSION_MAJOR < 1
#error "dar4410_version.h: version numbers missing"
#endif

int dar_header_check_c(void);

int dar_header_check_c(void) {
    CdGraphPos pos = {AXIS_WAVELENGTH, {0}, 50.0};
    int32_t(DAR_CALL * fit)(void) = a_CDCalcCoef;
    static const char version[] = DAR4410_VERSION_STRING;
    return (int)sizeof pos + (fit != 0) + (int)sizeof version;
}
