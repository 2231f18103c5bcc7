// A fibre against its earlier measurement: the change of lambda0, S0 and D at each level
// wavelength the two runs share, against the combined marker-resolution +- of the two
// measurements, and optional tolerances on the changes. Every value is the library's answer
// as the two runs have it; only the differences, the sums of the +- and the verdicts are the
// analyzer's.
#ifndef DAR_TOOLS_COMPARE_H
#define DAR_TOOLS_COMPARE_H

#include "analysis/analysis.h"
#include "analysis/check.h"

#include <string>
#include <utility>
#include <vector>

namespace tool {

// The largest change each quantity may show; unset: no verdict on it.
struct Tolerances {
    bool hasLambda0 = false, hasS0 = false, hasDispersion = false;
    double lambda0 = 0.0, s0 = 0.0;
    double dispersion = 0.0;                             // at every level without one of its own
    std::vector<std::pair<double, double>> dispersionAt; // wavelength nm, tolerance
    bool any() const { return hasLambda0 || hasS0 || hasDispersion || !dispersionAt.empty(); }
};

struct ComparedQuantity {
    std::string key; // lambda0, s0, dispersion
    bool atWavelength = false;
    double wavelengthNm = 0.0;
    double earlier = 0.0, later = 0.0;
    double change = 0.0; // later - earlier
    // Both measurements have a marker-resolution +-: the change is judged against their sum.
    bool resolved = false;
    double earlierPlusMinus = 0.0, laterPlusMinus = 0.0, combinedPlusMinus = 0.0;
    bool withinResolution = false; // |change| <= combinedPlusMinus
    bool hasTolerance = false;
    double tolerance = 0.0;
    // Pass: |change| <= tolerance; Fail: above it; Marginal: the tolerance lies within the
    // combined +- of |change|, so that marker resolution alone could turn the verdict.
    Verdict verdict = Verdict::NotEvaluated;
};

struct Comparison {
    std::vector<ComparedQuantity> quantities;
    // Levels only one run has, which are not compared.
    std::vector<double> earlierOnlyNm, laterOnlyNm;
    bool toleranced = false;
    Verdict verdict = Verdict::NotEvaluated; // over the quantities with a tolerance
};

// Why two results cannot be compared (another approximation, a fit the measurement does not
// determine); empty when they can. Both runs must have succeeded.
std::string comparisonProblem(const DispersionResult &earlier, const DispersionResult &later);
// The comparison of two results that can be compared.
Comparison compareResults(const DispersionResult &earlier, const DispersionResult &later,
                          const Tolerances &tolerances);
// Whether nm is a level wavelength of both runs (a tolerance at another is refused).
bool sharedLevel(const DispersionResult &earlier, const DispersionResult &later, double nm);

} // namespace tool

#endif
