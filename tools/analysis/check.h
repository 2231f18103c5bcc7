// Limits of fibre standards that a dispersion result can be held against.
#ifndef DAR_TOOLS_CHECK_H
#define DAR_TOOLS_CHECK_H

#include "analysis/analysis.h"

#include <string>
#include <vector>

namespace tool {

// What a limit, or a file's check, says: within the limit, outside it, or no verdict because
// the analysis failed or the fit does not determine the quantity.
enum class Verdict { Pass, Fail, NotEvaluated };
// "pass", "fail", "not evaluated": as the JSON and the summary CSV write it.
const char *verdictKey(Verdict verdict);

struct LimitResult {
    std::string quantity;   // zeroDispersionWavelength, zeroDispersionSlope
    std::string limit;      // in words, with the unit
    bool available = false; // false when the run did not reach the value
    bool determined = true; // false when the fit does not determine the value
    double value = 0.0;
    bool pass = false; // true only for Verdict::Pass
    Verdict verdict = Verdict::NotEvaluated;
};

struct CheckResult {
    std::string standard; // g652d
    std::string title;    // ITU-T G.652.D
    std::vector<LimitResult> limits;
    Verdict verdict = Verdict::NotEvaluated;
    std::string notEvaluated; // why, in words, when the verdict is NotEvaluated
};

// The standards known, by key.
std::vector<std::string> checkKeys();
// Holds the result against the standard `key` (one of checkKeys()). A failed analysis, and
// a fit with fewer wavelengths than coefficients, give no verdict (NotEvaluated).
CheckResult checkAgainst(const std::string &key, const DispersionResult &result);
// True when every limit passes.
bool passes(const CheckResult &check);

} // namespace tool

#endif
