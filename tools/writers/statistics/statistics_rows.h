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
};

std::vector<StatisticsRow> statisticsRows(const CableStatistics &cable);

// "check: 3 pass, 1 fail, 1 not evaluated (1 marginal)": the verdict counts, those that
// are 0 left out but pass and fail.
std::string verdictCountsText(const CableStatistics &cable);

// "cable C-17" or "no cable" (the text as the file gave it; the caller makes it safe).
std::string cableTitle(const CableStatistics &cable);

} // namespace tool

#endif
