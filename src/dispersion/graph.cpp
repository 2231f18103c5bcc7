// Dispersion graphs: the fitted delay, dispersion or slope at every position of the bound
// buffer, and their maximum and minimum published to the data library.
#include "dispersion/graph.h"

#include "axis/axis.h"
#include "axis/binding.h"
#include "common/power.h"
#include "common/truncate.h"
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/approximation.h"
#include "dispersion/coefficients.h"
#include "dispersion/curves.h"
#include "dispersion/scan_max_min.h"
#include "simd/graph_kernels.h"
#include "simd/simd_path.h"

#include <cfloat>

namespace dar {
namespace {

// Writes f(k, l) at every position, l the position's wavelength as a_PositionToWlen gives
// it, then the extremes. The kind cannot change during the loop, so it is tested once,
// before the first element would be written. The axis record is read once per graph, so
// that the whole graph lies on one axis even if the buffer overlaps the record.
// The axis kind is tested once, before the loops: each loop then forms its own axis's
// wavelengths, and the wavelength axis's loop, free of the frequency axis's rounding and
// pow call, can be compiled as tightly as its arithmetic allows.
template <typename Point>
void fill(double *graph, double *maximum, double *minimum, int16_t count, Point f) {
    const CdCoefficients k = cdCoef;
    const Axis axis = boundAxis();
    if (axis.frequency) {
        for (int16_t p = 0; p < count; ++p)
            graph[p] = f(k, positionToWlen(p, Axis{true, axis.scale}));
    } else {
        for (int16_t p = 0; p < count; ++p)
            graph[p] = f(k, positionToWlen(p, Axis{false, axis.scale}));
    }
    scanMaxMin(graph, maximum, minimum, count);
}

// Points per run of the vector fill; a run's powers wait in arrays of this length.
constexpr int kRun = 256;

struct RunPowers {
    double a[kRun], b[kRun], c[kRun], d[kRun];
};

// The vector form of fill(): the same values, bit for bit, and the same calls of pow, with
// the same arguments in the same order. A quantity without powers is formed wholly by the
// kernel, in one pass with its extremes; on a frequency axis the kernel also makes each
// point's pow(10, 0), the unit of its wavelength's rounding. Otherwise, a run at a time,
// the kernel forms the run's wavelengths; then point by point, in the scalar order, the
// point's pow(10, 0) on a frequency axis and its powers (powers(l, i, run), which calls
// pow as the scalar point does) go into the run's arrays; the kernel then forms the rest
// of each point's arithmetic a vector of points at a time and writes the run. The unit's
// value is 1 for every base (C99 Annex F: pow(x, +0) = 1), so no wavelength waits for it.
// `powerCount` powers per point fill run.a, run.b, ... in that order; `constant` is the
// value of kFormulaConstant.
template <typename Powers>
void fillVector(SimdPath path, GraphFormula formula, double constant, double *graph,
                double *maximum, double *minimum, int16_t count, int powerCount, Powers powers) {
    const CdCoefficients k = cdCoef;
    const Axis axis = boundAxis();
    GraphInputs in = {};
    in.constant = constant;
    in.scale = axis.scale;
    in.frequency = axis.frequency;
    if (powerCount == 0) {
        // The whole graph in one pass, its extremes formed on the way: the graph is not
        // read again unless a zero extreme needs the sequential order.
        const auto scanning = path == kSimdAvx2 ? fillGraphScanningAvx2 : fillGraphScanningSse2;
        if (!scanning(formula, k, in, count, graph, maximum, minimum))
            scanMaxMin(graph, maximum, minimum, count);
        return;
    }
    const auto kernel = path == kSimdAvx2 ? fillGraphAvx2 : fillGraphSse2;
    double l[kRun];
    RunPowers run;
    GraphInputs withPowers = in;
    withPowers.wavelength = l;
    // Only the arrays that the powers fill: the kernel reads every array it is given.
    withPowers.a = powerCount > 0 ? run.a : nullptr;
    withPowers.b = powerCount > 1 ? run.b : nullptr;
    withPowers.c = powerCount > 2 ? run.c : nullptr;
    withPowers.d = powerCount > 3 ? run.d : nullptr;
    for (int first = 0; first < count; first += kRun) {
        const int n = count - first < kRun ? count - first : kRun;
        GraphInputs at = in;
        at.first = static_cast<double>(first);
        kernel(kFormulaWavelength, k, at, n, l);
        for (int i = 0; i < n; ++i) {
            if (axis.frequency) (void)runtimePow(10.0, 0.0);
            powers(l[i], i, run);
        }
        kernel(formula, k, withPowers, n, graph + first);
    }
    scanMaxMin(graph, maximum, minimum, count);
}

// ---- The nine graphs: one cell per quantity and approximation --------------------------
//
// A cell names the pow calls each point makes, in their order (kExponent), the vector
// kernel's formula for the rest of the point, and the point's formula over the same powers
// for the scalar fill. Both fills take their powers from the cell, so no path can call pow
// with other arguments or in another order than the others.

struct NoConstant {
    static double constant() { return 0.0; }
};

struct S3Delay : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaS3Delay;
    static constexpr int kPowers = 2;
    static constexpr double kExponent[4] = {-2.0, 2.0};
    static double point(const CdCoefficients &k, double, const double *p) {
        return sellmeier3Delay(k, p[0], p[1]);
    }
};
struct S3Dispersion : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaS3Dispersion;
    static constexpr int kPowers = 0;
    static constexpr double kExponent[4] = {};
    static double point(const CdCoefficients &k, double l, const double *) {
        return sellmeier3Dispersion(k, l, (l * l) * l);
    }
};
struct S3Slope : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaS3Slope;
    static constexpr int kPowers = 0;
    static constexpr double kExponent[4] = {};
    static double point(const CdCoefficients &k, double l, const double *) {
        return sellmeier3Slope(k, ((l * l) * l) * l);
    }
};
struct QDelay : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaQDelay;
    static constexpr int kPowers = 0;
    static constexpr double kExponent[4] = {};
    static double point(const CdCoefficients &k, double l, const double *) {
        return quadraticDelay(k, l, k.K0 * l);
    }
};
struct QDispersion : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaQDispersion;
    static constexpr int kPowers = 0;
    static constexpr double kExponent[4] = {};
    static double point(const CdCoefficients &k, double l, const double *) {
        return quadraticDispersion(k, k.K0 * l);
    }
};
// The same value at every point; on a frequency axis each point still makes the pow(10, 0)
// of its wavelength's rounding, as the scalar fill's conversion does.
struct QSlope {
    static constexpr GraphFormula kFormula = kFormulaConstant;
    static constexpr int kPowers = 0;
    static constexpr double kExponent[4] = {};
    static double constant() { return quadraticSlope(cdCoef); }
    static double point(const CdCoefficients &k, double, const double *) {
        return quadraticSlope(k);
    }
};
struct S5Delay : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaS5Delay;
    static constexpr int kPowers = 4;
    static constexpr double kExponent[4] = {-4.0, -2.0, 2.0, 4.0};
    static double point(const CdCoefficients &k, double, const double *p) {
        return sellmeier5DelayOnGraph(k, p[0], p[1], p[2], p[3]);
    }
};
struct S5Dispersion : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaS5Dispersion;
    static constexpr int kPowers = 3;
    static constexpr double kExponent[4] = {3.0, -3.0, -5.0};
    static double point(const CdCoefficients &k, double l, const double *p) {
        return sellmeier5Dispersion(k, l, p[0], p[1], p[2]);
    }
};
struct S5Slope : NoConstant {
    static constexpr GraphFormula kFormula = kFormulaS5Slope;
    static constexpr int kPowers = 3;
    static constexpr double kExponent[4] = {-6.0, -4.0, 2.0};
    static double point(const CdCoefficients &k, double, const double *p) {
        return sellmeier5SlopeOnGraph(k, p[0], p[1], p[2]);
    }
};

// One cell's graph on the process's vector path.
template <typename Cell>
void makeCell(double *graph, double *maximum, double *minimum, int16_t count) {
    const SimdPath path = simdPath();
    if (path == kSimdScalar) {
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            double p[4];
            if (Cell::kPowers > 0) p[0] = runtimePow(l, Cell::kExponent[0]);
            if (Cell::kPowers > 1) p[1] = runtimePow(l, Cell::kExponent[1]);
            if (Cell::kPowers > 2) p[2] = runtimePow(l, Cell::kExponent[2]);
            if (Cell::kPowers > 3) p[3] = runtimePow(l, Cell::kExponent[3]);
            return Cell::point(k, l, p);
        });
    } else {
        fillVector(path, Cell::kFormula, Cell::constant(), graph, maximum, minimum, count,
                   Cell::kPowers, [](double l, int i, RunPowers &run) {
                       if (Cell::kPowers > 0) run.a[i] = runtimePow(l, Cell::kExponent[0]);
                       if (Cell::kPowers > 1) run.b[i] = runtimePow(l, Cell::kExponent[1]);
                       if (Cell::kPowers > 2) run.c[i] = runtimePow(l, Cell::kExponent[2]);
                       if (Cell::kPowers > 3) run.d[i] = runtimePow(l, Cell::kExponent[3]);
                   });
    }
}

using CellFill = void (*)(double *, double *, double *, int16_t);

// A row of cells by approximation kind: sellmeier3, quadratic, and the five-term Sellmeier
// for any other kind (refused before, unless there is no point to write).
int32_t makeRow(const CellFill (&row)[3], int16_t kind, double *graph, double *maximum,
                double *minimum, int16_t count) {
    if (count > 0 && !isKnownApproximation(kind)) return DAR_FAIL;
    const int column = kind == APROX_SELLMEIER3 ? 0 : kind == APROX_QUADRATIC ? 1 : 2;
    row[column](graph, maximum, minimum, count);
    return DAR_OK;
}

} // namespace

int32_t makeDelayGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count) {
    static const CellFill row[3] = {makeCell<S3Delay>, makeCell<QDelay>, makeCell<S5Delay>};
    return makeRow(row, kind, graph, maximum, minimum, count);
}

int32_t makeDispGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                      int16_t count) {
    static const CellFill row[3] = {makeCell<S3Dispersion>, makeCell<QDispersion>,
                                    makeCell<S5Dispersion>};
    return makeRow(row, kind, graph, maximum, minimum, count);
}

int32_t makeSlopeGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count) {
    static const CellFill row[3] = {makeCell<S3Slope>, makeCell<QSlope>, makeCell<S5Slope>};
    return makeRow(row, kind, graph, maximum, minimum, count);
}

int16_t graphPointCount() {
    const CdGraphPos *pos = boundGraphPos;
    if (pos == nullptr) return 0;
    const double span = pos->axisKind == AXIS_WAVELENGTH ? 450.0 : 60.0;
    const double scale = pos->scale;
    if (!(scale > 0.0 && scale <= DBL_MAX)) return 0;
    // The quotient first, then the positions per division; truncated, plus one.
    const double positions = (span / scale) * 50.0;
    if (!(positions < 32767.0)) return 0;
    return static_cast<int16_t>(1 + truncToInt32(positions));
}

} // namespace dar

extern "C" DAR_API int32_t DAR_CALL a_CDMakeGraph(void) {
    using namespace dar;
    // Without a buffer or a usable scale there is no graph to make: refuse before asking
    // the data library anything, rather than publish a stale element as the extremes.
    if (boundGraph == nullptr || boundGraphPos == nullptr) return DAR_FAIL;
    const int16_t count = graphPointCount();
    if (count < 1) return DAR_FAIL;
    const int16_t kind = selectedAprox();
    const int16_t selection = selectedGraph();
    double maximum, minimum;
    int32_t status;
    switch (selection) {
    case CD_GRAPH_DELAY:
        status = makeDelayGraph(kind, boundGraph, &maximum, &minimum, count);
        break;
    case CD_GRAPH_DISPERSION:
        status = makeDispGraph(kind, boundGraph, &maximum, &minimum, count);
        break;
    case CD_GRAPH_SLOPE:
        status = makeSlopeGraph(kind, boundGraph, &maximum, &minimum, count);
        break;
    default:
        return DAR_FAIL;
    }
    if (status == DAR_OK) dg_cdMaxMin(&maximum, &minimum, 1);
    return status;
}
