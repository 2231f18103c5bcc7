// What the wavelengths that take part say about a fit: whether they determine its curve, and
// where the curve leaves the measured range.
#include "model/results.h"

#include "model/names.h"

namespace tool {

bool fitDetermined(const DispersionResult &r) {
    return r.takingPart >= aproxInfo(r.settings.aprox).coefficients;
}

bool fitThroughPoints(const DispersionResult &r) {
    return r.takingPart == aproxInfo(r.settings.aprox).coefficients;
}

std::string fitPointsText(const DispersionResult &r) {
    return std::to_string(r.takingPart) + (r.takingPart == 1 ? " wavelength" : " wavelengths") +
           " for " + std::to_string(aproxInfo(r.settings.aprox).coefficients) + " coefficients";
}

bool extrapolated(const DispersionResult &r, double wavelengthNm) {
    return r.takingPart > 0 && (wavelengthNm < r.rangeLowNm || wavelengthNm > r.rangeHighNm);
}

} // namespace tool
