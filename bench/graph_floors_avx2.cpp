// The graph floors four points per AVX2 instruction (this file alone is built for AVX2,
// without FMA); used where the processor has it.
constexpr int W = 4;
typedef double V __attribute__((vector_size(W * sizeof(double))));
// One instruction.
static inline V truncateLanes(V x) {
    return __builtin_ia32_roundpd256(x, 3); // toward zero
}

#include "graph_floor_kernels.h"

namespace floors {

void graphAvx2(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
               double *out, double *maximum, double *minimum) {
    graphFloor(kind, quantity, k, axis, n, out, maximum, minimum);
}

void segmentAvx2(double *out, int span, double rise, double run, double start) {
    segment(out, span, rise, run, start);
}

void extremesAvx2(const double *values, int n, double *maximum, double *minimum) {
    extremes(values, n, maximum, minimum);
}

} // namespace floors
