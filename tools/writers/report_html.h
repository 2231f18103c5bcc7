// The fibre report: one self-contained HTML page for a run over many measurement files,
// a summary table and one section per file with its tables and inline SVG graphs.
#ifndef DAR_TOOLS_REPORT_HTML_H
#define DAR_TOOLS_REPORT_HTML_H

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
    CheckResult limits;     // the limit set, when checked (its values are not used)
    std::string selections; // the command line's overrides in words; empty: the files'
};

std::string htmlReport(const ReportHeader &header, const std::vector<ReportEntry> &entries);

} // namespace tool

#endif
