#include "simulate/fibre_model.h"

#include "common/truncate.h"

#include "model/units.h"

#include <cmath>
#include <cstdint>

namespace tool {

namespace {

constexpr double kSpeedOfLightKmPerS = 299792.458;
constexpr double kWaterPeakNm = 1383.0;
constexpr double kWaterPeakWidthNm = 12.0;
constexpr double kInfraredUm = 48.48;
constexpr double kInfraredReferenceUm = 1.625;
// Constant loss, Rayleigh coefficient (dB/km um^4), water peak and infrared tail at
// 1625 nm: a low-water-peak standard single-mode fibre.
constexpr double kAttenuationCoef[4] = {0.03, 0.85, 0.03, 0.05};

// Solves the 4x4 system a * x = b by elimination with partial pivoting.
bool solve4(double a[4][4], double b[4], double x[4]) {
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        if (!(std::fabs(a[pivot][col]) > 1e-12)) return false;
        for (int k = 0; k < 4; ++k)
            std::swap(a[col][k], a[pivot][k]);
        std::swap(b[col], b[pivot]);
        for (int row = col + 1; row < 4; ++row) {
            const double f = a[row][col] / a[col][col];
            for (int k = col; k < 4; ++k)
                a[row][k] -= f * a[col][k];
            b[row] -= f * b[col];
        }
    }
    for (int row = 3; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < 4; ++k)
            sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return true;
}

} // namespace

double sellmeierDelay(double l, double lambda0, double slope) {
    const double t = l - lambda0 * lambda0 / l;
    return slope / 8.0 * t * t;
}

double sellmeierDispersion(double l, double lambda0, double slope) {
    return slope / 4.0 * (l - std::pow(lambda0, 4) / (l * l * l));
}

double groupDelayPerKm(double groupIndex) {
    return groupIndex / kSpeedOfLightKmPerS * 1e12;
}

bool fibreMarkers(const double wavelengthNm[4], int reference, double lambda0, double slope,
                  double lengthKm, double groupIndex, int32_t markerStep, int32_t markers[4]) {
    const double base =
        groupDelayPerKm(groupIndex) - sellmeierDelay(wavelengthNm[reference], lambda0, slope);
    for (int n = 0; n < 4; ++n) {
        const double delayPs = lengthKm * (base + sellmeierDelay(wavelengthNm[n], lambda0, slope));
        const double steps = std::round(2.0 * delayPs / kMarkerRoundTripPs / markerStep);
        const double marker = steps * markerStep;
        if (!(std::fabs(marker) <= INT32_MAX)) return false;
        markers[n] = dar::truncToInt32(marker);
    }
    return true;
}

AttenuationBasis attenuationBasis(double l) {
    const double um = l / 1000.0;
    const double peak = (l - kWaterPeakNm) / kWaterPeakWidthNm;
    return {1.0, std::pow(um, -4.0), std::exp(-0.5 * peak * peak),
            std::exp(kInfraredUm / kInfraredReferenceUm - kInfraredUm / um)};
}

double attenuationModel(double l) {
    const AttenuationBasis f = attenuationBasis(l);
    double sum = 0.0;
    for (int j = 0; j < 4; ++j)
        sum += kAttenuationCoef[j] * f[j];
    return sum;
}

bool attenuationWeights(const double measuredNm[4], const std::vector<double> &outputNm,
                        std::vector<std::array<double, 4>> &weights) {
    // a(l_out) = f(l_out) . c and the measured a_k = f(l_k) . c, so the weights w of
    // one output wavelength solve B^T w = f(l_out), B[k][j] = f_j(l_k).
    weights.clear();
    for (double l : outputNm) {
        double bt[4][4];
        for (int k = 0; k < 4; ++k) {
            const AttenuationBasis f = attenuationBasis(measuredNm[k]);
            for (int j = 0; j < 4; ++j)
                bt[j][k] = f[j];
        }
        const AttenuationBasis target = attenuationBasis(l);
        double rhs[4] = {target[0], target[1], target[2], target[3]};
        double w[4];
        if (!solve4(bt, rhs, w)) return false;
        weights.push_back({w[0], w[1], w[2], w[3]});
    }
    return true;
}

} // namespace tool
