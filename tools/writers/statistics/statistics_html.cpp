// The report's statistics: before the summary table, so that they are on its first page
// however many fibres follow; a table per cable, in the report's own table style.
#include "writers/statistics/statistics_rows.h"
#include "writers/statistics/statistics_writers.h"

#include "text/printable.h"
#include "text/text_format.h"
#include "writers/markup_escape.h"

namespace tool {

// The heading and the notes on method are written once, then one table for each entry of cables().
// Without entries the result is empty, so the report gets no bare heading.
std::string statisticsHtml(const BatchStatistics &s) {
    if (s.cables().empty()) return "";
    std::string out = "<h2 id=\"statistics\">Statistics by cable and category</h2>\n<p "
                      "class=\"small\">Over the fibres analysed to the end with a determined "
                      "fit (and a verdict, where checked); std dev is the sample standard "
                      "deviation (n \xE2\x88\x92 1), "
                      "undefined for one fibre; P5, P50 and P95 by " +
                      escapeMarkup(kPercentileEstimator) + "; " + escapeMarkup(kPerformanceIndex) +
                      ".</p>\n";
    for (const CableStatistics &c : s.cables()) {
        // shortText works on the raw text and escapeMarkup on its result; escaping comes last so
        // that nothing alters an entity once it is written.
        out +=
            "<h3>" + escapeMarkup(c.hasCable ? "Cable " + shortText(c.cable) : "No cable") +
            escapeMarkup(c.hasCategory ? ", category " + shortText(c.category) : ", no category") +
            "</h3>\n";
        out += "<p class=\"desc\">" +
               format("%zu %s, %zu analysed", c.files, c.files == 1 ? "file" : "files", c.analysed);
        if (s.checked()) out += "; " + verdictCountsText(c);
        // Twelve headings, which the cells must match in number and order: the quantity, n, seven
        // figures from appendStatisticCells, and three cells this loop adds.
        out += "</p>\n<table class=\"summary statistics\">\n<thead><tr><th>Quantity</th>"
               "<th>n</th><th>Minimum</th><th>P5</th><th>P50</th><th>Mean</th><th>P95</th>"
               "<th>Maximum</th><th>Std dev</th><th>Ppk</th><th>Fibre at the minimum</th>"
               "<th>Fibre at the maximum</th></tr></thead>\n<tbody>\n";
        for (const StatisticsRow &row : statisticsRows(c)) {
            // The 3 is the number of cells added below. On false the row is already closed, and
            // further cells would fall outside it.
            if (!appendStatisticCells(out, row, 3)) continue;
            const RunningStatistic &r = *row.statistic;
            const StatisticFigures f = statisticFigures(row);
            out += f.hasPpk ? "<td class=\"num\">" + format("%.2f", f.ppk) + "</td>"
                            : std::string("<td class=\"na\">-</td>");
            out += "<td>" + escapeMarkup(r.minimumFibre) + "</td><td>" +
                   escapeMarkup(r.maximumFibre) + "</td></tr>\n";
        }
        out += "</tbody>\n</table>\n";
    }
    return out;
}

// Leaves the table row open when it returns true: the caller appends its `more` cells and the
// closing tag. With false the row is complete.
bool appendStatisticCells(std::string &out, const StatisticsRow &row, int more) {
    const RunningStatistic &r = *row.statistic;
    out += "<tr data-quantity=\"" + std::string(row.key) + "\"><th>" + escapeMarkup(row.label) +
           "</th>" + format("<td class=\"num\">%zu</td>", r.count);
    if (r.count == 0) {
        // One cell spans the seven figures and the caller's own: with more = 3 that is 10 columns,
        // which with the quantity and n fills the table's 12.
        out += format("<td class=\"na\" colspan=\"%d\">no fibre analysed</td></tr>\n", 7 + more);
        return false;
    }
    const StatisticFigures f = statisticFigures(row);
    // The list's order is the order of the headings, with the mean between P50 and P95.
    for (double v : {r.minimum, f.p5, f.p50, r.mean, f.p95, r.maximum})
        out += "<td class=\"num\">" + format(row.shown, v) + "</td>";
    out += r.hasDeviation() ? "<td class=\"num\">" + format(row.shown, r.deviation()) + "</td>"
                            : std::string("<td class=\"na\">undefined</td>");
    return true;
}

} // namespace tool
