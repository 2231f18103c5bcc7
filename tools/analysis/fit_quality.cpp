// Size of the residuals (relative delay minus fitted delay) at the wavelengths that take
// part: how far the fitted curve misses what was measured.
#include "analysis/analysis.h"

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

} // namespace tool
