// The dispersion run: loads the measurement into the stand-in data library, binds the
// graph buffer and axis record, and calls the exports in the application's order: fit,
// coefficients, graph, vertical scale, zero-dispersion wavelength, levels, total
// dispersion.
#include "analysis/analysis.h"

#include "analysis/check.h"
#include "analysis/data_library.h"
#include "analysis/graph_size.h"
#include "dar4410.h"
#include "model/names.h"
#include "model/units.h"

#include <cmath>
#include <cstdio>

namespace tool {

namespace {

// The application's buffer, sized for the largest graph the library can fill.
double graphBuffer[kMaxGraphPoints];
// The library keeps the pointers it is given, so the record and the buffer have static lifetime
// and stay valid after the run that binds them. Every run in this file shares both, so two runs
// must not overlap.
CdGraphPos graphPos;

std::string nm(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f nm", v);
    return text;
}

void loadDataLibrary(const DispersionInput &in, const DispersionSettings &s) {
    loadDispersion(in, s, in.marker, in.lengthKm * kLengthFactorPerKm);
}

// Position of a wavelength on the bound axis, by the library's conversions.
int axisPosition(double wavelengthNm, int axisKind) {
    // The position is an index on whichever axis record was bound last, so the caller binds one of
    // the same kind first. On a frequency axis the wavelength is turned into a frequency before it
    // is placed.
    if (axisKind == AXIS_WAVELENGTH) return a_WlenToPosition(wavelengthNm);
    return a_FreqToPosition(a_WlenToFreq(wavelengthNm, 6));
}

// Looks for the reason only after a_CDCalcCoef has failed. The tests run from the plainest cause
// to the last one left: no points, fewer than three, fewer than three different ones, and only
// then singular equations.
std::string fitCause(const DispersionResult &r) {
    if (r.takingPart == 0) return "no wavelength takes part in the fit";
    int distinct = 0;
    for (int n = 0; n < 4; ++n) {
        if (!r.measured[n].takesPart) continue;
        bool seen = false;
        // Compares with earlier rows only, so the first of several equal wavelengths counts and
        // its repeats do not: 1310, 1310, 1550 and 1625 nm give three distinct ones. Exact
        // comparison works because equal thousandths were scaled by the same factor.
        for (int m = 0; m < n; ++m)
            seen = seen || (r.measured[m].takesPart &&
                            r.measured[m].wavelengthNm == r.measured[n].wavelengthNm);
        distinct += seen ? 0 : 1;
    }
    if (r.takingPart < 3)
        return "fewer than three wavelengths take part (" + std::to_string(r.takingPart) +
               "); the fit needs at least three";
    if (distinct < 3) return "fewer than three different wavelengths take part";
    return "the fit's equations are singular for these wavelengths and delays";
}

// Runs when the fit succeeded but the zero search did not. Too few points is reported first, as it
// explains the failure whatever the approximation.
std::string zeroCause(const DispersionResult &r) {
    if (r.takingPart < 3)
        return "only " + std::to_string(r.takingPart) +
               " wavelengths take part, too few to determine the curve, and its dispersion "
               "has no zero";
    switch (r.settings.aprox) {
    // The dispersion is zero where l^4 = C/B. A ratio of 16 has the real root l = 2; a ratio of
    // -16 has none.
    case APROX_SELLMEIER3:
        return "the fitted dispersion 2*B*l - 2*C*l^-3 has no zero: B is 0 or C/B is "
               "negative, so the dispersion has one sign at every wavelength";
    // The slope of A*l^2 + B*l + C is 2*A*l + B, which crosses zero at -B/(2*A). With A = 0 there
    // is no crossing to find.
    case APROX_QUADRATIC:
        return "the fitted curve has no l^2 term (A = 0), so its dispersion is constant";
    default:
        return "no sign change of the dispersion between 1300 and 1699 nm";
    }
}

void addWarnings(DispersionResult &r) {
    const AproxInfo &info = aproxInfo(r.settings.aprox);
    // The equal case is let in for the five-term fit. Three points for a three-term fit also pass
    // this test, but then neither branch below warns, as the points are just enough to determine
    // the curve.
    if (r.takingPart <= info.coefficients) {
        if (r.settings.aprox == APROX_SELLMEIER5)
            r.warnings.push_back("the five-term fit has " + std::to_string(r.takingPart) +
                                 " measured points for 5 coefficients: its zero-dispersion "
                                 "wavelength and slope are not unique");
        else if (r.takingPart < info.coefficients)
            r.warnings.push_back("the three-term fit has " + std::to_string(r.takingPart) +
                                 " measured points for 3 coefficients: the curve is not "
                                 "determined by the measurement");
    }
    // Only wavelengths that take part count as near, and the 100 nm is inclusive: for a zero at
    // 1310 nm, a nearest point at 1410 nm gives no warning and one at 1411 nm does.
    if (r.zeroFound) {
        bool near = false;
        for (const MeasuredRow &m : r.measured)
            near = near || (m.takesPart && std::fabs(m.wavelengthNm - r.zeroNm) <= 100.0);
        if (!near)
            r.warnings.push_back("no measured wavelength lies within 100 nm of the zero-dispersion "
                                 "wavelength " +
                                 nm(r.zeroNm) + ": it is extrapolated");
    }
}

// The library's steps, up to the first that fails; without `graph`, all but the graph and
// its vertical scale (the scale's count of points is still checked, as the graph would be
// refused): the later steps rest on the fit alone.
DispersionResult runSteps(const DispersionInput &in, const DispersionSettings &settings,
                          bool graph) {
    // The flags fitted, graphed, scaled, zeroFound and levelled are set one by one as steps
    // finish. An early return therefore hands back everything gathered so far, with the failing
    // step named in failure.
    DispersionResult r;
    r.settings = settings;
    r.lengthKm = in.lengthKm;
    r.reference = in.reference;
    // Must come before any library call that calculates, since the library takes its measurement
    // from this data library and not from arguments.
    loadDataLibrary(in, settings);
    r.lengthFactor = dataLibraryLengthFactor();
    for (int n = 0; n < 4; ++n) {
        r.measured[n].wavelengthNm = in.wavelengthThousandths[n] * 0.001;
        r.measured[n].takesPart = in.takesPart[n];
        if (!in.takesPart[n]) continue;
        const double wl = r.measured[n].wavelengthNm;
        // While takingPart is still 0 the first row sets both ends of the range, so their starting
        // values never matter. The count must therefore be raised after these two lines, not
        // before.
        r.rangeLowNm = r.takingPart == 0 || wl < r.rangeLowNm ? wl : r.rangeLowNm;
        r.rangeHighNm = r.takingPart == 0 || wl > r.rangeHighNm ? wl : r.rangeHighNm;
        ++r.takingPart;
    }

    // Starts from a cleared record so that nothing from an earlier run's axis is carried over. The
    // conversions and boundPointCount further down depend on this binding.
    graphPos = CdGraphPos{};
    graphPos.axisKind = static_cast<int16_t>(settings.axisKind);
    graphPos.scale = settings.scale;
    a_SetCdGraphDataPos(graphBuffer, &graphPos);

    if (a_CDCalcCoef() != DAR_OK) {
        r.failure = {"a_CDCalcCoef", fitCause(r)};
        return r;
    }
    // Filled for all four rows, including those that take no part in the fit.
    for (int n = 0; n < 4; ++n)
        r.measured[n].relativeDelay = dataLibraryDelay(n);
    r.coefKind = a_CDGetCoef(r.coef);
    r.fitted = true;

    // The library cannot know the buffer's length and writes as many points as the scale
    // gives: a scale beyond the buffer is not handed to it, whichever caller chose it.
    // Counted in double, so that a fine scale cannot overflow an int.
    const double graphPoints = graphPointCount(settings.axisKind, settings.scale);
    // Written as a negated range so that a NaN count is refused too: both comparisons are false
    // for NaN. The test applies without a graph as well.
    if (!(graphPoints >= 1.0 && graphPoints <= kMaxGraphPoints)) {
        // Names the call that would have come next, though it is not made.
        r.failure = {"a_CDMakeGraph",
                     "the horizontal scale gives " + pointCountText(graphPoints) +
                         " graph points; the analyzer's buffer holds 1 to " +
                         std::to_string(kMaxGraphPoints) + " (choose a coarser scale)",
                     false};
        return r;
    }
    if (graph && a_CDMakeGraph() != DAR_OK) {
        r.failure = {"a_CDMakeGraph",
                     "the horizontal scale is not a finite number, or the graph selection or "
                     "approximation is not one the library knows"};
        return r;
    }
    // The extremes and the point count are read only after a_CDMakeGraph has succeeded, as they
    // describe the graph it has just drawn.
    if (graph) {
        r.graphMax = dataLibraryCdMax();
        r.graphMin = dataLibraryCdMin();
        const int points = boundPointCount(settings.axisKind);
        r.graph.axisValue.reserve(static_cast<size_t>(points));
        r.graph.value.reserve(static_cast<size_t>(points));
        for (int p = 0; p < points; ++p) {
            const int16_t position = static_cast<int16_t>(p);
            r.graph.axisValue.push_back(settings.axisKind == AXIS_WAVELENGTH
                                            ? a_PositionToWlen(position)
                                            : a_PositionToFreq(position));
            // Copied into the result because the next run overwrites the shared buffer.
            r.graph.value.push_back(graphBuffer[p]);
        }
        for (MeasuredRow &m : r.measured)
            m.position = axisPosition(m.wavelengthNm, settings.axisKind);
        r.graphed = true;

        a_CDGetVertScale(&r.division, &r.offset);
        r.scaled = true;
    }

    // A missing zero ends the run, but the fit and any graph stay in the result. The warnings are
    // added on this path too, since having too few points matters just as much here.
    if (a_CDGetZeroDispWavelen(&r.zeroNm) != DAR_OK) {
        r.failure = {"a_CDGetZeroDispWavelen", zeroCause(r)};
        addWarnings(r);
        return r;
    }
    // Only the slope is wanted at the zero, so the delay and the dispersion both go to the same
    // scratch variable.
    double scratch = 0.0;
    a_CDCalcLevel(r.zeroNm, &scratch, &scratch, &r.zeroSlope);
    r.zeroPosition = axisPosition(r.zeroNm, settings.axisKind);
    r.zeroFound = true;
    addWarnings(r);

    // Rows left out of the fit still get a fitted delay when their wavelength is above 0, so they
    // can be compared with the curve. The dispersion and slope are discarded.
    for (MeasuredRow &m : r.measured) {
        // A wavelength that takes no part may be 0 nm, where the curve has no value.
        if (!m.takesPart && !(m.wavelengthNm > 0.0)) continue;
        double dispersion = 0.0, slope = 0.0;
        if (a_CDCalcLevel(m.wavelengthNm, &m.fittedDelay, &dispersion, &slope) != DAR_OK) {
            r.failure = {"a_CDCalcLevel",
                         "the fitted curve cannot be evaluated at " + nm(m.wavelengthNm)};
            return r;
        }
    }
    for (double wl : settings.levelsAtNm) {
        LevelRow row;
        row.wavelengthNm = wl;
        if (a_CDCalcLevel(wl, &row.delay, &row.dispersion, &row.slope) != DAR_OK) {
            r.failure = {"a_CDCalcLevel", "the fitted curve cannot be evaluated at " + nm(wl)};
            return r;
        }
        if (a_CDGetTotalDispersion(wl, &row.total) != DAR_OK) {
            r.failure = {"a_CDGetTotalDispersion",
                         "the fitted curve cannot be evaluated at " + nm(wl)};
            return r;
        }
        // Appended only after both calls have succeeded, so a stored row is complete. A failure
        // keeps the rows before it.
        r.levels.push_back(row);
    }
    // The same exports as the levels, so that a limit judges the values the report shows.
    for (double wl : settings.limitSamplesAtNm) {
        LevelRow row;
        row.wavelengthNm = wl;
        if (a_CDCalcLevel(wl, &row.delay, &row.dispersion, &row.slope) != DAR_OK ||
            a_CDGetTotalDispersion(wl, &row.total) != DAR_OK) {
            r.failure = {"a_CDCalcLevel", "the fitted curve cannot be evaluated at " + nm(wl)};
            return r;
        }
        r.limitSamples.push_back(row);
    }
    // Set only when every level and limit sample was read; spreadWavelengths relies on it before
    // using the samples.
    r.levelled = true;
    return r;
}

} // namespace

// The quality is worked out for a failed run as well, from whatever the steps left in the result.
DispersionResult runDispersionSteps(const DispersionInput &in, const DispersionSettings &settings) {
    DispersionResult r = runSteps(in, settings, true);
    r.quality = fitQuality(r);
    return r;
}

// The same steps without drawing, so graph, graphMax, graphMin, division and offset are not filled
// in. A scale that does not fit the buffer still fails.
DispersionResult runDispersionFit(const DispersionInput &in, const DispersionSettings &settings) {
    DispersionResult r = runSteps(in, settings, false);
    r.quality = fitQuality(r);
    return r;
}

// The order matters. The nominal run comes first because only its samples show where each limit's
// value is read; those wavelengths go into r.settings before resolutionSpread is handed r. Without
// categories, spreadAtNm stays as the caller set it.
DispersionResult runDispersion(const DispersionInput &in, const DispersionSettings &settings,
                               const std::vector<Category> &categories) {
    DispersionResult r = runDispersionSteps(in, settings);
    if (!categories.empty()) r.settings.spreadAtNm = spreadWavelengths(categories, r);
    r.spread = resolutionSpread(in, r);
    addMeasurementWarnings(r);
    return r;
}

} // namespace tool
