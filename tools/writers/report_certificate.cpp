// The report's certificates: one printed page per cable, first in the report, the document a
// cable plant hands its customer. The run's limits and decision rule, the job, the cable's
// verdict counts and statistics, and every fibre that is no clean pass with its reason, so
// that a reviewer signs one page and turns to a fibre's own page only for a fibre named here.
#include "writers/report_html_parts.h"

#include "model/category_names.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/statistics/statistics_rows.h"
#include "writers/statistics/statistics_writers.h"

#include <algorithm>

namespace tool {
namespace html {

std::string runLimitsText(const ReportHeader &header) {
    if (header.checkList) {
        std::string limits;
        for (const std::string &title : header.listTitles)
            limits += (limits.empty() ? "" : "; ") + text(title);
        return limits + "; the overall verdict the worst of them";
    }
    if (!header.checked) return "none (run without --check)";
    std::string limits = text(header.limits.title) +
                         (header.limits.limitsFile.empty()
                              ? std::string()
                              : " (limits file " + text(header.limits.limitsFile) + ")") +
                         ":";
    for (size_t i = 0; i < header.limits.limits.size(); ++i) {
        const LimitResult &l = header.limits.limits[i];
        limits += std::string(i == 0 ? " " : "; ") + text(limitName(l)) + " " + unit(l.limit);
    }
    return limits;
}

std::string runRuleText(const ReportHeader &header) {
    return text(decisionRuleText(header.rules.rule)) +
           (header.rules.delayUncertaintyPs > 0.0
                ? format("; each \u00b1 widened by a delay uncertainty of %g ps",
                         header.rules.delayUncertaintyPs)
                : std::string());
}

std::string jobTable(const Job &job) {
    std::vector<std::pair<const JobField *, const std::string *>> given;
    for (const JobField &f : jobFields())
        if (!(job.*f.member).empty()) given.push_back({&f, &(job.*f.member)});
    std::string out = "<table class=\"job\">\n";
    for (size_t i = 0; i < given.size(); i += 2) {
        out += "<tr>";
        for (size_t k = i; k < i + 2; ++k) {
            if (k >= given.size()) {
                out += "<th></th><td></td>";
                continue;
            }
            out += std::string("<th>") + given[k].first->label + "</th><td data-quantity=\"job." +
                   given[k].first->csvKey + "\">" + text(*given[k].second) + "</td>";
        }
        out += "</tr>\n";
    }
    if (given.empty()) out += "<tr><td class=\"na\">the job file gives no field</td></tr>\n";
    return out + "</table>\n";
}

namespace {

// A cable's groups (one per category), which the statistics hold next to each other.
struct Cable {
    const CableStatistics *first = nullptr;
    std::vector<const CableStatistics *> groups;
};

std::vector<Cable> cablesOf(const BatchStatistics &s) {
    std::vector<Cable> out;
    for (const CableStatistics &c : s.cables()) {
        if (out.empty() || out.back().first->hasCable != c.hasCable ||
            out.back().first->cable != c.cable)
            out.push_back({&c, {}});
        out.back().groups.push_back(&c);
    }
    return out;
}

// The cable's verdict: the worst of its fibres', ranked as a file's checks are.
std::string cableVerdict(const Cable &cable, const char *&cls) {
    size_t pass = 0, fail = 0, undecided = 0, modelDependent = 0, notEvaluated = 0;
    for (const CableStatistics *g : cable.groups) {
        pass += g->pass;
        fail += g->fail;
        undecided += g->undecided;
        modelDependent += g->modelDependent;
        notEvaluated += g->notEvaluated;
    }
    // The marginal verdicts are counted under it, not a qualifier of the cable's.
    const Qualifiers q;
    const Verdict v = fail > 0             ? Verdict::Fail
                      : notEvaluated > 0   ? Verdict::NotEvaluated
                      : modelDependent > 0 ? Verdict::ModelDependent
                      : undecided > 0      ? Verdict::Undecided
                      : pass > 0           ? Verdict::Pass
                                           : Verdict::NotChecked;
    cls = verdictClass(v, q);
    return text(verdictText(v, q));
}

// The marginal verdicts among the cable's passes (or failures).
size_t marginalOf(const Cable &cable, Verdict v) {
    size_t n = 0;
    for (const CableStatistics *g : cable.groups)
        for (const NotedFibre &f : g->noted)
            n += f.marginal && f.verdict == v ? 1 : 0;
    return n;
}

// The counts in one table: files, and each verdict the check gives.
std::string countsTable(const Cable &cable) {
    size_t files = 0, analysed = 0, pass = 0, fail = 0, undecided = 0, modelDependent = 0,
           notEvaluated = 0;
    for (const CableStatistics *g : cable.groups) {
        files += g->files;
        analysed += g->analysed;
        pass += g->pass;
        fail += g->fail;
        undecided += g->undecided;
        modelDependent += g->modelDependent;
        notEvaluated += g->notEvaluated;
    }
    return format("<table class=\"counts\">\n<tr><th>Fibres</th><th>Analysed</th><th>Pass</th>"
                  "<th>of them marginal</th><th>Fail</th><th>of them marginal</th>"
                  "<th>Undecided</th><th>Model-dependent</th><th>Not evaluated</th></tr>\n<tr>"
                  "<td class=\"num\" data-quantity=\"count.files\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.analysed\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.pass\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.passMarginal\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.fail\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.failMarginal\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.undecided\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.modelDependent\">%zu</td>"
                  "<td class=\"num\" data-quantity=\"count.notEvaluated\">%zu</td></tr>\n"
                  "</table>\n",
                  files, analysed, pass, marginalOf(cable, Verdict::Pass), fail,
                  marginalOf(cable, Verdict::Fail), undecided, modelDependent, notEvaluated);
}

// The limits as their file writes them (1300 to 1324, at most 0.092).
std::string limitsCell(const LimitBounds *l) {
    if (l == nullptr || !l->any()) return "<td class=\"na\">-</td>";
    if (l->hasLow && l->hasHigh)
        return "<td class=\"num\">" + format("%g to %g", l->low, l->high) + "</td>";
    return "<td class=\"num\">" + std::string(l->hasLow ? "\u2265 " : "\u2264 ") +
           format("%g", l->hasLow ? l->low : l->high) + "</td>";
}

// A group's statistics of the quantities limits bound (lambda0, S0, D at the levels): the
// total dispersion, which grows with the length, and the residuals are in the statistics
// section.
std::string statisticsTable(const CableStatistics &g) {
    std::string out = "<table class=\"summary statistics certificate-statistics\" "
                      "data-category=\"" +
                      text(g.hasCategory ? shortText(g.category) : "") + "\">\n<thead><tr><th>" +
                      text(g.hasCategory ? "Category " + shortText(g.category) : "No category") +
                      "</th><th>n</th><th>Minimum</th><th>P5</th><th>P50</th><th>Mean</th>"
                      "<th>P95</th><th>Maximum</th><th>Std dev</th><th>Limits</th><th>Ppk</th>"
                      "</tr></thead>\n<tbody>\n";
    for (const StatisticsRow &row : statisticsRows(g)) {
        if (row.key != std::string("lambda0") && row.key != std::string("s0") &&
            row.key != std::string("dispersion"))
            continue;
        if (!appendStatisticCells(out, row, 2)) continue;
        const StatisticFigures f = statisticFigures(row);
        out += limitsCell(row.limits);
        out += f.hasPpk
                   ? "<td class=\"num\" data-quantity=\"ppk\">" + format("%.2f", f.ppk) + "</td>"
                   : std::string("<td class=\"na\">-</td>");
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

// Every fibre of the cable that fails, is marginal or has no verdict, with its reason.
std::string notedList(const Cable &cable) {
    std::string out;
    size_t n = 0;
    for (const CableStatistics *g : cable.groups)
        for (const NotedFibre &f : g->noted) {
            Qualifiers q;
            q.marginal = f.marginal;
            out += "<li data-fibre=\"" + text(f.fibre) + "\" data-verdict=\"" +
                   verdictKey(f.verdict) + "\"><strong class=\"" + verdictClass(f.verdict, q) +
                   "\">" + text(verdictText(f.verdict, q)) + "</strong> " + text(f.fibre) +
                   (f.reason.empty() ? std::string() : ": " + text(f.reason)) + "</li>\n";
            ++n;
        }
    if (n == 0)
        return "<p class=\"noted\">Every fibre checked passes every limit, none marginal.</p>\n";
    return format("<h3>The %zu %s that fail, are marginal or have no verdict</h3>\n", n,
                  n == 1 ? "fibre" : "fibres") +
           "<ul class=\"noted\">\n" + out + "</ul>\n";
}

std::string signOff() {
    return "<table class=\"signoff\">\n<tr><th>Accepted by</th><td></td>"
           "<th>Date</th><td></td><th>Signature</th><td></td></tr>\n</table>\n";
}

} // namespace

std::string certificatesHtml(const ReportHeader &header, const BatchStatistics &s) {
    std::string out;
    for (const Cable &cable : cablesOf(s)) {
        const std::string name =
            cable.first->hasCable ? cable.first->cable : std::string("files without a cable");
        const char *cls = "na";
        const std::string verdict = cableVerdict(cable, cls);
        out += "<section class=\"certificate\" data-cable=\"" +
               text(cable.first->hasCable ? cable.first->cable : "") + "\">\n";
        out += "<h1>Chromatic dispersion certificate <span class=\"small\">" +
               text(cable.first->hasCable ? "cable " + name : name) + "</span></h1>\n";
        out += "<table class=\"run\">\n<tr><th>Cable</th><td data-quantity=\"cable\">" +
               text(name) + "</td><th>Verdict</th><td class=\"" + std::string(cls) +
               "\" data-quantity=\"cable.verdict\">" + verdict + "</td></tr>\n";
        out += "<tr><th>Limits</th><td colspan=\"3\">" + runLimitsText(header) + "</td></tr>\n";
        out +=
            "<tr><th>Decision rule</th><td colspan=\"3\">" + runRuleText(header) + "</td></tr>\n";
        out += "<tr><th>Date</th><td>" + text(header.date) + "</td><th>Analyzer</th><td>dar4410 " +
               text(header.version) + "</td></tr>\n</table>\n";
        if (header.job.present) out += jobTable(header.job);
        out += countsTable(cable);
        for (const CableStatistics *g : cable.groups)
            out += statisticsTable(*g);
        out += "<p class=\"small\">P5, P50 and P95 by " + text(kPercentileEstimator) + "; " +
               text(kPerformanceIndex) +
               "; std dev the sample standard deviation (n \u2212 1).</p>\n";
        out += notedList(cable);
        out += signOff();
        out += "</section>\n";
    }
    return out;
}

} // namespace html
} // namespace tool
