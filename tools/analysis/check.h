// A dispersion result held against a category's limits (the records in model/limits.h):
// where the limits need the fitted curve, each limit's value, its marker-resolution +-, its
// margin and where a band is worst, the decision rule's verdict with its qualifiers, and the
// verdicts of other fits beside the run's own.
#ifndef DAR_TOOLS_CHECK_H
#define DAR_TOOLS_CHECK_H

#include "model/limits.h"
#include "model/results.h"

#include <string>
#include <utility>
#include <vector>

namespace tool {

// Every wavelength the categories need the fitted curve at: the runs' limitSamplesAtNm,
// ascending, each once.
std::vector<double> limitSampleWavelengths(const Category &category);
std::vector<double> limitSampleWavelengths(const std::vector<Category> &categories);
// Where the re-fits at half a marker step must evaluate the curve for the +- of the
// categories' limits, judged on the nominal run's limit samples: each limit's wavelength,
// each band's worst wavelength (lambda0 where a |D| band holds it), a spread's largest and
// least D. Ascending, each once: the runs' spreadAtNm.
std::vector<double> spreadWavelengths(const std::vector<Category> &categories,
                                      const DispersionResult &nominal);

// The factor that widens a marker-resolution +- by a stated delay uncertainty: each delay
// is known within half a marker step plus the uncertainty rather than the half step alone,
// and every result that is linear in the delays (D, the slope, the total dispersion at a
// wavelength) moves in proportion; lambda0 and S0 to first order.
double plusMinusWidening(double delayUncertaintyPs);

// Holds the result against the category under the rules. The values at wavelengths come
// from the run's limitSamples (a run given limitSampleWavelengths(category)), their +- from
// the re-fits' samples (a run given spreadWavelengths); a wavelength missing there leaves
// its limit without a value or without a +-. A failed analysis, a fit with fewer wavelengths
// than coefficients and a fit that does not describe the measurement (fitGate) give no
// verdict (NotEvaluated), nor does a value that is not a finite number.
CheckResult checkAgainst(const Category &category, const DispersionResult &result,
                         const CheckRules &rules = {});

// The check of the run's own fit (`aprox`, its key) beside the same check under other fits
// that describe the measurement: each limit with a verdict lists every fit's value and
// verdict, becomes ModelDependent where they differ, and the check's verdict is ranked
// again.
void compareModels(CheckResult &check, const std::string &aprox,
                   const std::vector<std::pair<std::string, CheckResult>> &alternates);

} // namespace tool

#endif
