// A file's sample for the statistics by cable (model/statistics.h): its values, when its
// analysis completed with a fit the measurement determines, and its verdict.
#ifndef DAR_TOOLS_STATISTICS_H
#define DAR_TOOLS_STATISTICS_H

#include "model/file_report.h"
#include "model/statistics.h"

#include <string>

namespace tool {

// A file's sample: its values when every step of its analysis succeeded (`completed`).
StatisticsSample statisticsSample(const FileReport &file, bool completed);

} // namespace tool

#endif
