// A second copy of the shipped library, loaded apart from the first (its own
// coefficients, binding and vector path) and forced to the scalar path: the graph fill
// and extremes scan as they were before they were vectorised, to be measured in the same
// run as the library.
#ifndef DAR_BENCH_SCALAR_COPY_H
#define DAR_BENCH_SCALAR_COPY_H

#include "dar4410.h"

struct AnalysisExports {
    void (*setCdGraphDataPos)(double *, CdGraphPos *);
    int32_t (*calcCoef)();
    int32_t (*makeGraph)();
    int32_t (*getVertScale)(double *, double *);
    int32_t (*getZeroDispWavelen)(double *);
    int32_t (*calcLevel)(double, double *, double *, double *);
    int32_t (*getTotalDispersion)(double, double *);
};

// The shipped library's exports.
const AnalysisExports &shippedExports();

// Lets the shipped library choose its path from the environment as given, then loads
// the copy with DAR4410_SIMD=scalar and lets it choose; the environment is restored.
// Call before anything else calls the library. False, with a message, if the copy
// cannot be loaded.
bool loadScalarCopy();

// The copy's exports (after loadScalarCopy succeeded).
const AnalysisExports &scalarCopyExports();

#endif
