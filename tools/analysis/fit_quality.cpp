// Size of the residuals (relative delay minus fitted delay) at the wavelengths that take
// part: how far the fitted curve misses what was measured, and whether that is close enough
// for the fit to describe the measurement.
#include "analysis/analysis.h"

#include "model/units.h"

#include <cmath>

namespace tool {

FitQuality fitQuality(const DispersionResult &r) {
    FitQuality q;
    if (!r.levelled || r.takingPart == 0) return q;
    double sumSquares = 0.0;
    for (const MeasuredRow &m : r.measured) {
        if (!m.takesPart) continue;
        const double residual = m.relativeDelay - m.fittedDelay;
        sumSquares += residual * residual;
        // A residual that is not a number shows as such, not as the largest finite one.
        if (!(std::fabs(residual) <= q.maxAbsResidual)) q.maxAbsResidual = std::fabs(residual);
    }
    // Root mean square over the points that take part (not over the degrees of freedom:
    // an exact three-point fit then shows 0).
    q.rmsResidual = std::sqrt(sumSquares / r.takingPart);
    q.available = true;
    return q;
}

FitGate fitGate(const DispersionResult &r, double delayUncertaintyPs, double maxRmsPsPerKm) {
    FitGate g;
    if (!r.quality.available || !fitDetermined(r) || fitThroughPoints(r)) return g;
    g.tested = true;
    g.rmsPsPerKm = r.quality.rmsResidual;
    g.fromOption = maxRmsPsPerKm > 0.0;
    // Three marker steps of delay per km, each delay's half step widened by the instrument's
    // stated uncertainty: 6 (h + u) / L with h half a marker step.
    g.thresholdPsPerKm = g.fromOption
                             ? maxRmsPsPerKm
                             : 2.0 * kResidualMarkerSteps *
                                   (kHalfMarkerGroupDelayPs + delayUncertaintyPs) / r.lengthKm;
    // A residual that is not a number describes nothing.
    g.describes = g.rmsPsPerKm <= g.thresholdPsPerKm;
    return g;
}

} // namespace tool
