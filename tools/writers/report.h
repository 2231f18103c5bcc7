// The reports of a run: a readable table, one JSON document, the graph as CSV. Each
// returns the whole text; the caller writes it to stdout or to a file.
#ifndef DAR_TOOLS_REPORT_H
#define DAR_TOOLS_REPORT_H

#include "analysis/analysis.h"
#include "analysis/check.h"

#include <string>
#include <vector>

namespace tool {

enum class Command { Dispersion, Attenuation };

enum class Status {
    Ok,      // every step succeeded
    Failed,  // an export returned -1
    Invalid, // the file could not be read or was refused
};

// The status of a file in words, as the JSON, the summary CSV and the text summary give it:
// ok, failed, invalid.
const char *statusKey(Status status);

// Exit status of the whole run: the worst of its files.
int exitCode(Status status);

struct FileReport {
    std::string path;
    std::string description;
    FibreInfo fibre;
    Status status = Status::Ok;
    std::string error; // the message, when not Ok
    DispersionResult dispersion;
    AttenuationResult attenuation;
    bool checked = false;
    CheckResult check;
};

// The analyzer's version, the project's (cli/version.cpp).
const char *analyzerVersion();

// One file, every section it reached.
std::string textReport(Command command, const FileReport &file);
// One row per file.
std::string textSummary(Command command, const std::vector<FileReport> &files);
std::string jsonReport(Command command, const std::vector<FileReport> &files);
// position, axis value, graph value: the dispersion graph over its axis, or the
// attenuation graph over its 451 positions.
std::string csvGraph(Command command, const FileReport &file);
// One row per file: its identification, the main results, the fit quality, the check and
// the error, for a spreadsheet (summary_csv.cpp).
std::string summaryCsv(Command command, const std::vector<FileReport> &files);

} // namespace tool

#endif
