// The built-in categories of fibre standards, and a dispersion result held against a
// category's limits (the records in model/limits.h).
#ifndef DAR_TOOLS_CHECK_H
#define DAR_TOOLS_CHECK_H

#include "analysis/analysis.h"
#include "model/limits.h"

#include <string>
#include <vector>

namespace tool {

// The standards known, by key.
std::vector<std::string> checkKeys();
// --check's word for "the category each file names" (its fibre.category).
constexpr const char *kCheckAuto = "auto";
// The built-in category that a file's fibre.category names ("G.652.D", "ITU-T G.652.D",
// without regard to case); when none has built-in limits, a category without limits whose
// notChecked says so. An empty `name`: the file names no category.
Category categoryNamed(const std::string &name);
// The built-in category `key` (one of checkKeys()).
Category builtInCategory(const std::string &key);
// Where a band or |D| limit is evaluated: every 0.1 nm from fromNm (fromNm + k/10), toNm, and
// each breakpoint of its curves; ascending, each once.
std::vector<double> bandWavelengths(const Limit &limit);
// Every wavelength the category needs the fitted curve at: the runs' limitSamplesAtNm.
std::vector<double> limitSampleWavelengths(const Category &category);
// Holds the result against the category. The values at wavelengths come from the run's
// limitSamples (the result of a run given limitSampleWavelengths(category)); a wavelength
// missing there leaves its limit without a value.
CheckResult checkAgainst(const Category &category, const DispersionResult &result);
// Holds the result against the standard `key` (one of checkKeys()). A failed analysis, and
// a fit with fewer wavelengths than coefficients, give no verdict (NotEvaluated).
CheckResult checkAgainst(const std::string &key, const DispersionResult &result);

} // namespace tool

#endif
