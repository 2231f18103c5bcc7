/*
 * Runs the cd or sa analysis over the files of a run and turns the results into text, JSON, CSV or
 * SVG. runAnalysis analyses every file before it writes any output, because what may be written
 * depends on the worst outcome. The helpers that merge the command line with a file's selections,
 * word a failure and give the exit status also serve the HTML report, so both kinds of run select
 * and fail alike.
 */
#include "cli/run.h"

#include "analysis/check.h"
#include "analysis/names.h"
#include "analysis/units.h"
#include "dar4410.h"
#include "files/output_file.h"
#include "writers/plot.h"

#include <cstdio>
#include <unistd.h>

namespace tool {

namespace {

// The last return takes every step not matched above it, so a new step needs its own line or it is
// described as an attenuation level.
const char *stepTitle(const std::string &step) {
    if (step == "a_CDCalcCoef") return "the fit";
    if (step == "a_CDMakeGraph") return "the graph";
    if (step == "a_CDGetZeroDispWavelen") return "the zero-dispersion wavelength";
    if (step == "a_CDCalcLevel") return "a level";
    if (step == "a_CDGetTotalDispersion") return "the total dispersion";
    if (step == "a_SAMakeGraph") return "the attenuation graph";
    return "an attenuation level";
}

} // namespace

// A failed a_CDCalcCoef reads "the fit (a_CDCalcCoef) returned -1: " and then the cause.
std::string failureText(const StepFailure &f) {
    return std::string(stepTitle(f.step)) + " (" + f.step + ") returned -1: " + f.cause;
}

// Each selection comes from the command line if given there, else from the file; scale and levels
// have a further fallback. The keys must be known ones, because the find functions' results are
// used without a test.
DispersionSettings dispersionSettings(const DispersionInput &in, const RunOptions &o) {
    DispersionSettings s;
    s.aprox = o.aprox.empty() ? in.aprox : findAprox(o.aprox)->code;
    s.graph = o.graph.empty() ? in.graph : findGraph(o.graph)->code;
    // The axis must be settled before the scale, which depends on it. A file with a wavelength
    // axis and scale 50, run with a frequency axis and no scale of its own, gets
    // kDefaultFrequencyScale and not 50.
    s.axisKind = o.axis.empty() ? in.axisKind : findAxis(o.axis)->code;
    // The file's scale belongs to the file's axis; another axis takes its own default.
    if (o.scale > 0.0)
        s.scale = o.scale;
    else if (in.scale > 0.0 && s.axisKind == in.axisKind)
        s.scale = in.scale;
    else
        s.scale = s.axisKind == AXIS_WAVELENGTH ? kDefaultWavelengthScale : kDefaultFrequencyScale;
    // The last resort is the file's four wavelengths in thousandths of a nanometre: 1550000
    // becomes 1550. Entries of 0 or less are skipped, so the list can end up shorter than four, or
    // empty.
    if (!o.at.empty())
        s.levelsAtNm = o.at;
    else if (!in.levelsAtNm.empty())
        s.levelsAtNm = in.levelsAtNm;
    else
        for (int n = 0; n < 4; ++n)
            if (in.wavelengthThousandths[n] > 0)
                s.levelsAtNm.push_back(in.wavelengthThousandths[n] * 0.001);
    return s;
}

// The same precedence as for dispersion, but the fallback takes all four measured wavelengths as
// they are.
std::vector<double> attenuationLevels(const AttenuationInput &in, const RunOptions &o) {
    if (!o.at.empty()) return o.at;
    if (!in.levelsAtNm.empty()) return in.levelsAtNm;
    return std::vector<double>(in.measuredNm, in.measuredNm + 4);
}

namespace {

// Loads only the section the command needs. An invalid file returns with its error alone; a failed
// analysis keeps its description and partial results.
FileReport analyzeFile(const std::string &path, const RunOptions &o) {
    FileReport report;
    report.path = path;
    Measurement m;
    std::string error;
    const Section section =
        o.command == Command::Dispersion ? Section::Dispersion : Section::Attenuation;
    if (!loadMeasurement(path, section, m, error)) {
        report.status = Status::Invalid;
        // The message begins with the path, which the report shows on its own.
        report.error = error.compare(0, path.size() + 2, path + ": ") == 0
                           ? error.substr(path.size() + 2)
                           : error;
        return report;
    }
    report.description = m.description;
    report.fibre = m.fibre;
    StepFailure failure;
    if (o.command == Command::Dispersion) {
        report.dispersion = runDispersion(m.dispersion, dispersionSettings(m.dispersion, o));
        failure = report.dispersion.failure;
        // The check comes before the failure is looked at, so checkAgainst also receives results
        // of a failed run.
        if (!o.check.empty()) {
            report.checked = true;
            report.check = checkAgainst(o.check, report.dispersion);
        }
    } else {
        report.attenuation = runAttenuation(m.attenuation, attenuationLevels(m.attenuation, o));
        failure = report.attenuation.failure;
    }
    if (!failure.step.empty()) {
        report.status = Status::Failed;
        report.error = failureText(failure);
    }
    return report;
}

} // namespace

int runAnalysis(const RunOptions &o) {
    // Refused before any analysis, since the graph outputs below draw on reports[0] alone.
    if (o.files.size() > 1 && (!o.csv.empty() || !o.plot.empty())) {
        std::fprintf(stderr,
                     "dar4410: --csv and --plot draw the graph of one measurement "
                     "file; %zu were given\n",
                     o.files.size());
        return kExitBadInput;
    }
    // Only for a terminal, so that a redirected error stream holds no control sequences.
    const bool progress = o.files.size() > 1 && isatty(STDERR_FILENO);
    std::vector<FileReport> reports;
    Status worst = Status::Ok;
    for (size_t i = 0; i < o.files.size(); ++i) {
        // "\r" goes back to the start of the line and "\x1b[K" clears what follows the text, so a
        // short path leaves no tail of a longer one.
        if (progress)
            std::fprintf(stderr, "\r[%zu/%zu] %s\x1b[K", i + 1, o.files.size(), o.files[i].c_str());
        reports.push_back(analyzeFile(o.files[i], o));
        const FileReport &r = reports.back();
        if (exitCode(r.status) > exitCode(worst)) worst = r.status;
        if (r.status != Status::Ok) {
            if (progress) std::fprintf(stderr, "\r\x1b[K");
            std::fprintf(stderr, "dar4410: %s: %s\n", r.path.c_str(), r.error.c_str());
        }
    }
    if (progress) std::fprintf(stderr, "\r\x1b[K");

    // A single invalid file gives an empty text report, as its message has already gone to stderr;
    // JSON still records it.
    std::string report;
    if (o.json)
        report = jsonReport(o.command, reports);
    else if (reports.size() == 1)
        report = reports[0].status == Status::Invalid ? "" : textReport(o.command, reports[0]);
    else
        report = textSummary(o.command, reports);

    std::string error;
    std::vector<OutputFile> outputs;
    // The summary CSV records every file's outcome, a failed one with its error, so it is
    // written whatever the files gave.
    if (!o.summaryCsv.empty()) outputs.push_back({o.summaryCsv, summaryCsv(o.command, reports)});
    // Other files only from a run in which everything succeeded, all of them or none.
    if (worst != Status::Ok) {
        // At this point the list holds at most the summary CSV. A report meant for --output is
        // neither written nor printed, and a failed write outranks the files' own status.
        if (!writeOutputs(outputs, error)) {
            std::fprintf(stderr, "dar4410: %s\n", error.c_str());
            return kExitBadInput;
        }
        if (o.output.empty()) std::fputs(report.c_str(), stdout);
        return exitCode(worst);
    }
    if (!o.output.empty()) outputs.push_back({o.output, report});
    if (!o.csv.empty()) outputs.push_back({o.csv, csvGraph(o.command, reports[0])});
    if (!o.plot.empty()) outputs.push_back({o.plot, svgPlot(o.command, reports[0])});
    if (!writeOutputs(outputs, error)) {
        std::fprintf(stderr, "dar4410: %s\n", error.c_str());
        return kExitBadInput;
    }
    // Printed last, so a file that cannot be written leaves no report on the standard output.
    if (o.output.empty()) std::fputs(report.c_str(), stdout);
    return kExitOk;
}

// A worse outcome must have the larger number: the search for the worst status relies on it.
int exitCode(Status status) {
    switch (status) {
    case Status::Ok:
        return kExitOk;
    case Status::Failed:
        return kExitFailed;
    default:
        return kExitBadInput;
    }
}

} // namespace tool
