// The report's charts of a batch's statistics, for each quantity the limits bound (lambda0,
// S0, D at each level wavelength): a histogram of every fibre's value with the limits as
// lines, and a strip plot with a row per group (a cable and a category), every fibre's value
// a mark on it, the group's limits as lines in its row, its mean a bar, and every fibre that
// fails or is marginal marked in its verdict's colour and labelled with its name.
#ifndef DAR_TOOLS_STATISTICS_CHARTS_H
#define DAR_TOOLS_STATISTICS_CHARTS_H

#include "model/statistics.h"

#include <string>

namespace tool {

// Every quantity's pair of charts, in the report's markup; empty when no fibre was analysed.
std::string statisticsChartsHtml(const BatchStatistics &statistics);

} // namespace tool

#endif
