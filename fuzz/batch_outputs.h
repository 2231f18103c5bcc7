// Every output of a run over several measurement files, made in memory as the runs make them
// and held to the checks of output_checks.h: each file's text report, graph CSV and plot;
// the summary with the statistics by cable, the summary CSV, the JSON document with its
// statistics, the statistics CSV; and, when asked, the HTML report with the cables'
// certificates, the statistics' tables and charts, the summary and a section per fibre.
// Shared by the statistics and the limits targets.
#ifndef DAR_FUZZ_BATCH_OUTPUTS_H
#define DAR_FUZZ_BATCH_OUTPUTS_H

#include "output_checks.h"

#include "analysis/categories.h"
#include "analysis/statistics.h"
#include "run/batch.h"
#include "run/report_run.h"
#include "run/run.h"
#include "writers/plot.h"
#include "writers/report.h"
#include "writers/report_html.h"
#include "writers/statistics/statistics_charts.h"
#include "writers/statistics/statistics_writers.h"

#include <cmath>
#include <string>
#include <vector>

namespace fuzzcheck {

// What the statistics promise whatever the values: every file in one group, no more values
// than files analysed, the percentiles in order between the extremes.
inline void statistics(const tool::BatchStatistics &cables, size_t files) {
    if (cables.files() != files) fail("the statistics", "not every file in a group");
    for (const tool::CableStatistics &c : cables.cables()) {
        for (const tool::RunningStatistic *s : {&c.lambda0, &c.s0, &c.rms}) {
            if (s->count > c.analysed) fail("the statistics", "more values than files analysed");
            if (s->count == 0) continue;
            const double p5 = s->quantile(0.05), p50 = s->quantile(0.5), p95 = s->quantile(0.95);
            if (!(s->minimum <= p5 && p5 <= p50 && p50 <= p95 && p95 <= s->maximum))
                fail("the statistics", "percentiles out of order or beyond the extremes");
        }
    }
}

// The cd or sa run of every file (names[i] for texts[i]), then its outputs; with `page`, the
// report of the same files too, `paper` its printed copy's sheet.
inline void everyOutput(const tool::RunOptions &o, const std::vector<std::string> &names,
                        const std::vector<std::string> &texts, bool page,
                        const std::string &paper) {
    using namespace tool;
    std::vector<FileReport> reports;
    BatchStatistics cables(checking(o));
    for (size_t i = 0; i < texts.size(); ++i) {
        reports.push_back(analyzeText(names[i], texts[i], o));
        cables.add(analysisParts(o, i, reports.back(), texts[i]).statistics);
    }
    const FileReport &first = reports.front();
    shown("the text report", textReport(o.command, first));
    shown("a check's message", checkMessage(first));
    const int status = fileExit(first);
    if (status == kExitOk || status == kExitCheckFailed || status == kExitNotEvaluated) {
        csvCells("the graph CSV", csvGraph(o.command, first));
        markup("the plot", svgPlot(o.command, first));
    }
    const bool dispersion = o.command == Command::Dispersion;
    if (dispersion) statistics(cables, texts.size());
    shown("the summary",
          textSummary(o.command, reports) + (dispersion ? statisticsText(cables) : ""));
    csvCells("the summary CSV", summaryCsv(o.command, reports, csvCategories(o), o.job));
    std::string json = jsonReportStart(o.command, o.job);
    for (size_t i = 0; i < reports.size(); ++i)
        json += jsonReportFile(o.command, reports[i], i == 0);
    json += dispersion ? jsonReportEndWithStatistics(cables) : jsonReportEnd();
    fuzzcheck::json("the JSON document", json);
    if (dispersion) csvCells("the statistics CSV", statisticsCsv(cables, o.job));
    if (!page) return;
    const ReportHeader header = reportHeader(o, 0);
    ReportCounts counts;
    BatchStatistics reportCables(header.checked);
    std::string rows, sections;
    for (size_t i = 0; i < texts.size(); ++i) {
        const FileParts parts =
            reportParts(o, header, i, texts.size(), reportEntry(names[i], texts[i], o), &texts[i]);
        counts.add(parts.status, parts.checked, parts.verdict);
        reportCables.add(parts.statistics);
        rows += parts.row;
        sections += parts.section;
    }
    statistics(reportCables, texts.size());
    markup("the HTML report", htmlReportHead(header, counts, &reportCables, paper) +
                                  statisticsHtml(reportCables) +
                                  statisticsChartsHtml(reportCables) + htmlSummaryStart(header) +
                                  rows + htmlSummaryEnd() + sections + htmlReportEnd());
}

} // namespace fuzzcheck

#endif
