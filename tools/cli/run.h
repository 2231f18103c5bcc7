// A run of the cd or sa command over measurement files: load, analyze, report, write.
#ifndef DAR_TOOLS_RUN_H
#define DAR_TOOLS_RUN_H

#include "writers/report.h"

#include <string>
#include <vector>

namespace tool {

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;   // an export returned -1
constexpr int kExitBadInput = 2; // bad command line, unreadable or invalid file

struct RunOptions {
    Command command = Command::Dispersion;
    std::vector<std::string> files;
    // Overrides of the file's selections; empty or 0 when not given.
    std::string aprox, graph, axis;
    double scale = 0.0;
    std::vector<double> at;
    std::string check;
    bool json = false;
    std::string output, csv, plot; // paths; empty when not asked for
    std::string summaryCsv;        // one row per file; empty when not asked for
    std::string filesFrom;         // a list of files, "-" for stdin; read by main
};

int runAnalysis(const RunOptions &options);

// The selections of a run: the file's, overridden by the command line.
DispersionSettings dispersionSettings(const DispersionInput &input, const RunOptions &options);
std::vector<double> attenuationLevels(const AttenuationInput &input, const RunOptions &options);
// A failed step in words: which export, and the likely cause.
std::string failureText(const StepFailure &failure);

} // namespace tool

#endif
