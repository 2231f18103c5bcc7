// A fibre against its earlier measurement: the change of lambda0, S0 and D at each level
// wavelength the two runs share, against the combined marker-resolution +- of the two
// measurements, and optional tolerances on the changes. Every value is the library's answer
// as the two runs have it; only the differences, the sums of the +- and the verdicts are the
// analyzer's.
#ifndef DAR_TOOLS_COMPARE_H
#define DAR_TOOLS_COMPARE_H

#include "model/comparison.h"
#include "model/limits.h"
#include "model/results.h"

#include <string>
#include <vector>

namespace tool {

// Why two results cannot be compared (another approximation, a fit the measurement does not
// determine); empty when they can. Both runs must have succeeded.
std::string comparisonProblem(const DispersionResult &earlier, const DispersionResult &later);
// The comparison of two results that can be compared, each tolerance judged by the rules'
// decision rule, each +- widened by their delay uncertainty.
Comparison compareResults(const DispersionResult &earlier, const DispersionResult &later,
                          const Tolerances &tolerances, const CheckRules &rules = {});
// What the two files' fibre records say against taking them as the earlier and the later
// measurement of one fibre: a later date before the earlier one (fibre.date), temperatures
// (fibre.temperatureC) more than `maxTemperatureDifferenceC` apart. Nothing where a file
// gives no date or temperature.
std::vector<std::string> comparisonWarnings(const FibreInfo &earlier, const FibreInfo &later,
                                            double maxTemperatureDifferenceC);
// Whether nm is a level wavelength of both runs (a tolerance at another is refused).
bool sharedLevel(const DispersionResult &earlier, const DispersionResult &later, double nm);

} // namespace tool

#endif
