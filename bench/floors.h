// Floors: for each graph and search benchmark, the same number of the same pow calls and
// the same arithmetic in a bare loop, with the same data-library calls and the same one
// allocation where the behaviour requires them. No implementation of the behaviour can
// do less, so the library's time over its floor's shows its own overhead.
#ifndef DAR_BENCH_FLOORS_H
#define DAR_BENCH_FLOORS_H

#include "dar4410.h"

#include <cstdint>

namespace floors {

struct Coefficients {
    double K0, K1, K2, K3, K4;
};

enum Quantity { Delay, Dispersion, Slope };

// Fills out[0..n-1] with the quantity at the wavelength of each position of `axis`
// under `kind`, then finds the maximum and minimum, as one graph does: the same pow
// calls in the same order, the arithmetic around them at the widest vector width the
// machine has (AVX2, else SSE2), the same bits; with the graph's data-library calls
// (the kind and the selection read, the extremes published).
void graph(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
           double *out, double *maximum, double *minimum);
void graphSse2(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
               double *out, double *maximum, double *minimum);
void graphAvx2(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
               double *out, double *maximum, double *minimum);

// One segment of the attenuation graph, out[0..span], a vector of positions at a time.
void segmentSse2(double *out, int span, double rise, double run, double start);
void segmentAvx2(double *out, int span, double rise, double run, double start);

// The extremes of v[0..n-1], n >= 1, as the sequential strict scan finds them, a vector at
// a time.
void extremesSse2(const double *v, int n, double *maximum, double *minimum);
void extremesAvx2(const double *v, int n, double *maximum, double *minimum);

// The five-term Sellmeier search between 1300 and 1700 nm: the same evaluations (all
// three quantities, each after reading the kind from the data library) at the same
// wavelengths. Returns the number of evaluations; *result is the wavelength found, or
// NaN when there is none.
int search(const Coefficients &k, double *result);

// The attenuation graph from the data library's record: the same data-library calls,
// the one block of n doubles, the weighted sums, the segments and the extremes (these
// two a vector of positions at a time).
void attenuationGraph();

// The vertical scale with its decade already known: the same two data-library calls, the
// widening by the fit's delay range on the delay graph, the same pow(10, decade) and the
// same passes. The decade itself, the one step left out, is what the library adds.
struct VertScaleFit {
    double delayMin, delayMax;
    int32_t decade;
};
void vertScale(const VertScaleFit &fit, double *division, double *offset);

} // namespace floors

#endif
