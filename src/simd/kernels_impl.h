// The kernels, written once over Vec (vector_sse2.h or vector_avx2.h, included first) and
// the curves of dispersion/curves.h, so that each lane forms exactly the scalar
// operations. Included by one kernels file per instruction set, inside which everything
// has internal linkage: nothing compiled here for a wider instruction set can stand in
// for a function of the rest of the library.
#ifndef DAR_SIMD_KERNELS_IMPL_H
#define DAR_SIMD_KERNELS_IMPL_H

#include "axis/axis_constants.h"
#include "common/power.h"
#include "dispersion/curves.h"
#include "simd/graph_kernels.h"

#include <type_traits>

namespace dar {
namespace {

// A double with a vector: the double in every lane, then the lane-wise operation, which
// rounds exactly as the scalar operation does.
inline Vec operator+(Vec a, double b) {
    return a + Vec::all(b);
}
inline Vec operator-(Vec a, double b) {
    return a - Vec::all(b);
}
inline Vec operator*(Vec a, double b) {
    return a * Vec::all(b);
}
inline Vec operator/(Vec a, double b) {
    return a / Vec::all(b);
}
inline Vec operator+(double a, Vec b) {
    return Vec::all(a) + b;
}
inline Vec operator-(double a, Vec b) {
    return Vec::all(a) - b;
}
inline Vec operator*(double a, Vec b) {
    return Vec::all(a) * b;
}
inline Vec operator/(double a, Vec b) {
    return Vec::all(a) / b;
}

// Where the wavelengths of a run's points come from: read from in.wavelength, or formed
// from the positions in.first + i of a wavelength or a frequency axis (in.scale per
// division) as the scalar axis forms them.
enum WavelengthSource { kRead, kWavelengthAxis, kFrequencyAxis };

// The unit 10^0 of a frequency-axis position's rounding to whole nanometres, called for
// `count` points as the scalar conversion calls it, point by point; every call is
// pow(10, 0). C99 Annex F fixes pow(x, +0) = 1 for every x, so the conversion's x * unit
// and T / unit are x and T exactly: the points' arithmetic does not wait for the calls.
inline void unitCalls(int count) {
    for (int j = 0; j < count; ++j)
        (void)runtimePow(10.0, 0.0);
}

// A frequency axis's wavelength x rounded to whole nanometres as decimalRound(x, 0)
// rounds it: T / unit with T the 32-bit truncation of (x * unit) + 0.5 (trunc beyond 32
// bits), the unit being 1, so that the multiplication and the division, exact, are left
// out.
inline Vec wholeNanometres(Vec x) {
    return Vec::truncated(x + 0.5);
}

// Wavelengths of points i.. of a run. On a wavelength axis ((p * scale) * 0.02) + 1250;
// on a frequency axis the frequency 240 - ((p * scale) * 0.02), its wavelength
// (c / f) * 0.001, rounded to whole nanometres.
template <WavelengthSource From> inline Vec wavelengths(const GraphInputs &in, Vec at, int i) {
    if (From == kRead) return Vec::load(in.wavelength + i);
    const Vec offset = (at * in.scale) * kDivisionsPerPosition;
    if (From == kWavelengthAxis) return offset + kWavelengthOrigin;
    const Vec wavelength = (kSpeedOfLight / (kFrequencyOrigin - offset)) * 0.001;
    return wholeNanometres(wavelength);
}

// Writes point(in, i, l) for every whole vector of points, then the remaining points
// from padded copies of their inputs (the last point repeated), storing only the real
// lanes: the same operations form them as any other point. The inputs are copied into a
// local first, and `point` holds its own copy of the coefficients: the stores to `out`
// could otherwise alias the caller's records, and the compiler would load the axis start,
// the scale and the coefficients again (and form 2 * K2 again) after every store. No
// call of pow: on a frequency axis the caller makes the units' calls.
template <WavelengthSource From, typename Point>
void run(const GraphInputs &inputs, int n, double *out, Point point) {
    constexpr int W = Vec::kWidth;
    const GraphInputs in = inputs;
    // The positions advance by W in every lane: whole numbers far below 2^53, so each sum
    // is exact and equals the position converted afresh, without a conversion per vector.
    Vec at = Vec::count(in.first);
    const Vec step = Vec::all(W);
    int i = 0;
    for (; i + W <= n; i += W) {
        point(in, i, wavelengths<From>(in, at, i)).store(out + i);
        at = at + step;
    }
    if (i == n) return;
    double l[W], a[W], b[W], c[W], d[W], result[W];
    GraphInputs tail = in;
    tail.first = in.first + i;
    const double *const sources[5] = {in.wavelength, in.a, in.b, in.c, in.d};
    double *const copies[5] = {l, a, b, c, d};
    const double **targets[5] = {&tail.wavelength, &tail.a, &tail.b, &tail.c, &tail.d};
    for (int s = 0; s < 5; ++s) {
        if (sources[s] == nullptr) continue;
        for (int j = 0; j < W; ++j)
            copies[s][j] = sources[s][i + j < n ? i + j : n - 1];
        *targets[s] = copies[s];
    }
    point(tail, 0, wavelengths<From>(tail, Vec::count(tail.first), 0)).store(result);
    for (int j = 0; i + j < n; ++j)
        out[i + j] = result[j];
}

// run<From>() over a whole graph on an axis, a quantity without powers, with its extremes
// formed while the points are still in registers: each lane keeps the strict scan of
// scanMaxMinLanes() over its own points, all lanes starting from point 0, so that the
// graph is not read again. Two vectors a step, one running maximum and one running
// minimum: the comparisons of a step wait on the step before, one instruction each, while
// the step's arithmetic takes longer, and so few registers stay live that the 32-bit
// build (eight vector registers) keeps them all. On a frequency axis the units' calls of
// a step's points come first (the step's arithmetic then runs while the processor
// returns from them), so that every point has its call, in order. false, with nothing
// stored, where scanMaxMinLanes() would give false.
template <WavelengthSource From, typename Point>
bool runScanning(const GraphInputs &inputs, int n, double *out, Point point, double *maximum,
                 double *minimum) {
    constexpr int W = Vec::kWidth;
    const GraphInputs in = inputs;
    constexpr bool units = From == kFrequencyAxis;
    if (n < 2 * W) {
        if (units) unitCalls(n);
        run<From>(in, n, out, point);
        return false;
    }
    const Vec step = Vec::all(W);
    const Vec twoSteps = Vec::all(2 * W);
    Vec at = Vec::count(in.first);
    if (units) unitCalls(W);
    const Vec x = point(in, 0, wavelengths<From>(in, at, 0));
    x.store(out);
    const Vec start = Vec::all(out[0]);
    Vec hi = Vec::greater(x, start), lo = Vec::smaller(x, start);
    at = at + step;
    int i = W;
    for (; i + 2 * W <= n; i += 2 * W) {
        if (units) unitCalls(2 * W);
        const Vec x0 = point(in, i, wavelengths<From>(in, at, i));
        const Vec x1 = point(in, i + W, wavelengths<From>(in, at + step, i + W));
        x0.store(out + i);
        x1.store(out + i + W);
        hi = Vec::greater(x1, Vec::greater(x0, hi));
        lo = Vec::smaller(x1, Vec::smaller(x0, lo));
        at = at + twoSteps;
    }
    if (i + W <= n) {
        if (units) unitCalls(W);
        const Vec x0 = point(in, i, wavelengths<From>(in, at, i));
        x0.store(out + i);
        hi = Vec::greater(x0, hi);
        lo = Vec::smaller(x0, lo);
        i += W;
    }
    // The last points (fewer than a vector) as run() forms them, then scanned in order
    // after the lanes, as scanMaxMinLanes() scans what its lanes leave.
    if (i < n) {
        if (units) unitCalls(n - i);
        GraphInputs tail = in;
        tail.first = in.first + i;
        run<From>(tail, n - i, out + i, point);
    }
    double his[W], los[W];
    hi.store(his);
    lo.store(los);
    double h = out[0], l = out[0];
    for (int j = 0; j < W; ++j) {
        if (his[j] > h) h = his[j];
        if (los[j] < l) l = los[j];
    }
    for (; i < n; ++i) {
        if (out[i] > h) h = out[i];
        if (out[i] < l) l = out[i];
    }
    if (h == 0.0 || l == 0.0) return false;
    *maximum = h;
    *minimum = l;
    return true;
}

// Calls visit(point, powerFree) with the point of `formula`, powerFree a
// std::true_type for the quantities that the kernel forms from the wavelength alone.
template <typename Visit>
auto visitFormula(GraphFormula formula, const CdCoefficients &coefficients, Visit visit) {
    using G = const GraphInputs &;
    const CdCoefficients k = coefficients;
    const std::true_type powerFree;
    const std::false_type withPowers;
    switch (formula) {
    case kFormulaWavelength:
        return visit([](G, int, Vec l) { return l; }, powerFree);
    case kFormulaConstant:
        return visit([](G g, int, Vec) { return Vec::all(g.constant); }, powerFree);
    case kFormulaS3Delay:
        return visit(
            [k](G g, int i, Vec) {
                return sellmeier3Delay(k, Vec::load(g.a + i), Vec::load(g.b + i));
            },
            withPowers);
    case kFormulaS3Dispersion:
        return visit([k](G, int, Vec l) { return sellmeier3Dispersion(k, l, (l * l) * l); },
                     powerFree);
    case kFormulaS3Slope:
        return visit([k](G, int, Vec l) { return sellmeier3Slope(k, ((l * l) * l) * l); },
                     powerFree);
    case kFormulaQDelay:
        return visit([k](G, int, Vec l) { return quadraticDelay(k, l, k.K0 * l); }, powerFree);
    case kFormulaQDispersion:
        return visit([k](G, int, Vec l) { return quadraticDispersion(k, k.K0 * l); }, powerFree);
    case kFormulaS5Delay:
        return visit(
            [k](G g, int i, Vec) {
                return sellmeier5DelayOnGraph(k, Vec::load(g.a + i), Vec::load(g.b + i),
                                              Vec::load(g.c + i), Vec::load(g.d + i));
            },
            withPowers);
    case kFormulaS5Dispersion:
        return visit(
            [k](G g, int i, Vec l) {
                return sellmeier5Dispersion(k, l, Vec::load(g.a + i), Vec::load(g.b + i),
                                            Vec::load(g.c + i));
            },
            withPowers);
    case kFormulaS5Slope:
        return visit(
            [k](G g, int i, Vec) {
                return sellmeier5SlopeOnGraph(k, Vec::load(g.a + i), Vec::load(g.b + i),
                                              Vec::load(g.c + i));
            },
            withPowers);
    }
    // Not reached: every formula is a case above.
    return visit([](G, int, Vec l) { return l; }, withPowers);
}

template <WavelengthSource From>
void fillWith(GraphFormula formula, const CdCoefficients &coefficients, const GraphInputs &in,
              int n, double *out) {
    visitFormula(formula, coefficients, [&](auto point, auto) { run<From>(in, n, out, point); });
}

void fillGraph(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in, int n,
               double *out) {
    if (in.wavelength == nullptr && in.frequency)
        fillWith<kFrequencyAxis>(formula, k, in, n, out);
    else if (in.wavelength == nullptr)
        fillWith<kWavelengthAxis>(formula, k, in, n, out);
    else
        fillWith<kRead>(formula, k, in, n, out);
}

bool fillGraphScanning(GraphFormula formula, const CdCoefficients &k, const GraphInputs &in, int n,
                       double *out, double *maximum, double *minimum) {
    if (formula == kFormulaConstant) {
        // Every point holds the constant's bits, so the sequential scan, which replaces
        // its start only by a strictly greater or smaller point, gives the constant for
        // both, whatever it is (a NaN, a zero of either sign): no comparison to make, and
        // no wavelength to form. A frequency axis's points still make their units' calls.
        if (in.frequency) unitCalls(n);
        const Vec constant = Vec::all(in.constant);
        int i = 0;
        for (; i + Vec::kWidth <= n; i += Vec::kWidth)
            constant.store(out + i);
        for (; i < n; ++i)
            out[i] = in.constant;
        *maximum = in.constant;
        *minimum = in.constant;
        return true;
    }
    return visitFormula(formula, k, [&](auto point, auto powerFree) {
        if constexpr (decltype(powerFree)::value) {
            if (in.frequency)
                return runScanning<kFrequencyAxis>(in, n, out, point, maximum, minimum);
            return runScanning<kWavelengthAxis>(in, n, out, point, maximum, minimum);
        } else {
            // Not a quantity of the wavelength alone: the powers' arrays are not given.
            (void)point;
            return false;
        }
    });
}

void roundLanes(const double *wavelength, int n, double *out) {
    GraphInputs in = {};
    in.wavelength = wavelength;
    run<kRead>(in, n, out, [](const GraphInputs &, int, Vec x) { return wholeNanometres(x); });
}

void segmentLanes(double *out, int span, double rise, double run, double start) {
    constexpr int W = Vec::kWidth;
    int k = 0;
    for (; k + W <= span + 1; k += W)
        (((Vec::count(k) * rise) / run) + start).store(out + k);
    if (k > span) return;
    double last[W];
    (((Vec::count(k) * rise) / run) + start).store(last);
    for (int j = 0; k + j <= span; ++j)
        out[k + j] = last[j];
}

// Each lane keeps the strict scan over its own elements, all lanes starting from
// values[0]: x > m ? x : m never takes a NaN and keeps the earlier of two equal values,
// and a NaN start stays in every lane. The lanes' results are then scanned strictly from
// values[0], and the remaining elements after them. Two equal extremes have the same
// bits unless they are zeros of different sign; for a zero extreme the lanes cannot tell
// which sign came first, and the caller scans sequentially.
bool scanMaxMinLanes(const double *values, int count, double *maximum, double *minimum) {
    constexpr int W = Vec::kWidth;
    // Four vectors of lanes in each direction, so that the comparisons of one step do not
    // wait for those of the step before.
    constexpr int kChains = 4;
    const Vec start = Vec::all(values[0]);
    Vec hiLanes[kChains], loLanes[kChains];
    for (int c = 0; c < kChains; ++c)
        hiLanes[c] = loLanes[c] = start;
    int i = 1;
    for (; i + kChains * W <= count; i += kChains * W) {
        for (int c = 0; c < kChains; ++c) {
            const Vec x = Vec::load(values + i + c * W);
            hiLanes[c] = Vec::greater(x, hiLanes[c]);
            loLanes[c] = Vec::smaller(x, loLanes[c]);
        }
    }
    double his[kChains * W], los[kChains * W];
    for (int c = 0; c < kChains; ++c) {
        hiLanes[c].store(his + c * W);
        loLanes[c].store(los + c * W);
    }
    double hi = values[0], lo = values[0];
    for (int j = 0; j < kChains * W; ++j) {
        if (his[j] > hi) hi = his[j];
        if (los[j] < lo) lo = los[j];
    }
    for (; i < count; ++i) {
        if (values[i] > hi) hi = values[i];
        if (values[i] < lo) lo = values[i];
    }
    if (hi == 0.0 || lo == 0.0) return false;
    *maximum = hi;
    *minimum = lo;
    return true;
}

} // namespace
} // namespace dar

#endif
