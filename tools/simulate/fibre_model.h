// Physical fibre models behind `dar4410 simulate`.
//
// Group delay: the three-term Sellmeier curve of a fibre whose dispersion is zero at
// lambda0 with slope S0 there, tau(l) = (S0 / 8) * (l - lambda0^2 / l)^2 ps/km relative
// to its minimum, D(l) = (S0 / 4) * (l - lambda0^4 / l^3) ps/(nm km).
//
// Attenuation: Rayleigh scattering, a constant loss, the water peak at 1383 nm and the
// infrared absorption tail, in dB/km:
//   a(l) = c0 + c1 * (l / 1000)^-4 + c2 * exp(-((l - 1383) / 12)^2 / 2)
//            + c3 * exp(48.48 / 1.625 - 48.48 / (l / 1000)).
#ifndef DAR_TOOLS_FIBRE_MODEL_H
#define DAR_TOOLS_FIBRE_MODEL_H

#include <array>
#include <cstdint>
#include <vector>

namespace tool {

double sellmeierDelay(double wavelengthNm, double lambda0Nm, double slope);
double sellmeierDispersion(double wavelengthNm, double lambda0Nm, double slope);

// One-way group delay of one km at the reference wavelength, ps, for a group index.
double groupDelayPerKm(double groupIndex);

// The markers of a fibre: the round-trip delay at each wavelength in marker steps,
// rounded to a whole multiple of `markerStep`. Returns false when a marker would not
// fit a 32-bit integer.
bool fibreMarkers(const double wavelengthNm[4], int reference, double lambda0Nm, double slope,
                  double lengthKm, double groupIndex, int32_t markerStep, int32_t markers[4]);

using AttenuationBasis = std::array<double, 4>;

// The four terms of the attenuation model at a wavelength, each with coefficient 1.
AttenuationBasis attenuationBasis(double wavelengthNm);
// The model's attenuation of a low-water-peak standard fibre, dB/km.
double attenuationModel(double wavelengthNm);

// Weights that give the attenuation at `outputNm` from the attenuations at the four
// measured wavelengths, exactly for every curve of the model: one row per output
// wavelength, each summing to 1 (the constant term). Returns false when the measured
// wavelengths do not determine the model (two of them equal, say).
bool attenuationWeights(const double measuredNm[4], const std::vector<double> &outputNm,
                        std::vector<std::array<double, 4>> &weights);

} // namespace tool

#endif
