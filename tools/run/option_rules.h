// The rules of the options every front end takes (the command line's --at, --scale, --jobs,
// --check, ...; the Python module's at=, scale=, jobs=, check=): one definition each, so that
// the two cannot come to accept different values.
#ifndef DAR_TOOLS_OPTION_RULES_H
#define DAR_TOOLS_OPTION_RULES_H

#include "model/limits.h"

#include <cmath>
#include <string>
#include <vector>

namespace tool {

// The values an option allows: lo <= value <= hi, lo excluded when loExclusive; never NaN.
struct NumberRange {
    double lo, hi;
    bool loExclusive = false;
};

// A level wavelength (nm), a graph's scale (nm or THz per division), a fit's largest RMS
// residual (ps/km), a tolerance or a budget: any finite number above 0.
constexpr NumberRange kPositive{0.0, HUGE_VAL, true};
constexpr NumberRange kLevelWavelengthRange = kPositive;
constexpr NumberRange kScaleRange = kPositive;
constexpr NumberRange kMaxRmsRange = kPositive;
// The instrument's own bound on each measured delay, ps: beyond a microsecond it is no
// bound on a group delay of picoseconds.
constexpr NumberRange kDelayUncertaintyRange{0.0, 1e9};
// Worker processes of a batch.
constexpr long long kMinJobs = 1, kMaxJobs = 256;

// The range in words: "a finite number above 0", "a number from 0 to 1e+09".
std::string rangeText(const NumberRange &range);
bool inRange(double value, const NumberRange &range);
// A number as the rules show it: %.10g.
std::string ruleNumber(double value);

// Why `value` is refused for the option `what` (its `unit` after the number), empty when it
// is not: "scale: 0 nm or THz per division; it must be a finite number above 0".
std::string valueProblem(const std::string &what, double value, const std::string &unit,
                         const NumberRange &range);
// Why a list of level wavelengths is refused (at[i]: each in range and each once), empty when
// it is not. An empty list is the file's own levels, and allowed.
std::string levelWavelengthsProblem(const std::vector<double> &atNm);

// The names of --check (a built-in category's key, name or title, in any case; "auto"; and
// "list" where `listAllowed`), each as its key, into `keys`; false with the reason when a
// name is no category, is given twice, or auto or list is not alone.
bool checkKeys(const std::vector<std::string> &names, const std::vector<Category> &builtIn,
               bool listAllowed, std::vector<std::string> &keys, std::string &error);

} // namespace tool

#endif
