#include "dispersion/fit.h"

#include "common/fpenv.h"
#include "common/power.h"
#include "common/zero_or_nan.h"
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/approximation.h"
#include "dispersion/coefficients.h"

namespace dar {
namespace {

constexpr int kMaxWavelengths = 4;

// One row of the normal equations: the entries of the coefficients from the highest
// basis index down (K2 K1 K0, or K4 K3 K2 K1 K0), then the right side.
constexpr int kMaxColumns = 6;
struct Row {
    double e[kMaxColumns];
};

// Eliminates column `col` from `count` rows in place: row i becomes
// b * upper - a * lower for every column after `col`, with a the upper and b the lower
// row's entry in `col`; two rounded products, then their difference. The list shrinks
// by one row; the eliminated entry is not formed.
void eliminate(Row *rows, int count, int col, int columns) {
    for (int i = 0; i + 1 < count; ++i) {
        const double a = rows[i].e[col];
        const double b = rows[i + 1].e[col];
        for (int j = col + 1; j < columns; ++j) {
            rows[i].e[j] = b * rows[i].e[j] - a * rows[i + 1].e[j];
        }
    }
}

// Sums of the three-coefficient normal equations, basis (b1, b2, b3).
struct Sums3 {
    double G11, G12, G13, G23, G33, h1, h2, h3;
};

void addSellmeier3(Sums3 &s, double l, double tau) {
    const double l2 = l * l;
    const double l3 = l2 * l;
    const double l4 = l3 * l;
    s.G11 += 1.0 / l4;
    s.G12 += 1.0 / l2;
    s.G13 += 1.0;
    s.G23 += l2;
    s.G33 += l4;
    s.h1 += tau / l2;
    s.h2 += tau;
    s.h3 += l2 * tau;
}

void addQuadratic(Sums3 &s, double l, double tau) {
    const double l2 = l * l;
    const double l3 = l2 * l;
    const double l4 = l3 * l;
    s.G11 += 1.0;
    s.G12 += l;
    s.G13 += l2;
    s.G23 += l3;
    s.G33 += l4;
    s.h1 += tau;
    s.h2 += tau * l;
    s.h3 += l2 * tau;
}

// Sums of the five-coefficient normal equations: M(p) = sum l^p, R(p) = sum l^p * tau.
struct Sums5 {
    double Mm8, Mm6, Mm4, Mm2, M0, M2, M4, M6, M8;
    double Rm4, Rm2, R0, R2, R4;
};

void addSellmeier5(Sums5 &s, double l, double tau) {
    const double pm8 = runtimePow(l, -8.0);
    const double pm6 = runtimePow(l, -6.0);
    const double pm4 = runtimePow(l, -4.0);
    const double pm2 = runtimePow(l, -2.0);
    const double p2 = runtimePow(l, 2.0);
    const double p4 = runtimePow(l, 4.0);
    const double p6 = runtimePow(l, 6.0);
    const double p8 = runtimePow(l, 8.0);
    s.Mm8 += pm8;
    s.Mm6 += pm6;
    s.Mm4 += pm4;
    s.Mm2 += pm2;
    s.M0 += 1.0;
    s.M2 += p2;
    s.M4 += p4;
    s.M6 += p6;
    s.M8 += p8;
    s.Rm4 += pm4 * tau;
    s.Rm2 += pm2 * tau;
    s.R0 += tau;
    s.R2 += p2 * tau;
    s.R4 += p4 * tau;
}

// Columns of a three-coefficient row.
enum { C3_K2, C3_K1, C3_K0, C3_RHS, C3_COLUMNS };

int32_t solve3(const Sums3 &s) {
    Row r[3] = {{{s.G11, s.G12, s.G13, s.h1}},
                {{s.G12, s.G13, s.G23, s.h2}},
                {{s.G13, s.G23, s.G33, s.h3}}};
    eliminate(r, 3, C3_K2, C3_COLUMNS); // r[0] = F1 (A P U), r[1] = F2 (B C V)
    const Row F2 = r[1];
    eliminate(r, 2, C3_K1, C3_COLUMNS); // r[0] = I (D W)
    const double D = r[0].e[C3_K0];
    const double W = r[0].e[C3_RHS];
    const double B = F2.e[C3_K1];
    const double C = F2.e[C3_K0];
    const double V = F2.e[C3_RHS];
    if (isZeroOrNaN(D) || isZeroOrNaN(B) || isZeroOrNaN(s.G11)) return DAR_FAIL;

    const double K0 = W / D;
    // K1 from F2; K2 from E1, subtracting the known terms one after the other.
    const double K1 = (V - K0 * C) / B;
    const double K2 = ((s.h1 - K1 * s.G12) - K0 * s.G13) / s.G11;
    cdCoef.K0 = K0;
    cdCoef.K1 = K1;
    cdCoef.K2 = K2;
    // Not part of a three-coefficient curve: never report a stale term.
    cdCoef.K3 = 0.0;
    cdCoef.K4 = 0.0;
    return DAR_OK;
}

// Columns of a five-coefficient row.
enum { C5_K4, C5_K3, C5_K2, C5_K1, C5_K0, C5_RHS, C5_COLUMNS };

int32_t solve5(const Sums5 &s) {
    Row r[5] = {{{s.Mm8, s.Mm6, s.Mm4, s.Mm2, s.M0, s.Rm4}},
                {{s.Mm6, s.Mm4, s.Mm2, s.M0, s.M2, s.Rm2}},
                {{s.Mm4, s.Mm2, s.M0, s.M2, s.M4, s.R0}},
                {{s.Mm2, s.M0, s.M2, s.M4, s.M6, s.R2}},
                {{s.M0, s.M2, s.M4, s.M6, s.M8, s.R4}}};
    eliminate(r, 5, C5_K4, C5_COLUMNS);
    const Row F1 = r[0];
    eliminate(r, 4, C5_K3, C5_COLUMNS);
    const Row G1 = r[0];
    eliminate(r, 3, C5_K2, C5_COLUMNS);
    const Row H1 = r[0];
    eliminate(r, 2, C5_K1, C5_COLUMNS);
    const Row I = r[0];
    if (isZeroOrNaN(I.e[C5_K0]) || isZeroOrNaN(H1.e[C5_K1]) || isZeroOrNaN(G1.e[C5_K2]) ||
        isZeroOrNaN(F1.e[C5_K3]) || isZeroOrNaN(s.Mm8)) {
        return DAR_FAIL;
    }

    // Each coefficient from the first row of its list, the known terms as one sum.
    const double K0 = I.e[C5_RHS] / I.e[C5_K0];
    const double K1 = (H1.e[C5_RHS] - H1.e[C5_K0] * K0) / H1.e[C5_K1];
    const double K2 = (G1.e[C5_RHS] - (G1.e[C5_K0] * K0 + G1.e[C5_K1] * K1)) / G1.e[C5_K2];
    const double K3 =
        (F1.e[C5_RHS] - ((F1.e[C5_K2] * K2 + F1.e[C5_K1] * K1) + F1.e[C5_K0] * K0)) / F1.e[C5_K3];
    const double K4 = (s.Rm4 - (((K3 * s.Mm6 + K2 * s.Mm4) + K1 * s.Mm2) + K0 * s.M0)) / s.Mm8;
    cdCoef.K0 = K0;
    cdCoef.K1 = K1;
    cdCoef.K2 = K2;
    cdCoef.K3 = K3;
    cdCoef.K4 = K4;
    return DAR_OK;
}

// Widens the delay range by one wavelength's relative delay: the first wavelength of
// the fit sets both ends; an unordered comparison replaces the minimum only.
void widenDelayRange(double tau, bool first) {
    if (first) {
        cdCoef.delayMax = tau;
        cdCoef.delayMin = tau;
        return;
    }
    if (!(tau >= cdCoef.delayMin)) cdCoef.delayMin = tau;
    if (tau > cdCoef.delayMax) cdCoef.delayMax = tau;
}

} // namespace

int32_t cdFitDelay(int16_t kind, int16_t count, int32_t reference, const double *wavelengths,
                   const int32_t *markers) {
    resetFloatingPointState();
    if (!isKnownApproximation(kind)) return DAR_FAIL;

    // Delay values of all wavelengths, taking part or not; 300 first, then 1/2.99792458.
    double x[kMaxWavelengths] = {0.0, 0.0, 0.0, 0.0};
    for (int n = 0; n < count; ++n) {
        x[n] = (static_cast<double>(markers[n]) * 300.0) * 0.33356409519815206;
    }

    // A reference outside the arrays would select no entry: refuse it before L is asked.
    const int16_t ref = low16(reference);
    if (ref < 0 || ref >= count) return DAR_FAIL;

    const double L = d_disior(reference, markers[ref]);
    if (isZeroOrNaN(L)) return DAR_FAIL;

    const double xr = x[ref];
    Sums3 s3 = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    Sums5 s5 = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // Published as 0.0 where a wavelength takes no part.
    double delay[kMaxWavelengths] = {0.0, 0.0, 0.0, 0.0};
    int taken = 0;

    for (int n = 0; n < count; ++n) {
        if (low16(dg_wdmMark(n, 0, 0)) == 0) continue;
        // The difference first, then the divisor L * 0.00002, then the quotient.
        const double tau = (x[n] - xr) / (L * 0.00002);
        delay[n] = tau;
        widenDelayRange(tau, taken == 0);
        ++taken;

        const double l = wavelengths[n];
        if (isZeroOrNaN(l)) return DAR_FAIL;
        switch (kind) {
        case APROX_SELLMEIER3:
            addSellmeier3(s3, l, tau);
            break;
        case APROX_QUADRATIC:
            addQuadratic(s3, l, tau);
            break;
        default:
            addSellmeier5(s5, l, tau);
            break;
        }
    }

    dg_cdGetDelay(delay, 1);

    return kind == APROX_SELLMEIER5 ? solve5(s5) : solve3(s3);
}

} // namespace dar

extern "C" DAR_API int32_t DAR_CALL a_CDCalcCoef(void) {
    using namespace dar;
    const int16_t kind = selectedAprox();
    double wavelengths[kMaxWavelengths];
    int32_t markers[kMaxWavelengths];
    for (int16_t n = 0; n < kMaxWavelengths; ++n) {
        wavelengths[n] = static_cast<double>(d2_mcond_wavelen2(n, 0, 0)) * 0.001;
        markers[n] = d2_mark_ast(n, 0, 0);
    }
    const int32_t reference = dg_cdSelectWavelenNo(0, 0);
    return cdFitDelay(kind, kMaxWavelengths, reference, wavelengths, markers);
}
