// Warnings on a doubtful measurement: what the library's answers do not say by themselves
// but an engineer should know before trusting them.
#include "analysis/analysis.h"

#include "model/units.h"
#include "text/text_format.h"

#include <cmath>

namespace tool {

namespace {

// Two points closer than this add almost nothing but noise to the fit.
constexpr double kCloseWavelengthsNm = 1.0;
// A zero-dispersion wavelength that marker resolution alone moves this far is too loose to
// hold against a limit such as G.652's 1300 to 1324 nm (the bundled 25 km fibre: 0.37 nm).
constexpr double kZeroSpreadNm = 2.0;

bool plausible(const MeasuredRow &m) {
    return m.wavelengthNm >= kLowestPlausibleNm && m.wavelengthNm <= kHighestPlausibleNm;
}

// Among the plausible wavelengths only: wavelengths in another unit would all be close (the
// analyzer refuses such a file, but the analysis does not rest on that).
void closeWavelengths(DispersionResult &r) {
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const MeasuredRow &ma = r.measured[a], &mb = r.measured[b];
            if (!ma.takesPart || !mb.takesPart || !plausible(ma) || !plausible(mb)) continue;
            if (!(std::fabs(ma.wavelengthNm - mb.wavelengthNm) <= kCloseWavelengthsNm)) continue;
            r.warnings.push_back(format("wavelengths %d and %d (%.3f and %.3f nm) lie within 1 nm "
                                        "of each other: the fit has one point fewer than it seems",
                                        a, b, ma.wavelengthNm, mb.wavelengthNm));
        }
}

void largeResidual(DispersionResult &r) {
    if (!r.quality.available) return;
    const double stepPsPerKm = kMarkerGroupDelayPs / r.lengthKm;
    const double limit = kResidualMarkerSteps * stepPsPerKm;
    if (r.quality.maxAbsResidual <= limit) return;
    const MeasuredRow *worst = nullptr;
    for (const MeasuredRow &m : r.measured)
        if (m.takesPart &&
            (worst == nullptr || !(std::fabs(m.relativeDelay - m.fittedDelay) <=
                                   std::fabs(worst->relativeDelay - worst->fittedDelay))))
            worst = &m;
    r.warnings.push_back(format("the residual at %.3f nm, %.6g ps/km, exceeds 3 marker steps of "
                                "delay (%.6g ps/km over %g km): a marker may be set wrong",
                                worst->wavelengthNm, worst->relativeDelay - worst->fittedDelay,
                                limit, r.lengthKm));
}

void slopeNotPositive(DispersionResult &r) {
    if (!r.zeroFound || r.zeroSlope > 0.0) return;
    r.warnings.push_back(
        format("the slope at the zero-dispersion wavelength, %.6g ps/(nm\xC2\xB2 km), is "
               "not positive: the curve is not that of a fibre's dispersion",
               r.zeroSlope));
}

void wideZeroSpread(DispersionResult &r) {
    if (!r.spread.available || r.spread.zeroPlusMinusNm <= kZeroSpreadNm) return;
    r.warnings.push_back(format("marker resolution alone moves the zero-dispersion wavelength by "
                                "up to %.3g nm (%.4g ps/km per marker step over %g km)",
                                r.spread.zeroPlusMinusNm, kMarkerGroupDelayPs / r.lengthKm,
                                r.lengthKm));
}

} // namespace

void addMeasurementWarnings(DispersionResult &r) {
    closeWavelengths(r);
    largeResidual(r);
    slopeNotPositive(r);
    wideZeroSpread(r);
}

} // namespace tool
