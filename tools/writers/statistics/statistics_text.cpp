// The statistics after a batch's text summary: a block per cable, one line per quantity.
#include "writers/statistics/statistics_rows.h"
#include "writers/statistics/statistics_writers.h"

#include "text/printable.h"
#include "text/text_format.h"

namespace tool {

namespace {

std::string value(const char *shown, double v) {
    return format(shown, v);
}

} // namespace

std::string statisticsText(const BatchStatistics &s) {
    if (s.cables().empty()) return "";
    std::string out = "\nstatistics by cable and category (fibre.cable, fibre.category): the files "
                      "analysed to the end with a determined fit (and a verdict, where "
                      "checked);\nstd dev is the sample "
                      "standard deviation (n - 1), undefined for one fibre; P5, P50 and P95 by " +
                      std::string(kPercentileEstimator) + ";\n" + kPerformanceIndex + "\n";
    for (const CableStatistics &c : s.cables()) {
        out +=
            "\n" + printable(cableTitle(c)) +
            format(": %zu %s, %zu analysed", c.files, c.files == 1 ? "file" : "files", c.analysed);
        if (s.checked()) out += "; " + verdictCountsText(c);
        out += "\n";
        out += format("  %-30s %5s %11s %11s %11s %11s %11s %11s %11s %8s  %s\n", "quantity", "n",
                      "minimum", "P5", "P50", "mean", "P95", "maximum", "std dev", "Ppk",
                      "fibre at the minimum; at the maximum");
        for (const StatisticsRow &row : statisticsRows(c)) {
            const RunningStatistic &r = *row.statistic;
            if (r.count == 0) {
                out += "  " + padded(row.label, 30) +
                       format(" %5zu %11s %11s %11s %11s %11s %11s %11s %8s\n", r.count, "-", "-",
                              "-", "-", "-", "-", "-", "-");
                continue;
            }
            const StatisticFigures f = statisticFigures(row);
            out += "  " + padded(row.label, 30) +
                   format(" %5zu %11s %11s %11s %11s %11s %11s %11s %8s  ", r.count,
                          value(row.shown, r.minimum).c_str(), value(row.shown, f.p5).c_str(),
                          value(row.shown, f.p50).c_str(), value(row.shown, r.mean).c_str(),
                          value(row.shown, f.p95).c_str(), value(row.shown, r.maximum).c_str(),
                          r.hasDeviation() ? value(row.shown, r.deviation()).c_str() : "undefined",
                          f.hasPpk ? format("%.2f", f.ppk).c_str() : "-");
            out += printable(r.minimumFibre) + "; " + printable(r.maximumFibre) + "\n";
        }
    }
    return out;
}

} // namespace tool
