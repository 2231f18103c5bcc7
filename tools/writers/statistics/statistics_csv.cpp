// The statistics CSV (--stats-csv; quoted as RFC 4180 says, lines ending in LF as the summary
// CSV): one row per cable and quantity, the cable's counts repeated on each of its rows so
// that a spreadsheet's filter on a quantity keeps them; an empty cell where a figure is
// undefined (no value; the standard deviation of one).
#include "writers/statistics/statistics_rows.h"
#include "writers/statistics/statistics_writers.h"

#include "text/text_format.h"
#include "writers/csv_cells.h"
#include "writers/report.h"

namespace tool {

std::string statisticsCsv(const BatchStatistics &s, const Job &job) {
    // The counts of verdicts without a clear one come last, after the columns that were
    // there first, so that a sheet reading those by position still finds them.
    std::string out = "cable,files,analysed,pass,marginal,fail,not_evaluated,quantity,"
                      "wavelength_nm,unit,count,minimum,minimum_fibre,mean,maximum,maximum_fibre,"
                      "standard_deviation,undecided,model_dependent,category,p5,p50,p95,"
                      "lower_limit,upper_limit,ppk" +
                      jobCsvHeading(job) + "\n";
    const std::string jobCells = jobCsvCells(job);
    for (const CableStatistics &c : s.cables()) {
        std::string head = csvTextField(c.cable) + format(",%zu,%zu", c.files, c.analysed);
        head += s.checked() ? format(",%zu,%zu,%zu,%zu", c.pass, c.marginal, c.fail, c.notEvaluated)
                            : ",,,,";
        const std::string counts =
            s.checked() ? format(",%zu,%zu", c.undecided, c.modelDependent) : ",,";
        const std::string category = "," + (c.hasCategory ? csvTextField(c.category) : "");
        for (const StatisticsRow &row : statisticsRows(c)) {
            const RunningStatistic &r = *row.statistic;
            out += head + "," + row.key + "," +
                   (row.atWavelength ? csvWavelengthField(row.wavelengthNm) : "") + "," +
                   csvTextField(row.unit) + format(",%zu", r.count);
            const LimitBounds none;
            const LimitBounds &l = row.limits != nullptr ? *row.limits : none;
            const std::string limits = "," + (l.hasLow ? csvPlainField(l.low) : "") + "," +
                                       (l.hasHigh ? csvPlainField(l.high) : "");
            if (r.count == 0) {
                out += ",,,,,," + counts + category + ",,," + limits + "," + jobCells + "\n";
                continue;
            }
            const StatisticFigures f = statisticFigures(row);
            out += "," + csvNumberField(r.minimum) + "," + csvTextField(r.minimumFibre) + "," +
                   csvNumberField(r.mean) + "," + csvNumberField(r.maximum) + "," +
                   csvTextField(r.maximumFibre) + "," +
                   (r.hasDeviation() ? csvNumberField(r.deviation()) : "") + counts + category +
                   "," + csvNumberField(f.p5) + "," + csvNumberField(f.p50) + "," +
                   csvNumberField(f.p95) + limits + "," + (f.hasPpk ? csvNumberField(f.ppk) : "") +
                   jobCells + "\n";
        }
    }
    return out;
}

} // namespace tool
