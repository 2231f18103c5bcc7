// The quantities of a cable's statistics in the order every output gives them, with the
// names and the display format each output uses.
#ifndef DAR_TOOLS_STATISTICS_ROWS_H
#define DAR_TOOLS_STATISTICS_ROWS_H

#include "model/statistics.h"

#include <string>
#include <vector>

namespace tool {

struct StatisticsRow {
    const char *key;   // the JSON's and the CSV's name: lambda0, s0, dispersion, ...
    std::string label; // for people, with the unit: "D at 1550.000 nm (ps/(nm km))"
    const char *unit;  // nm, ps/(nm² km), ...
    const char *shown; // the printf format of the text report's value of this quantity
    bool atWavelength = false;
    double wavelengthNm = 0.0;
    const RunningStatistic *statistic = nullptr;
    const LimitBounds *limits = nullptr; // the group's, for Ppk; none for total, RMS
};

std::vector<StatisticsRow> statisticsRows(const CableStatistics &cable);

// "check: 3 pass, 1 fail, 1 not evaluated (1 marginal)": the verdict counts, those that
// are 0 left out but pass and fail.
std::string verdictCountsText(const CableStatistics &cable);

// "cable C-17, category G.652.D", "no cable, no category" (the text as the files gave it;
// the caller makes it safe).
std::string cableTitle(const CableStatistics &cable);

// How the percentiles and Ppk are computed, for every output that gives them.
constexpr const char *kPercentileEstimator =
    "linear interpolation between the sorted values at h = (n - 1) p (NumPy's percentile method "
    "\"linear\", the seventh of Hyndman and Fan's list)";
constexpr const char *kPerformanceIndex =
    "Ppk = min(USL - mean, mean - LSL) / (3 s) against the group's limits, one-sided where only "
    "one limit is";

// The figures of a statistic that may be undefined: the percentiles (from one value), Ppk.
struct StatisticFigures {
    double p5 = 0.0, p50 = 0.0, p95 = 0.0;
    bool hasPpk = false;
    double ppk = 0.0;
};
StatisticFigures statisticFigures(const StatisticsRow &row);

} // namespace tool

#endif
