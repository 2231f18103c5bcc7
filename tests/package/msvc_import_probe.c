/* A program as Microsoft's tools build one: compiled for the MSVC target and linked by
 * lld-link against DAR4410.lib alone, with no C run-time, so that it links only if the
 * import library names the symbols that Visual C++ makes of the __stdcall declarations,
 * and runs only if those are bound to the names in the DLL's export table and both DLLs
 * are found beside it. Exit status 0 when the results are as expected, else the number
 * of the first check that failed. */
#include "dar4410.h"

/* Referred to by every object that uses floating point; the C run-time defines it. */
int _fltused = 0;

int probe_main(void);

int probe_main(void) {
    /* Arithmetic of the library alone. */
    if (a_WlenToFreq(1550.0, 3) != 193.414) return 1;
    /* Through the data library: the stand-in starts with no wavelength taking part. */
    if (a_CDCalcCoef() != DAR_FAIL) return 2;
    return 0;
}
