// A batch's statistics by cable (analysis/statistics.h) in each output: a block after the
// text summary, the JSON document's `statistics`, a CSV of its own, a table on the report's
// first page.
#ifndef DAR_TOOLS_STATISTICS_WRITERS_H
#define DAR_TOOLS_STATISTICS_WRITERS_H

#include "model/job.h"
#include "model/statistics.h"
#include "writers/statistics/statistics_rows.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tool {

std::string statisticsText(const BatchStatistics &statistics);

nlohmann::ordered_json statisticsJson(const BatchStatistics &statistics);
// The JSON document's end with its `statistics` member after `results`: in place of
// jsonReportEnd() for a batch.
std::string jsonReportEndWithStatistics(const BatchStatistics &statistics);

// One row per cable and quantity: the cable's counts, then the quantity's.
// With a job, its fields end every row.
std::string statisticsCsv(const BatchStatistics &statistics, const Job &job = Job{});

// The report's statistics section: a table per cable.
std::string statisticsHtml(const BatchStatistics &statistics);
// A statistics table's row as far as every table shares it: the quantity, n, then the
// minimum, P5, P50, mean, P95, maximum and standard deviation; true when the row goes on with
// the caller's cells, false when no fibre was analysed and the row is closed, one cell
// spanning the figures and the caller's `more` columns.
bool appendStatisticCells(std::string &out, const StatisticsRow &row, int more);

} // namespace tool

#endif
