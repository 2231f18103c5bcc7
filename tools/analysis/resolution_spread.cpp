// How far marker resolution moves the results: the library re-fitted with every marker
// moved by half a marker step either way, in all 16 sign combinations.
//
// Markers are 32-bit integers in the data library, so half a step cannot be given
// directly. The stand-in gets the markers 2m+-1 and the length factor 2L instead:
// ((2m+-1) * 300) * 0.33356409519815206 is exactly twice the delay value of m+-1/2 (the
// products of integers below 2^53 are exact, and doubling is exact), the difference of
// two doubled values is the doubled difference, and L * 0.00002 doubles exactly with L,
// so every relative delay (x - x_ref) / (2L * 0.00002) is bit for bit that of markers
// m+-1/2 over length factor L. The fit, its zero-dispersion wavelength and the slope
// there are therefore the library's answers for half-step markers; only the total
// dispersion (D * 2L) * 0.00001 is exactly twice that for L, and is halved.
#include "analysis/analysis.h"

#include "dar4410.h"
#include "model/units.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace tool {

namespace {

constexpr int kCombinations = 16;

// The doubled markers of one sign combination: bit n of `signs` set moves marker n up.
bool doubledMarkers(const DispersionInput &in, int signs, int32_t out[4]) {
    for (int n = 0; n < 4; ++n) {
        const int64_t doubled =
            2 * static_cast<int64_t>(in.marker[n]) + ((signs >> n & 1) ? 1 : -1);
        if (doubled < INT32_MIN || doubled > INT32_MAX) return false;
        out[n] = static_cast<int32_t>(doubled);
    }
    return true;
}

void loadDoubled(const DispersionInput &in, const DispersionSettings &s, const int32_t marker[4]) {
    loadDispersion(in, s, marker, 2.0 * (in.lengthKm * kLengthFactorPerKm));
}

struct Refit {
    double zeroNm = 0.0, slope = 0.0;
    std::vector<double> total;
    // D and slope at each level: per km, so the doubled markers over the doubled length give
    // the half-step answers themselves.
    std::vector<double> dispersion, levelSlope;
    std::vector<LevelRow> samples; // at the settings' spreadAtNm
};

// The exports in the nominal run's order, for what the spread reports; then the limits'
// wavelengths, as the nominal run's limit samples are made.
bool refit(const DispersionSettings &s, Refit &out) {
    const std::vector<double> &levelsAtNm = s.levelsAtNm;
    const bool atLevels = s.levelSpread;
    if (a_CDCalcCoef() != DAR_OK) return false;
    if (a_CDGetZeroDispWavelen(&out.zeroNm) != DAR_OK) return false;
    double delay = 0.0, dispersion = 0.0;
    if (a_CDCalcLevel(out.zeroNm, &delay, &dispersion, &out.slope) != DAR_OK) return false;
    for (double wl : levelsAtNm) {
        double doubledTotal = 0.0, levelDelay = 0.0, d = 0.0, slope = 0.0;
        if (a_CDGetTotalDispersion(wl, &doubledTotal) != DAR_OK ||
            (atLevels && a_CDCalcLevel(wl, &levelDelay, &d, &slope) != DAR_OK))
            return false;
        out.total.push_back(doubledTotal / 2.0);
        out.dispersion.push_back(d);
        out.levelSlope.push_back(slope);
    }
    for (double wl : s.spreadAtNm) {
        LevelRow row;
        row.wavelengthNm = wl;
        double delay = 0.0, doubledTotal = 0.0;
        if (a_CDCalcLevel(wl, &delay, &row.dispersion, &row.slope) != DAR_OK ||
            a_CDGetTotalDispersion(wl, &doubledTotal) != DAR_OK)
            return false;
        row.total = doubledTotal / 2.0;
        out.samples.push_back(row);
    }
    return true;
}

void widen(double value, double &low, double &high, bool first) {
    if (first || value < low) low = value;
    if (first || value > high) high = value;
}

double plusMinus(double nominal, double low, double high) {
    return std::fmax(high - nominal, nominal - low);
}

} // namespace

ResolutionSpread resolutionSpread(const DispersionInput &in, const DispersionResult &nominal) {
    ResolutionSpread s;
    if (!nominal.levelled) {
        s.reason = "the nominal analysis did not complete";
        return s;
    }
    const size_t levels = nominal.settings.levelsAtNm.size();
    s.totalLow.assign(levels, 0.0);
    s.totalHigh.assign(levels, 0.0);
    std::vector<double> dLow(levels, 0.0), dHigh(levels, 0.0), slopeLow(levels, 0.0),
        slopeHigh(levels, 0.0);
    for (int signs = 0; signs < kCombinations; ++signs) {
        int32_t marker[4];
        if (!doubledMarkers(in, signs, marker)) {
            s = ResolutionSpread{};
            s.reason = "a marker moved by half a step does not fit a 32-bit integer when doubled";
            return s;
        }
        loadDoubled(in, nominal.settings, marker);
        Refit r;
        if (!refit(nominal.settings, r)) continue;
        const bool first = s.fits == 0;
        widen(r.zeroNm, s.zeroLowNm, s.zeroHighNm, first);
        widen(r.slope, s.slopeLow, s.slopeHigh, first);
        for (size_t i = 0; i < levels; ++i) {
            widen(r.total[i], s.totalLow[i], s.totalHigh[i], first);
            widen(r.dispersion[i], dLow[i], dHigh[i], first);
            widen(r.levelSlope[i], slopeLow[i], slopeHigh[i], first);
        }
        if (!nominal.settings.spreadAtNm.empty()) s.refitSamples.push_back(std::move(r.samples));
        ++s.fits;
    }
    if (s.fits == 0) {
        s = ResolutionSpread{};
        s.reason = "no re-fit at half a marker step found a zero-dispersion wavelength";
        return s;
    }
    s.zeroPlusMinusNm = plusMinus(nominal.zeroNm, s.zeroLowNm, s.zeroHighNm);
    s.slopePlusMinus = plusMinus(nominal.zeroSlope, s.slopeLow, s.slopeHigh);
    for (size_t i = 0; i < levels; ++i) {
        s.totalPlusMinus.push_back(
            plusMinus(nominal.levels[i].total, s.totalLow[i], s.totalHigh[i]));
        if (!nominal.settings.levelSpread) continue;
        s.dispersionPlusMinus.push_back(plusMinus(nominal.levels[i].dispersion, dLow[i], dHigh[i]));
        s.levelSlopePlusMinus.push_back(
            plusMinus(nominal.levels[i].slope, slopeLow[i], slopeHigh[i]));
    }
    s.available = true;
    return s;
}

} // namespace tool
