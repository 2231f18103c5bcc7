// A fibre against its earlier measurement, as the comparison found it: each quantity's
// change against the combined marker-resolution +- of the two measurements, the tolerances
// asked for and the verdicts (analysis/compare.h makes it).
#ifndef DAR_TOOLS_MODEL_COMPARISON_H
#define DAR_TOOLS_MODEL_COMPARISON_H

#include "model/file_report.h"
#include "model/limits.h"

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
    // The decision rule on the margin tolerance - |change| and the combined +-: pass, fail or
    // (guarded) undecided; marginal where the tolerance lies within the combined +-.
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false;
};

struct Comparison {
    std::vector<ComparedQuantity> quantities;
    // Levels only one run has, which are not compared.
    std::vector<double> earlierOnlyNm, laterOnlyNm;
    bool toleranced = false;
    Verdict verdict = Verdict::NotEvaluated; // over the quantities with a tolerance
    bool marginal = false;                   // a quantity's verdict is marginal
    CheckRules rules;                        // the decision rule the tolerances were held by
};

// Two measurements whose fibre.temperatureC lie further apart than this, °C, are warned of
// (--max-temperature-difference): a stated threshold of the analyzer's, not a property of
// any fibre.
constexpr double kDefaultMaxTemperatureDifferenceC = 5.0;

// The two files of a pair and their comparison, as the outputs write them.
struct CompareReport {
    FileReport earlier, later;
    Comparison comparison;
    // What the files say that casts doubt on the pair: dates the wrong way round,
    // temperatures far apart (analysis/compare.h).
    std::vector<std::string> warnings;
    std::string error; // a pair of a batch that could not be compared: why; empty when compared
};

// A batch's pairs in all: how many, how many with a change beyond marker resolution, how
// many not compared, and the run's verdict over the pairs' tolerances (the worst of them).
struct CompareTotals {
    size_t pairs = 0, changed = 0, failed = 0;
    bool toleranced = false; // a compared pair was held against tolerances
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false;
};

} // namespace tool

#endif
