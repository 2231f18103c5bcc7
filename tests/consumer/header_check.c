/* dar4410.h as the first include of a C translation unit. */
#include "dar4410.h"

int dar_header_check_c(void);

int dar_header_check_c(void) {
    CdGraphPos pos = {AXIS_WAVELENGTH, {0}, 50.0};
    int32_t(DAR_CALL * fit)(void) = a_CDCalcCoef;
    return (int)sizeof pos + (fit != 0);
}
