/*
 * Control interface of the stand-in measurement data library (libvudu4410 /
 * VUDU4410.dll built from sim/). The stand-in answers the sixteen functions of
 * vudu4410.h from the values in one plain record, records what DAR4410 publishes, and
 * counts every call and, while the program has the log on, logs each in order with its
 * arguments.
 *
 * Wavelength-to-position rule of the attenuation graph (dg_WavelenToPosition):
 *   position = floor((wavelength - saStartNm) / saNmPerPosition + 0.5)
 * saturated to the 32-bit range; NaN gives -1. The default, 1200 nm and 1 nm per
 * position, puts 1200..1650 nm on positions 0..450. DAR4410 reads the low 16 bits.
 *
 * Units. The stand-in attaches none; the analyzer (tools/) fills the record in these,
 * so that the library's results come out in ps/km, ps/(nm km), ps/(nm^2 km) and ps/nm:
 *   marker        one step is 100.0692 ps of round-trip delay (the fit's delay value
 *                 (m * 300) * 0.33356409519815206 counts picoseconds there and back),
 *                 i.e. 50.0346 ps of one-way group delay;
 *   lengthFactor  the fibre length in centimetres (25 km: 2500000), so that the fit's
 *                 L * 0.00002 is twice the length in km and the relative delay
 *                 (x - x_ref) / (L * 0.00002) is the group delay difference in ps/km,
 *                 and the total dispersion (D * L) * 0.00001 is D times the length in
 *                 km, in ps/nm;
 *   wavelength    thousandths of a nanometre; attenuation in dB/km.
 */
#ifndef VUDU4410_SIM_H
#define VUDU4410_SIM_H

#include <stdint.h>

#if defined(_WIN32)
#define VSIM_API
#elif defined(__GNUC__)
#define VSIM_API __attribute__((visibility("default")))
#else
#define VSIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VSIM_SA_POSITIONS 451
#define VSIM_SA_RECORD_BYTES 3632
#define VSIM_SA_MAX_WAVELENGTHS 100

typedef struct VsimState {
    /* Answers. Integers are returned whole; DAR4410 reads 16-bit ones from the low bits. */
    int32_t aprox;         /* dg_cdSelectAprox */
    int32_t graph;         /* dg_cdSelectGraph */
    int32_t wavelenNo;     /* dg_cdSelectWavelenNo: reference wavelength number */
    int32_t wavelength[4]; /* d2_mcond_wavelen2: thousandths of a nanometre */
    int32_t marker[4];     /* d2_mark_ast */
    int32_t mark[4];       /* dg_wdmMark: non-zero takes part */
    double lengthFactor;   /* d_disior, whatever its arguments */
    double attenuation[4]; /* dg_saGetSpectralAtt */
    double saStartNm;      /* dg_WavelenToPosition rule, see above */
    double saNmPerPosition;
    /* Stored by dg_cdMaxMin(..., 1) and answered to dg_cdMaxMin(..., 0). */
    double cdMax, cdMin;

    /* Published by DAR4410, with the number of times each was stored. */
    double delays[4];
    int32_t delaysStored;
    int32_t cdMaxMinStored;
    double zeroDisp;
    int32_t zeroDispStored;
    double totalDisp;
    int32_t totalDispStored;
    double saMax, saMin;
    int32_t saMaxMinStored;

    /* Storage handed out by pointer. */
    double saGraph[VSIM_SA_POSITIONS];
    union {
        unsigned char bytes[VSIM_SA_RECORD_BYTES];
        double align;
    } saMatrix;
} VsimState;

/* The one state record; tests and tools set its fields directly. */
VSIM_API VsimState *vsim_state(void);

/* Defaults: every selection, wavelength, marker, mark and result 0; L = 1;
 * saStartNm 1200, saNmPerPosition 1; graph and record zero; log cleared. */
VSIM_API void vsim_reset(void);

/* SaMatrixRecord fields at their byte offsets: count at 30, wavelength i at 32 + 4i,
 * weight [k][i] at 432 + 800k + 8i. Out-of-range k or i are ignored. */
VSIM_API void vsim_sa_set_count(int16_t count);
VSIM_API void vsim_sa_set_wavelength(int32_t i, int32_t nanometres);
VSIM_API void vsim_sa_set_weight(int32_t k, int32_t i, double weight);

/* Call log: every call of the sixteen functions in order, as text such as
 * "d2_mark_ast(2, 0, 0)" or "dg_cdWdmZeroBun(1312.3499999999997, 1)" (doubles with 17
 * significant digits, pointers as "ptr"). Holds the first VSIM_LOG_CAPACITY calls;
 * vsim_log_count keeps counting beyond. The calls are always counted; their text is kept
 * only while the log is on (vsim_log_enable(1)): it is off when the library is loaded,
 * vsim_reset leaves it as it is, and a call made while it is off reads as "". */
#define VSIM_LOG_CAPACITY 8192
VSIM_API int32_t vsim_log_count(void);
VSIM_API const char *vsim_log_entry(int32_t index); /* "" outside the log */
VSIM_API void vsim_log_clear(void);
VSIM_API void vsim_log_enable(int32_t on);

#ifdef __cplusplus
}
#endif

#endif /* VUDU4410_SIM_H */
