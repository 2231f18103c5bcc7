// The AVX2 kernels: four points per instruction. This file alone is compiled for AVX2
// (without FMA, and with contraction off as everywhere); it runs only where the
// processor and the operating system support it (simd_path.cpp).
#include "simd/vector_avx2.h"
// Vec first: the kernels are written over it.
#include "simd/kernels_impl.h"

namespace dar {

void fillGraphAvx2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in, int n,
                   double *out) {
    fillGraph(formula, k, in, n, out);
}

bool fillGraphScanningAvx2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in,
                           int n, double *out, double *maximum, double *minimum) {
    return fillGraphScanning(formula, k, in, n, out, maximum, minimum);
}

void wholeNanometresAvx2(const double *wavelength, int n, double *out) {
    roundLanes(wavelength, n, out);
}

void segmentAvx2(double *out, int span, double rise, double run, double start) {
    segmentLanes(out, span, rise, run, start);
}

bool scanMaxMinAvx2(const double *values, int count, double *maximum, double *minimum) {
    return scanMaxMinLanes(values, count, maximum, minimum);
}

} // namespace dar
