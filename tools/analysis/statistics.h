// A file's sample for the statistics by cable (model/statistics.h): its values, when its
// analysis completed with a fit the measurement determines, and its verdict.
#ifndef DAR_TOOLS_STATISTICS_H
#define DAR_TOOLS_STATISTICS_H

#include "model/measurement.h"
#include "model/results.h"
#include "model/statistics.h"

#include <string>

namespace tool {

// A file's sample: `completed` when every step of its analysis succeeded.
StatisticsSample statisticsSample(const std::string &path, const FibreInfo &fibre, bool completed,
                                  const DispersionResult &result, bool checked, Verdict verdict);

} // namespace tool

#endif
