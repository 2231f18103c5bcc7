// What the analyzer made of one measurement file: its identification, its status, the
// results of the command run on it, and its checks against limits with the overall verdict.
// Every output and summary is written from these.
#ifndef DAR_TOOLS_MODEL_FILE_REPORT_H
#define DAR_TOOLS_MODEL_FILE_REPORT_H

#include "model/limits.h"
#include "model/measurement.h"
#include "model/results.h"
#include "model/status.h"

#include <string>
#include <vector>

namespace tool {

struct FileReport {
    std::string path;
    std::string description;
    FibreInfo fibre;
    Status status = Status::Ok;
    std::string error; // the message, when not Ok
    DispersionResult dispersion;
    AttenuationResult attenuation;
    bool checked = false; // held against limits (--check or --limits)
    // --check with several names, or auto: every output carries each check and the file's
    // overall verdict. Otherwise the one check is written as it always was.
    bool checkList = false;
    std::vector<CheckResult> checks;       // one per category, in the order --check names them
    Verdict verdict = Verdict::NotChecked; // overallVerdict(checks)
    Qualifiers qualifiers;                 // overallQualifiers(checks)
    // The one check of a run that is not a list (checked, !checkList).
    const CheckResult &check() const { return checks.front(); }
    // Held against limits and passing them: every limit of every check inside them.
    bool passes() const { return checked && verdict == Verdict::Pass; }
};

} // namespace tool

#endif
