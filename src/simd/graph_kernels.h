// Vector forms of the dispersion graph fills and of the extremes scan, one set per
// instruction set. They take the powers that pow gave, already computed in the scalar
// order, and form the rest of each point's arithmetic with the same operations, in the
// same order, a whole vector of points at a time.
#ifndef DAR_SIMD_GRAPH_KERNELS_H
#define DAR_SIMD_GRAPH_KERNELS_H

#include "dispersion/coefficients.h"

namespace dar {

// What a kernel writes at each point.
enum GraphFormula {
    kFormulaWavelength, // the wavelength itself: ((p * scale) * 0.02) + 1250
    kFormulaConstant,   // `constant` at every point
    kFormulaS3Delay,    // from l^-2 (a) and l^2 (b)
    kFormulaS3Dispersion,
    kFormulaS3Slope,
    kFormulaQDelay,
    kFormulaQDispersion,
    kFormulaS5Delay,      // from l^-4 (a), l^-2 (b), l^2 (c), l^4 (d)
    kFormulaS5Dispersion, // from l, l^3 (a), l^-3 (b), l^-5 (c)
    kFormulaS5Slope,      // from l^-6 (a), l^-4 (b), l^2 (c)
};

// The inputs of points 0..n-1 of a run. Without `wavelength`, point i lies at position
// first + i of a wavelength axis, or with `frequency` a frequency axis, of `scale` per
// division; a frequency axis's wavelengths are rounded to whole nanometres as
// a_PositionToWlen rounds them.
struct GraphInputs {
    double first;
    double scale;
    bool frequency;
    const double *wavelength;
    const double *a, *b, *c, *d;
    double constant;
};

// Points 0..n-1 of a run by `formula`. They make no call of pow: on a frequency axis the
// caller makes each point's pow(10, 0), the unit of its rounding.
void fillGraphSse2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in, int n,
                   double *out);
void fillGraphAvx2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in, int n,
                   double *out);

// fillGraph...() of a whole graph on an axis (in.wavelength and the powers null) with the
// extremes of out[0..n-1] as scanMaxMin...() below finds them, formed while the points
// are in registers, for a formula without powers: kFormulaWavelength, kFormulaConstant,
// kFormulaS3Dispersion, kFormulaS3Slope, kFormulaQDelay or kFormulaQDispersion (any other
// writes nothing). On a frequency axis it also makes every point's pow(10, 0), in order,
// as the scalar conversion does. false, with no extremes stored, where scanMaxMin...()
// gives false or n is under two vectors: the graph is written, and the caller scans it
// sequentially. A constant graph's extremes are the constant, at any n.
bool fillGraphScanningSse2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in,
                           int n, double *out, double *maximum, double *minimum);
bool fillGraphScanningAvx2(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in,
                           int n, double *out, double *maximum, double *minimum);

// out[i] = wavelength[i] rounded to whole nanometres as the kernels round a frequency
// axis's wavelengths: T / 1 with T the 32-bit truncation of (wavelength[i] * 1) + 0.5, the
// unit pow(10, 0) being 1 (trunc beyond 32 bits, as decimalRound()). For the tests.
void wholeNanometresSse2(const double *wavelength, int n, double *out);
void wholeNanometresAvx2(const double *wavelength, int n, double *out);

// One segment of the attenuation graph: out[k] = ((k * rise) / run) + start for k = 0 to
// span (span >= 1), k converted to a double.
void segmentSse2(double *out, int span, double rise, double run, double start);
void segmentAvx2(double *out, int span, double rise, double run, double start);

// The extremes of values[0..count-1], count >= 2, as the sequential scan finds them.
// false, with nothing stored, where the answer depends on the order of the scan in a way
// that lanes cannot tell (an extreme that is a zero: which sign came first); the caller
// then scans sequentially.
bool scanMaxMinSse2(const double *values, int count, double *maximum, double *minimum);
bool scanMaxMinAvx2(const double *values, int count, double *maximum, double *minimum);

} // namespace dar

#endif
