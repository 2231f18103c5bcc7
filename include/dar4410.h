/*
 * DAR4410: analysis library of the four-wavelength fibre test instrument.
 *
 * Chromatic dispersion: a least-squares fit of the relative group delay against
 * wavelength (three approximations), the delay, dispersion and slope of the fitted
 * curve at any wavelength, graphs of them over a wavelength or frequency axis, the
 * zero-dispersion wavelength, the total dispersion and a vertical-scale proposal.
 * Spectral attenuation: a 451-point graph from four measured attenuations and a
 * weight matrix, and the level at one wavelength.
 *
 * All measured data, selections and published results live in the measurement data
 * library (vudu4410.h); this library keeps only the fitted coefficients and the two
 * pointers bound by a_SetCdGraphDataPos. Calls come from one thread. Failures return
 * -1 silently; outputs are written only where a function's comment says so.
 *
 * Binary interface: on 32-bit Windows every function is __stdcall and exported as
 * _name@bytes (a double takes 8 bytes, a pointer 4, a 16-bit argument a 4-byte slot
 * of which the low 16 bits are read as signed), e.g. _a_CDCalcLevel@20. On other
 * platforms the plain C names are exported with the platform's C convention.
 *
 * Usable from C (C99) and C++.
 */
#ifndef DAR4410_H
#define DAR4410_H

#include <stddef.h>
#include <stdint.h>

#include "dar4410_version.h"

#if defined(_WIN32)
#define DAR_CALL __stdcall
/* Exported through the module-definition file, which pins the decorated names. */
#define DAR_API
#elif defined(__GNUC__)
#define DAR_CALL
#define DAR_API __attribute__((visibility("default")))
#else
#define DAR_CALL
#define DAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Approximation kinds, as the data library's dg_cdSelectAprox answers them. Any other
 * value makes every operation that depends on the kind return -1. */
#define APROX_SELLMEIER3 0 /* tau = K1 + K0*l^2 + K2*l^-2 */
#define APROX_QUADRATIC 1  /* tau = K0*l^2 + K1*l + K2 */
#define APROX_SELLMEIER5 2 /* tau = K0*l^4 + K1*l^2 + K2 + K3*l^-2 + K4*l^-4 */

/* Graph selections, as dg_cdSelectGraph answers them. */
#define CD_GRAPH_DELAY 1
#define CD_GRAPH_DISPERSION 2
#define CD_GRAPH_SLOPE 3

/* Horizontal axis kinds of CdGraphPos.axisKind; any non-zero value is a frequency axis. */
#define AXIS_WAVELENGTH 0
#define AXIS_FREQUENCY 1

/* Statuses. */
#define DAR_OK 0
#define DAR_FAIL (-1)

/* The application's axis settings record, read in place at every use. Only axisKind
 * (offset 0) and scale (offset 8) are read; the application's record may be longer. */
typedef struct CdGraphPos {
    int16_t axisKind; /* AXIS_WAVELENGTH (0) or frequency (anything else) */
    uint8_t reserved[6];
    double scale; /* horizontal scale per division (50 positions): nm or THz */
} CdGraphPos;

/* The record's layout, checked where it is compiled. MSVC reports __cplusplus as 199711L
 * unless /Zc:__cplusplus is given, so its _MSVC_LANG decides there; C89, C99 and C++98 get
 * an array whose size is negative when the layout is wrong. */
#if defined(__cplusplus) &&                                                                        \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
static_assert(offsetof(CdGraphPos, axisKind) == 0, "axisKind at byte 0");
static_assert(offsetof(CdGraphPos, scale) == 8, "scale at byte 8");
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(offsetof(CdGraphPos, axisKind) == 0, "axisKind at byte 0");
_Static_assert(offsetof(CdGraphPos, scale) == 8, "scale at byte 8");
#else
typedef char dar_cd_graph_pos_layout
    [(offsetof(CdGraphPos, axisKind) == 0 && offsetof(CdGraphPos, scale) == 8) ? 1 : -1];
#endif

/* ---- Graph axis and unit conversions ------------------------------------------------
 * Wavelength axis: position 0 is 1250 nm, wavelength rising with the position.
 * Frequency axis: position 0 is 240 THz, frequency falling with the position.
 * 50 positions per division; lambda = (c / f) * 0.001, f = c / (lambda * 1000),
 * c = 299792458.
 *
 * With no record bound (before the first binding, or after null was bound) the
 * position conversions behave as on an axis whose scale is not a number: the double
 * results are NaN and the position results are 0. A scale of 0 divides by zero and
 * gives IEEE infinities or NaN; positions saturate to the 32-bit range (NaN gives 0).
 */

/* Binds the application's dispersion graph buffer and axis settings record. Both
 * pointers are kept (not copied) until the next call; null is stored as given. */
DAR_API void DAR_CALL a_SetCdGraphDataPos(double *graph, CdGraphPos *graphPos);

/* trunc(((lambda - 1250) / scale) * 50), whatever the bound axis kind; unclamped. */
DAR_API int32_t DAR_CALL a_WlenToPosition(double wavelength);
/* trunc(((240 - f) / scale) * 50), whatever the bound axis kind; unclamped. */
DAR_API int32_t DAR_CALL a_FreqToPosition(double frequency);
/* Wavelength of a position; on a frequency axis rounded to whole nanometres. */
DAR_API double DAR_CALL a_PositionToWlen(int16_t position);
/* Frequency of a position; on a wavelength axis rounded to whole terahertz. */
DAR_API double DAR_CALL a_PositionToFreq(int16_t position);
/* f = c / (lambda * 1000), rounded to `digits` decimals (negative: tens, hundreds...).
 * Halves round up for positive values; results beyond the 32-bit range of the scaled
 * value are still rounded correctly; NaN stays NaN. Reads nothing bound. */
DAR_API double DAR_CALL a_WlenToFreq(double wavelength, int16_t digits);
/* lambda = (c / f) * 0.001, rounded to `digits` decimals, as a_WlenToFreq. */
DAR_API double DAR_CALL a_FreqToWlen(double frequency, int16_t digits);

/* ---- Chromatic dispersion ----------------------------------------------------------- */

/* Fits the relative group delays of the wavelengths that take part with the selected
 * approximation and stores the coefficients. Publishes the relative delays (ps/km in
 * the data library's units) before solving. Resets the calling thread's floating-point
 * state to the run-time default and leaves it so. 0, or -1 on any failure. */
DAR_API int32_t DAR_CALL a_CDCalcCoef(void);

/* Delay, dispersion and slope of the fitted curve at one wavelength (nm), under the
 * approximation selected now. 0 with all three written, or -1 with none written
 * (unknown kind; zero or NaN wavelength under APROX_SELLMEIER3). */
DAR_API int32_t DAR_CALL a_CDCalcLevel(double wavelength, double *delay, double *dispersion,
                                       double *slope);

/* Fills elements 0..N-1 of the bound graph buffer with the selected quantity and
 * publishes its maximum and minimum; N = 1 + trunc((S / scale) * 50), S = 450 on a
 * wavelength axis and 60 on a frequency axis. 0, or -1 (nothing written, nothing
 * published) for an unknown selection or kind, no binding, or a scale that is not a
 * finite positive number giving 1 to 32767 points. */
DAR_API int32_t DAR_CALL a_CDMakeGraph(void);

/* Copies K0..K4 into coef[0..4]; under APROX_SELLMEIER3 elements 0 and 1 are swapped
 * (constant term first). Returns the selected kind 0, 1 or 2; -1 for any other kind,
 * with the array in stored order. */
DAR_API int32_t DAR_CALL a_CDGetCoef(double *coef);

/* Zero-dispersion wavelength (nm), written through the pointer and then published.
 * Closed form under the three-coefficient kinds; under APROX_SELLMEIER5 a search from
 * 1300 to 1699 nm refined to below 0.01 nm. -1 (nothing written) when there is none. */
DAR_API int32_t DAR_CALL a_CDGetZeroDispWavelen(double *wavelength);

/* Total dispersion (D * L) * 0.00001 at a wavelength, D the fitted dispersion and L
 * the length factor of the reference wavelength; written, then published. 0, or -1
 * with nothing written when the curve cannot be evaluated there. */
DAR_API int32_t DAR_CALL a_CDGetTotalDispersion(double wavelength, double *total);

/* Proposes the vertical division and the bottom value of the last dispersion graph.
 * Always 0; both outputs always written. */
DAR_API int32_t DAR_CALL a_CDGetVertScale(double *division, double *offset);

/* ---- Spectral attenuation ----------------------------------------------------------- */

/* Computes the attenuation at each output wavelength and draws it piecewise linearly
 * over the data library's 451-point attenuation graph; publishes its maximum and
 * minimum. 0, or -1 with the graph left as it was (count not 1 to 100, allocation
 * failure, an output wavelength outside the graph). */
DAR_API int32_t DAR_CALL a_SAMakeGraph(void);

/* The attenuation graph's element at the wavelength's position, copied unchanged.
 * -1 with `level` untouched when the position lies outside 0..450. */
DAR_API int32_t DAR_CALL a_SACalcLevel(double wavelength, double *level);

#ifdef __cplusplus
}
#endif

#endif /* DAR4410_H */
