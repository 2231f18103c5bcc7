// The fibre report: one self-contained HTML page for a run over many measurement files,
// a summary table and one section per file with its tables and inline SVG graphs.
#ifndef DAR_TOOLS_REPORT_HTML_H
#define DAR_TOOLS_REPORT_HTML_H

#include "model/statistics.h"
#include "writers/report.h"

#include <string>
#include <vector>

namespace tool {

// One file of the report: its analysis as the cd and sa commands make it, and the runs
// the report adds (each graph quantity, each approximation), each through the exports.
struct ReportEntry {
    FileReport file; // dispersion and attenuation with the run's selections; check; status
    bool hasDispersion = false, hasAttenuation = false;
    std::string dispersionError, attenuationError; // the failed step in words; empty: none
    // The run's selections with the graph of each quantity, in the order delay,
    // dispersion, slope (CD_GRAPH_* - 1).
    DispersionResult graphs[3];
    // The run's selections under each approximation, indexed by APROX_*.
    DispersionResult approximations[3];
};

struct ReportHeader {
    std::string date;    // of the run, UTC
    std::string version; // of the analyzer
    bool checked = false;
    CheckResult limits; // the limit set, when checked and not a list (its values are not used)
    // --check with several names or auto: a column for each check and one for the overall
    // verdict, headed by these (the category's title, or what auto means).
    bool checkList = false;
    std::vector<std::string> listTitles;
    CheckRules rules;       // the decision rule and delay uncertainty, when checked
    Job job;                // --job's, when given
    std::string selections; // the command line's overrides in words; empty: the files'
    std::string pages;      // which fibres have a section: empty for all, "failing", "none"
};

std::string htmlReport(const ReportHeader &header, const std::vector<ReportEntry> &entries);

// The same page a file at a time, for a run that writes each file's parts as they are made:
// the head with the run's counts and the summary table's heading, a row per file, the
// table's end, a section per file, the end. A fibre's summary row links to its section when
// the page has one (`linked`).
struct ReportCounts {
    // checked: files whose check passed or failed; passed: those that passed; notEvaluated:
    // those whose check gave no verdict; undecided: those undecided or model-dependent;
    // notChecked: those against which no limits were held (--check auto).
    size_t ok = 0, failed = 0, invalid = 0, checked = 0, passed = 0, notEvaluated = 0,
           undecided = 0, notChecked = 0;
    void add(const FileReport &file);
    // A file by its status, whether it was checked, and its verdict.
    void add(Status status, bool checked, Verdict verdict);
    size_t files() const { return ok + failed + invalid; }
};
std::string htmlReportStart(const ReportHeader &header, const ReportCounts &counts);
// Its two parts, for a run that puts its statistics between them: the page's head with the
// run's header, and the summary table's start. With `cables` and a check, a certificate for
// each cable comes first, a printed page each, before the run's header. `paper` is the sheet
// of a printed copy ("a4" or "letter", --paper), which its style then names (`@page { size:
// A4; }`); "" for the page itself, which prints on the sheet the browser chooses.
std::string htmlReportHead(const ReportHeader &header, const ReportCounts &counts,
                           const BatchStatistics *cables = nullptr, const std::string &paper = "");
std::string htmlSummaryStart(const ReportHeader &header);
std::string htmlSummaryRow(const ReportEntry &entry, size_t index, const ReportHeader &header,
                           bool linked);
std::string htmlSummaryEnd();
std::string htmlFibreSection(const ReportEntry &entry, size_t index, size_t count);
std::string htmlReportEnd();
// The page's start up to its body, with the report's style and security policy, and `title`
// (escaped): the frame of the report and of the pages beside it (the comparison's); `paper`
// as for htmlReportHead.
std::string htmlPageStart(const std::string &title, const std::string &paper = "");

} // namespace tool

#endif
