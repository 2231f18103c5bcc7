/* A program as Microsoft's tools build one: compiled for the MSVC target and linked by
 * lld-link with /safeseh against DAR4410.lib and VUDU4410.lib alone, with no C run-time,
 * so that it links only if the import libraries name the symbols that Visual C++ makes of
 * the __stdcall and cdecl declarations, and runs only if those are bound to the names in
 * the DLLs' export tables and both DLLs are found beside it. Exit status 0 when the
 * results are as expected, else the number of the first check that failed. */
#include "dar4410.h"
#include "vudu4410_sim.h"

/* Referred to by every object that uses floating point; the C run-time defines it. */
int _fltused = 0;

int probe_main(void);

int probe_main(void) {
    /* Arithmetic of the library alone. */
    if (a_WlenToFreq(1550.0, 3) != 193.414) return 1;
    /* Through the data library: the stand-in starts with no wavelength taking part. */
    vsim_reset();
    vsim_log_clear();
    if (a_CDCalcCoef() != DAR_FAIL) return 2;
    /* The library's calls reached the stand-in whose log this program reads. */
    if (vsim_log_count() == 0) return 3;
    /* A setter of the stand-in, read back through its state record: the count of the
     * attenuation record is the 16-bit field at byte 30. */
    vsim_sa_set_count(3);
    if (vsim_state()->saMatrix.bytes[30] != 3 || vsim_state()->saMatrix.bytes[31] != 0) return 4;
    return 0;
}
