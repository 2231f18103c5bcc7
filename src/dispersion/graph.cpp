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

#include <cfloat>

namespace dar {
namespace {

// Writes f(k, l) at every position, l the position's wavelength as a_PositionToWlen gives
// it, then the extremes. The kind cannot change during the loop, so it is tested once,
// before the first element would be written. The axis record is read once per graph, so
// that the whole graph lies on one axis even if the buffer overlaps the record.
template <typename Point>
void fill(double *graph, double *maximum, double *minimum, int16_t count, Point f) {
    const CdCoefficients k = cdCoef;
    const Axis axis = boundAxis();
    for (int16_t p = 0; p < count; ++p)
        graph[p] = f(k, positionToWlen(p, axis));
    scanMaxMin(graph, maximum, minimum, count);
}

bool knownKind(int16_t kind) {
    return kind == APROX_SELLMEIER3 || kind == APROX_QUADRATIC || kind == APROX_SELLMEIER5;
}

} // namespace

int32_t makeDelayGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count) {
    if (count > 0 && !knownKind(kind)) return DAR_FAIL;
    switch (kind) {
    case APROX_SELLMEIER3:
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            return sellmeier3Delay(k, runtimePow(l, -2.0), runtimePow(l, 2.0));
        });
        break;
    case APROX_QUADRATIC:
        fill(graph, maximum, minimum, count,
             [](const CdCoefficients &k, double l) { return quadraticDelay(k, l, k.K0 * l); });
        break;
    default: {
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            const double lm4 = runtimePow(l, -4.0);
            const double lm2 = runtimePow(l, -2.0);
            const double l2 = runtimePow(l, 2.0);
            const double l4 = runtimePow(l, 4.0);
            return sellmeier5DelayOnGraph(k, lm4, lm2, l2, l4);
        });
        break;
    }
    }
    return DAR_OK;
}

int32_t makeDispGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                      int16_t count) {
    if (count > 0 && !knownKind(kind)) return DAR_FAIL;
    switch (kind) {
    case APROX_SELLMEIER3:
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            return sellmeier3Dispersion(k, l, (l * l) * l);
        });
        break;
    case APROX_QUADRATIC:
        fill(graph, maximum, minimum, count,
             [](const CdCoefficients &k, double l) { return quadraticDispersion(k, k.K0 * l); });
        break;
    default:
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            const double l3 = runtimePow(l, 3.0);
            const double lm3 = runtimePow(l, -3.0);
            const double lm5 = runtimePow(l, -5.0);
            return sellmeier5Dispersion(k, l, l3, lm3, lm5);
        });
        break;
    }
    return DAR_OK;
}

int32_t makeSlopeGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count) {
    if (count > 0 && !knownKind(kind)) return DAR_FAIL;
    switch (kind) {
    case APROX_SELLMEIER3:
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            return sellmeier3Slope(k, ((l * l) * l) * l);
        });
        break;
    case APROX_QUADRATIC:
        fill(graph, maximum, minimum, count,
             [](const CdCoefficients &k, double) { return quadraticSlope(k); });
        break;
    default:
        fill(graph, maximum, minimum, count, [](const CdCoefficients &k, double l) {
            const double lm6 = runtimePow(l, -6.0);
            const double lm4 = runtimePow(l, -4.0);
            const double l2 = runtimePow(l, 2.0);
            return sellmeier5SlopeOnGraph(k, lm6, lm4, l2);
        });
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
