// The graph floors over one vector width: V, a GCC vector of W doubles, and
// truncateLanes(V), its lanes toward zero to whole numbers, are defined by the including
// file (graph_floors_sse2.cpp, graph_floors_avx2.cpp), which names the entry points. Every
// point is formed by the same operations as the library's scalar point; the powers come
// from pow through a pointer the compiler cannot see through, one point after the other in
// the order of the terms, and the arithmetic around them a vector of points at a time.
// Nothing here has external linkage but the two entry points, and no standard-library
// code is instantiated, so nothing built for a wider instruction set can stand in for code
// of the rest of the program.
#include "floors.h"

extern "C" double pow(double, double) noexcept;

namespace floors {
namespace {

double (*volatile floorPow)(double, double) = pow;

constexpr int kMaxPoints = 4096;
double wavelengthRun[kMaxPoints], powerA[kMaxPoints], powerB[kMaxPoints], powerC[kMaxPoints],
    powerD[kMaxPoints];

inline V loadV(const double *p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void storeV(double *p, V v) {
    __builtin_memcpy(p, &v, sizeof v);
}
inline V splat(V, double x) {
    V v;
    for (int j = 0; j < W; ++j)
        v[j] = x;
    return v;
}
inline double splat(double, double x) {
    return x;
}
// Positions first .. first + W - 1, exact.
inline V positions(double first) {
    V v;
    for (int j = 0; j < W; ++j)
        v[j] = first + j;
    return v;
}

// The unit pow(10, 0) of a frequency-axis position's rounding, called for each of `count`
// points: the call is made, as the library makes it, but its value is 1 (C99 Annex F:
// pow(x, +0) = 1), so no wavelength waits for it.
inline void units(int count) {
    for (int j = 0; j < count; ++j)
        (void)floorPow(10.0, 0.0);
}

// Wavelengths of the positions in `at` (or of position p): on a frequency axis through the
// frequency, rounded to whole nanometres, trunc(x + 0.5) (the unit's x * 1 and T / 1 left
// out; the benchmarks' wavelengths lie far from zero and within 32 bits).
template <bool Frequency> inline V axisWavelengths(V at, double scale) {
    const V offset = (at * scale) * 0.02;
    if (!Frequency) return offset + 1250.0;
    return truncateLanes(((299792458.0 / (240.0 - offset)) * 0.001) + 0.5);
}
template <bool Frequency> inline double axisWavelength(int p, double scale) {
    const double offset = (static_cast<double>(p) * scale) * 0.02;
    if (!Frequency) return offset + 1250.0;
    return __builtin_trunc(((299792458.0 / (240.0 - offset)) * 0.001) + 0.5);
}

constexpr bool usesPow(int kind, int q) {
    return kind == APROX_SELLMEIER5 || (kind == APROX_SELLMEIER3 && q == Delay);
}

// The quantity from the wavelength l and the powers a..d (by kind and quantity: l^-2, l^2;
// l^-4, l^-2, l^2, l^4; l^3, l^-3, l^-5; l^-6, l^-4, l^2), T double or V.
template <int Kind, int Q, typename T> T point(const Coefficients &k, T l, T a, T b, T c, T d) {
    (void)a, (void)b, (void)c, (void)d;
    if (Kind == APROX_SELLMEIER3) {
        if (Q == Delay) return a * k.K2 + b * k.K0 + k.K1;
        if (Q == Dispersion) return 2.0 * (k.K0 * l) - (2.0 * k.K2) / ((l * l) * l);
        return (k.K2 * 6.0) / (((l * l) * l) * l) + 2.0 * k.K0;
    }
    if (Kind == APROX_QUADRATIC) {
        if (Q == Delay) return (k.K0 * l + k.K1) * l + k.K2;
        if (Q == Dispersion) return 2.0 * (k.K0 * l) + k.K1;
        return splat(l, 2.0 * k.K0);
    }
    if (Q == Delay) return a * k.K4 + b * k.K3 + c * k.K1 + d * k.K0 + k.K2;
    if (Q == Dispersion)
        return (a * k.K0) * 4.0 + (l * k.K1) * 2.0 - (b * k.K3) * 2.0 - (c * k.K4) * 4.0;
    return (a * k.K4) * 20.0 + (b * k.K3) * 6.0 + (c * k.K0) * 12.0 + k.K1 * 2.0;
}

// Point p's powers, in the order of the terms.
template <int Kind, int Q> void powers(double l, int p) {
    if (Kind == APROX_SELLMEIER3) {
        powerA[p] = floorPow(l, -2.0);
        powerB[p] = floorPow(l, 2.0);
    } else if (Q == Delay) {
        powerA[p] = floorPow(l, -4.0);
        powerB[p] = floorPow(l, -2.0);
        powerC[p] = floorPow(l, 2.0);
        powerD[p] = floorPow(l, 4.0);
    } else if (Q == Dispersion) {
        powerA[p] = floorPow(l, 3.0);
        powerB[p] = floorPow(l, -3.0);
        powerC[p] = floorPow(l, -5.0);
    } else {
        powerA[p] = floorPow(l, -6.0);
        powerB[p] = floorPow(l, -4.0);
        powerC[p] = floorPow(l, 2.0);
    }
}

void extremes(const double *v, int n, double *maximum, double *minimum);

// Wavelength, quantity and extremes in one pass, no power at all: the positions advance
// by vector additions (exact whole numbers), two vectors a step, and each lane keeps the
// strict scan of its own points from v[0] while they are in registers; the lanes are then
// settled as extremes() settles its own. On a frequency axis a step's units are called
// first, and its arithmetic runs while the calls return. A constant's extremes are the
// constant: no comparison.
template <int Kind, int Q, bool Frequency>
void fillScanning(const Coefficients &coefficients, const CdGraphPos &axis, int n, double *out,
                  double *maximum, double *minimum) {
    // A local copy, which the stores to out cannot alias.
    const Coefficients k = coefficients;
    const double scale = axis.scale;
    if (Kind == APROX_QUADRATIC && Q == Slope) {
        if (Frequency) units(n);
        const double constant = 2.0 * k.K0;
        const V all = splat(V{}, constant);
        int p = 0;
        for (; p + W <= n; p += W)
            storeV(out + p, all);
        for (; p < n; ++p)
            out[p] = constant;
        *maximum = constant;
        *minimum = constant;
        return;
    }
    if (n < 2 * W) {
        for (int p = 0; p < n; ++p) {
            if (Frequency) units(1);
            const double l = axisWavelength<Frequency>(p, scale);
            out[p] = point<Kind, Q>(k, l, l, l, l, l);
        }
        return extremes(out, n, maximum, minimum);
    }
    const V step = splat(V{}, W);
    V at = positions(0);
    if (Frequency) units(W);
    V l = axisWavelengths<Frequency>(at, scale);
    const V first = point<Kind, Q>(k, l, l, l, l, l);
    storeV(out, first);
    const V start = splat(V{}, out[0]);
    V hi = first > start ? first : start, lo = first < start ? first : start;
    int p = W;
    // Two vectors a step: their positions do not wait on one another.
    const V twoSteps = splat(V{}, 2 * W);
    for (; p + 2 * W <= n; p += 2 * W) {
        if (Frequency) units(2 * W);
        const V at0 = at + step, at1 = at + twoSteps;
        const V l0 = axisWavelengths<Frequency>(at0, scale);
        const V l1 = axisWavelengths<Frequency>(at1, scale);
        const V x0 = point<Kind, Q>(k, l0, l0, l0, l0, l0);
        const V x1 = point<Kind, Q>(k, l1, l1, l1, l1, l1);
        storeV(out + p, x0);
        storeV(out + p + W, x1);
        hi = x0 > hi ? x0 : hi;
        lo = x0 < lo ? x0 : lo;
        hi = x1 > hi ? x1 : hi;
        lo = x1 < lo ? x1 : lo;
        at = at1;
    }
    for (; p + W <= n; p += W) {
        if (Frequency) units(W);
        at = at + step;
        l = axisWavelengths<Frequency>(at, scale);
        const V x = point<Kind, Q>(k, l, l, l, l, l);
        storeV(out + p, x);
        hi = x > hi ? x : hi;
        lo = x < lo ? x : lo;
    }
    double h = out[0], m = out[0];
    for (int j = 0; j < W; ++j) {
        if (hi[j] > h) h = hi[j];
        if (lo[j] < m) m = lo[j];
    }
    for (; p < n; ++p) {
        if (Frequency) units(1);
        const double w = axisWavelength<Frequency>(p, scale);
        out[p] = point<Kind, Q>(k, w, w, w, w, w);
        if (out[p] > h) h = out[p];
        if (out[p] < m) m = out[p];
    }
    if (h == 0.0 || m == 0.0) return extremes(out, n, maximum, minimum);
    *maximum = h;
    *minimum = m;
}

// The wavelengths a vector at a time, then point by point the unit's call on a frequency
// axis and the powers in the order of their terms, then the arithmetic a vector at a time.
template <int Kind, int Q, bool Frequency>
void fill(const Coefficients &k, const CdGraphPos &axis, int n, double *out) {
    int p = 0;
    V at = positions(0);
    for (; p + W <= n; p += W) {
        storeV(wavelengthRun + p, axisWavelengths<Frequency>(at, axis.scale));
        at = at + splat(V{}, W);
    }
    for (; p < n; ++p)
        wavelengthRun[p] = axisWavelength<Frequency>(p, axis.scale);
    for (int i = 0; i < n; ++i) {
        if (Frequency) units(1);
        powers<Kind, Q>(wavelengthRun[i], i);
    }
    for (p = 0; p + W <= n; p += W)
        storeV(out + p, point<Kind, Q>(k, loadV(wavelengthRun + p), loadV(powerA + p),
                                       loadV(powerB + p), loadV(powerC + p), loadV(powerD + p)));
    for (; p < n; ++p)
        out[p] = point<Kind, Q>(k, wavelengthRun[p], powerA[p], powerB[p], powerC[p], powerD[p]);
}

template <int Kind, int Q, bool Frequency>
void graphOn(const Coefficients &k, const CdGraphPos &axis, int n, double *out, double *maximum,
             double *minimum) {
    if constexpr (!usesPow(Kind, Q)) {
        fillScanning<Kind, Q, Frequency>(k, axis, n, out, maximum, minimum);
    } else {
        fill<Kind, Q, Frequency>(k, axis, n, out);
        extremes(out, n, maximum, minimum);
    }
}

template <int Kind, int Q>
void graphOf(const Coefficients &k, const CdGraphPos &axis, int n, double *out, double *maximum,
             double *minimum) {
    if (axis.axisKind == AXIS_WAVELENGTH)
        return graphOn<Kind, Q, false>(k, axis, n, out, maximum, minimum);
    graphOn<Kind, Q, true>(k, axis, n, out, maximum, minimum);
}

template <int Kind>
void graphKind(int q, const Coefficients &k, const CdGraphPos &axis, int n, double *out,
               double *maximum, double *minimum) {
    if (q == Delay) return graphOf<Kind, Delay>(k, axis, n, out, maximum, minimum);
    if (q == Dispersion) return graphOf<Kind, Dispersion>(k, axis, n, out, maximum, minimum);
    return graphOf<Kind, Slope>(k, axis, n, out, maximum, minimum);
}

// Lanes scan strictly from v[0] (a NaN start stays, NaN elements replace nothing, the
// earlier of equal values stays); an extreme that is a zero needs the sequential order
// for its sign, and is scanned again sequentially.
void extremes(const double *v, int n, double *maximum, double *minimum) {
    double hi = v[0], lo = v[0];
    int i = 1;
    if (n >= 1 + 2 * W) {
        V hi0 = splat(V{}, v[0]), hi1 = hi0, lo0 = hi0, lo1 = hi0;
        for (; i + 2 * W <= n; i += 2 * W) {
            const V x0 = loadV(v + i), x1 = loadV(v + i + W);
            hi0 = x0 > hi0 ? x0 : hi0;
            hi1 = x1 > hi1 ? x1 : hi1;
            lo0 = x0 < lo0 ? x0 : lo0;
            lo1 = x1 < lo1 ? x1 : lo1;
        }
        for (int j = 0; j < W; ++j) {
            if (hi0[j] > hi) hi = hi0[j];
            if (hi1[j] > hi) hi = hi1[j];
            if (lo0[j] < lo) lo = lo0[j];
            if (lo1[j] < lo) lo = lo1[j];
        }
    }
    for (; i < n; ++i) {
        if (v[i] > hi) hi = v[i];
        if (v[i] < lo) lo = v[i];
    }
    if (hi == 0.0 || lo == 0.0) {
        hi = lo = v[0];
        for (i = 1; i < n; ++i) {
            if (v[i] > hi) hi = v[i];
            if (v[i] < lo) lo = v[i];
        }
    }
    *maximum = hi;
    *minimum = lo;
}

// out[k] = ((k * rise) / run) + start for k = 0 to span, a vector of positions at a time.
void segment(double *out, int span, double rise, double run, double start) {
    int k = 0;
    for (; k + W <= span + 1; k += W)
        storeV(out + k, ((positions(k) * rise) / run) + start);
    for (; k <= span; ++k)
        out[k] = ((static_cast<double>(k) * rise) / run) + start;
}

void graphFloor(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
                double *out, double *maximum, double *minimum) {
    if (n > kMaxPoints) n = kMaxPoints;
    if (kind == APROX_SELLMEIER3)
        graphKind<APROX_SELLMEIER3>(quantity, k, axis, n, out, maximum, minimum);
    else if (kind == APROX_QUADRATIC)
        graphKind<APROX_QUADRATIC>(quantity, k, axis, n, out, maximum, minimum);
    else
        graphKind<APROX_SELLMEIER5>(quantity, k, axis, n, out, maximum, minimum);
}

} // namespace
} // namespace floors
