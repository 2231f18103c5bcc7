// Dispersion graphs: the fitted delay, dispersion or slope at every position of the bound
// buffer, and their maximum and minimum published to the data library.
#include "dispersion/graph.h"

#include "axis/axis.h"
#include "axis/binding.h"
#include "common/power.h"
#include "common/truncate.h"
#include "dar4410.h"
#include "datalib/datalib.h"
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

// A run's wavelengths (on a frequency axis; on a wavelength axis the kernel has formed
// them) and powers, point by point in the scalar order.
template <bool RoundInFpu, typename Powers>
inline void gather(int first, int n, const Axis &axis, double *l, RunPowers &run, Powers powers) {
    for (int i = 0; i < n; ++i) {
        const auto position = static_cast<int16_t>(first + i);
        if (axis.frequency)
            l[i] =
                RoundInFpu ? positionToWlenInFpu(position, axis) : positionToWlen(position, axis);
        powers(l[i], i, run);
    }
}

// The same loop built for AVX2 where the AVX2 kernels run: the same operations, which
// there take fewer instructions (a truncation is one, so the rounding stays in the
// floating-point unit). Only this copy is built so; the functions it inlines keep their
// own code elsewhere.
template <typename Powers>
__attribute__((target("avx2"))) void gatherAvx2(int first, int n, const Axis &axis, double *l,
                                                RunPowers &run, Powers powers) {
    gather<true>(first, n, axis, l, run, powers);
}

// The vector form of fill(): the same values, bit for bit. Point by point, in the scalar
// order, each point's wavelength and then its powers (powers(l, i, run), which calls pow
// as the scalar point does) go into a run's arrays, so that pow sees the same arguments
// in the same order; the kernel then forms the rest of each point's arithmetic a vector
// of points at a time and writes the run. On a wavelength axis the wavelengths are
// formed by the kernel too, and a quantity without powers wholly by it. `powerCount`
// powers per point fill run.a, run.b, ... in that order; `constant` is the value of
// kFormulaConstant.
template <typename Powers>
void fillVector(SimdPath path, GraphFormula formula, double constant, double *graph,
                double *maximum, double *minimum, int16_t count, int powerCount, Powers powers) {
    const CdCoefficients k = cdCoef;
    const Axis axis = boundAxis();
    const auto kernel = path == kSimdAvx2 ? fillGraphAvx2 : fillGraphSse2;
    GraphInputs in = {};
    in.constant = constant;
    if (!axis.frequency && powerCount == 0) {
        // The whole graph in one pass, its extremes formed on the way: the graph is not
        // read again unless a zero extreme needs the sequential order.
        in.scale = axis.scale;
        const auto scanning = path == kSimdAvx2 ? fillGraphScanningAvx2 : fillGraphScanningSse2;
        if (!scanning(formula, k, in, count, graph, maximum, minimum))
            scanMaxMin(graph, maximum, minimum, count);
    } else {
        double l[kRun];
        RunPowers run;
        in.wavelength = l;
        // Only the arrays that the powers fill: the kernel reads every array it is given.
        in.a = powerCount > 0 ? run.a : nullptr;
        in.b = powerCount > 1 ? run.b : nullptr;
        in.c = powerCount > 2 ? run.c : nullptr;
        in.d = powerCount > 3 ? run.d : nullptr;
        for (int first = 0; first < count; first += kRun) {
            const int n = count - first < kRun ? count - first : kRun;
            if (!axis.frequency) {
                GraphInputs at = {};
                at.first = static_cast<double>(first);
                at.scale = axis.scale;
                kernel(kFormulaWavelength, k, at, n, l);
            }
            if (path == kSimdAvx2)
                gatherAvx2(first, n, axis, l, run, powers);
            else
                gather<false>(first, n, axis, l, run, powers);
            kernel(formula, k, in, n, graph + first);
        }
        scanMaxMin(graph, maximum, minimum, count);
    }
}

void noPowers(double, int, RunPowers &) {}

bool knownKind(int16_t kind) {
    return kind == APROX_SELLMEIER3 || kind == APROX_QUADRATIC || kind == APROX_SELLMEIER5;
}

} // namespace

int32_t makeDelayGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count) {
    if (count > 0 && !knownKind(kind)) return DAR_FAIL;
    const SimdPath path = simdPath();
    switch (kind) {
    case APROX_SELLMEIER3:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                const double lm2 = runtimePow(l, -2.0);
                const double l2 = runtimePow(l, 2.0);
                return sellmeier3Delay(k, lm2, l2);
            });
        } else {
            fillVector(path, kFormulaS3Delay, 0.0, graph, maximum, minimum, count, 2,
                       [](double l, int i, RunPowers &run) {
                           run.a[i] = runtimePow(l, -2.0);
                           run.b[i] = runtimePow(l, 2.0);
                       });
        }
        break;
    case APROX_QUADRATIC:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count,
                 [](const CdCoefficients &k, double l) { return quadraticDelay(k, l, k.K0 * l); });
        } else {
            fillVector(path, kFormulaQDelay, 0.0, graph, maximum, minimum, count, 0, noPowers);
        }
        break;
    default:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                const double lm4 = runtimePow(l, -4.0);
                const double lm2 = runtimePow(l, -2.0);
                const double l2 = runtimePow(l, 2.0);
                const double l4 = runtimePow(l, 4.0);
                return sellmeier5DelayOnGraph(k, lm4, lm2, l2, l4);
            });
        } else {
            fillVector(path, kFormulaS5Delay, 0.0, graph, maximum, minimum, count, 4,
                       [](double l, int i, RunPowers &run) {
                           run.a[i] = runtimePow(l, -4.0);
                           run.b[i] = runtimePow(l, -2.0);
                           run.c[i] = runtimePow(l, 2.0);
                           run.d[i] = runtimePow(l, 4.0);
                       });
        }
        break;
    }
    return DAR_OK;
}

int32_t makeDispGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                      int16_t count) {
    if (count > 0 && !knownKind(kind)) return DAR_FAIL;
    const SimdPath path = simdPath();
    switch (kind) {
    case APROX_SELLMEIER3:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                return sellmeier3Dispersion(k, l, (l * l) * l);
            });
        } else {
            fillVector(path, kFormulaS3Dispersion, 0.0, graph, maximum, minimum, count, 0,
                       noPowers);
        }
        break;
    case APROX_QUADRATIC:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                return quadraticDispersion(k, k.K0 * l);
            });
        } else {
            fillVector(path, kFormulaQDispersion, 0.0, graph, maximum, minimum, count, 0, noPowers);
        }
        break;
    default:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                const double l3 = runtimePow(l, 3.0);
                const double lm3 = runtimePow(l, -3.0);
                const double lm5 = runtimePow(l, -5.0);
                return sellmeier5Dispersion(k, l, l3, lm3, lm5);
            });
        } else {
            fillVector(path, kFormulaS5Dispersion, 0.0, graph, maximum, minimum, count, 3,
                       [](double l, int i, RunPowers &run) {
                           run.a[i] = runtimePow(l, 3.0);
                           run.b[i] = runtimePow(l, -3.0);
                           run.c[i] = runtimePow(l, -5.0);
                       });
        }
        break;
    }
    return DAR_OK;
}

int32_t makeSlopeGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count) {
    if (count > 0 && !knownKind(kind)) return DAR_FAIL;
    const SimdPath path = simdPath();
    switch (kind) {
    case APROX_SELLMEIER3:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                return sellmeier3Slope(k, ((l * l) * l) * l);
            });
        } else {
            fillVector(path, kFormulaS3Slope, 0.0, graph, maximum, minimum, count, 0, noPowers);
        }
        break;
    case APROX_QUADRATIC:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count,
                 [](const CdCoefficients &k, double) { return quadraticSlope(k); });
        } else {
            // The same value at every point; on a frequency axis each point's wavelength
            // is still formed, with its pow(10, 0), as the scalar fill forms it.
            fillVector(path, kFormulaConstant, quadraticSlope(cdCoef), graph, maximum, minimum,
                       count, 0, noPowers);
        }
        break;
    default:
        if (path == kSimdScalar) {
            fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
                const double lm6 = runtimePow(l, -6.0);
                const double lm4 = runtimePow(l, -4.0);
                const double l2 = runtimePow(l, 2.0);
                return sellmeier5SlopeOnGraph(k, lm6, lm4, l2);
            });
        } else {
            fillVector(path, kFormulaS5Slope, 0.0, graph, maximum, minimum, count, 3,
                       [](double l, int i, RunPowers &run) {
                           run.a[i] = runtimePow(l, -6.0);
                           run.b[i] = runtimePow(l, -4.0);
                           run.c[i] = runtimePow(l, 2.0);
                       });
        }
        break;
    }
    return DAR_OK;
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
