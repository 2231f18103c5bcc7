// The library's one piece of state: the coefficients of the last successful fit and the
// delay range of the last fit that reached its wavelengths. Zero when loaded; written
// only by the fit, read by the evaluation, graphs, results and vertical scale.
#ifndef DAR_DISPERSION_COEFFICIENTS_H
#define DAR_DISPERSION_COEFFICIENTS_H

namespace dar {

struct CdCoefficients {
    double K0, K1, K2, K3, K4;
    double delayMin, delayMax;
};

extern CdCoefficients cdCoef;

} // namespace dar

#endif
