// The SSE2 kernels: two points per instruction. SSE2 is part of both targets' baseline
// (x86-64, and the 32-bit DLL built with -msse2 -mfpmath=sse).
#include "simd/vector_sse2.h"
// Vec first: the kernels are written over it.
#include "simd/kernels_impl.h"

namespace dar {

void fillGraphSse2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in, int n,
                   double *out) {
    fillGraph(formula, k, in, n, out);
}

bool fillGraphScanningSse2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in,
                           int n, double *out, double *maximum, double *minimum) {
    return fillGraphScanning(formula, k, in, n, out, maximum, minimum);
}

void wholeNanometresSse2(const double *wavelength, int n, double *out) {
    roundLanes(wavelength, n, out);
}

void segmentSse2(double *out, int span, double rise, double run, double start) {
    segmentLanes(out, span, rise, run, start);
}

bool scanMaxMinSse2(const double *values, int count, double *maximum, double *minimum) {
    return scanMaxMinLanes(values, count, maximum, minimum);
}

} // namespace dar
