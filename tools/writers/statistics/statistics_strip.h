// The report's strip plots of a batch: one row per cable, every fibre's value a mark on it
// and the cable's mean a bar, for lambda0 and for D at 1550 nm. The frame comes from the
// statistics' extremes and the marks a fibre at a time, each written as it is made, so that
// neither the values nor the marks are held.
#ifndef DAR_TOOLS_STATISTICS_STRIP_H
#define DAR_TOOLS_STATISTICS_STRIP_H

#include "model/statistics.h"

#include <string>
#include <vector>

namespace tool {

class StripPlot {
  public:
    enum class Quantity { Lambda0, Dispersion1550 };
    StripPlot(const BatchStatistics &statistics, Quantity quantity);
    // No fibre has the value: no plot.
    bool empty() const { return count_ == 0; }
    // The figure's start: the frame, the axis, a row per cable with its mean.
    std::string begin() const;
    // One fibre's mark, in the order the fibres come; empty for a fibre without the value.
    std::string mark(const StatisticsSample &sample);
    // The figure's end: the axis' title and the caption.
    std::string end() const;

  private:
    Quantity quantity_;
    const BatchStatistics &statistics_;
    size_t count_ = 0;
    double lo_ = 0.0, division_ = 1.0;
    std::vector<size_t> seen_; // marks made per cable, for their vertical offsets
    bool value(const StatisticsSample &sample, double &v) const;
    const RunningStatistic *statistic(const CableStatistics &cable) const;
    double x(double v) const;
};

} // namespace tool

#endif
