/*
 * The sixteen functions of the measurement data library (VUDU4410) that DAR4410 calls,
 * declared as DAR4410 calls them. Any library that provides these names can stand in
 * for the instrument's own: DAR4410 resolves them through the platform's loader.
 *
 * A final `mode` argument 0 reads, 1 stores; results of storing calls are ignored.
 * `n` is a wavelength number, 0 to 3. Where a value is 16-bit, DAR4410 reads the low
 * 16 bits of the integer result as a signed number.
 *
 * On 32-bit Windows each function is __stdcall and imported as _name@bytes, e.g.
 * _dg_cdSelectAprox@8.
 */
#ifndef VUDU4410_H
#define VUDU4410_H

#include <stdint.h>

#if defined(_WIN32)
#define VUDU_CALL __stdcall
#else
#define VUDU_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Selections (16-bit): approximation kind, graph selection, reference wavelength number. */
int32_t VUDU_CALL dg_cdSelectAprox(int32_t arg, int32_t mode);
int32_t VUDU_CALL dg_cdSelectGraph(int32_t arg, int32_t mode);
int32_t VUDU_CALL dg_cdSelectWavelenNo(int32_t arg, int32_t mode);

/* Wavelength n in thousandths of a nanometre (32-bit). */
int32_t VUDU_CALL d2_mcond_wavelen2(int32_t n, int32_t arg, int32_t mode);
/* Marker value of wavelength n (32-bit). */
int32_t VUDU_CALL d2_mark_ast(int32_t n, int32_t arg, int32_t mode);
/* 16-bit, non-zero when wavelength n takes part in the fit. */
int32_t VUDU_CALL dg_wdmMark(int32_t n, int32_t arg, int32_t mode);
/* Length factor L of reference wavelength n with its raw marker value. */
double VUDU_CALL d_disior(int32_t n, int32_t marker);

/* Stores the four relative delays (mode 1). */
int32_t VUDU_CALL dg_cdGetDelay(double *delays, int32_t mode);
/* Mode 1 stores the dispersion graph's maximum and minimum; mode 0 reads them back. */
int32_t VUDU_CALL dg_cdMaxMin(double *maximum, double *minimum, int32_t mode);
/* Store the zero-dispersion wavelength and the total dispersion (mode 1). */
double VUDU_CALL dg_cdWdmZeroBun(double value, int32_t mode);
double VUDU_CALL dg_cdWdmSouBun(double value, int32_t mode);

/* Fills the attenuations of the four wavelengths. */
int32_t VUDU_CALL dg_saGetSpectralAtt(double *attenuations);
/* The output-wavelength and weight record (SaMatrixRecord, read at fixed offsets). */
void *VUDU_CALL dg_saMatrixData(void);
/* Stores at *graph the address of the 451-point attenuation graph. */
int32_t VUDU_CALL dg_saGraphData(double **graph);
/* Stores the attenuation graph's maximum and minimum (mode 1). */
int32_t VUDU_CALL dg_saMaxMin(double *maximum, double *minimum, int32_t mode);
/* Attenuation graph position of a wavelength (16-bit); outside 0..450 is off the graph. */
int32_t VUDU_CALL dg_WavelenToPosition(double wavelength);

#ifdef __cplusplus
}
#endif

#endif /* VUDU4410_H */
