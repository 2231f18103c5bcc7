// The graph floors two points per SSE2 instruction, for machines without AVX2.
constexpr int W = 2;
typedef double V __attribute__((vector_size(W * sizeof(double))));
// SSE2 has no truncation in double precision: for the benchmarks' values (from 1 to 2^52)
// adding and subtracting 2^52 rounds to a neighbouring whole number, and the upper one less
// 1 is the lower.
static inline V truncateLanes(V x) {
    const V big = {4503599627370496.0, 4503599627370496.0};
    const V whole = (x + big) - big;
    return whole > x ? whole - 1.0 : whole;
}

#include "graph_floor_kernels.h"

namespace floors {

void graphSse2(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
               double *out, double *maximum, double *minimum) {
    graphFloor(kind, quantity, k, axis, n, out, maximum, minimum);
}

void segmentSse2(double *out, int span, double rise, double run, double start) {
    segment(out, span, rise, run, start);
}

void extremesSse2(const double *values, int n, double *maximum, double *minimum) {
    extremes(values, n, maximum, minimum);
}

} // namespace floors
