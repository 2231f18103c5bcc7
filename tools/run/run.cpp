#include "run/run.h"

#include "analysis/analysis.h"
#include "analysis/categories.h"
#include "analysis/check.h"
#include "analysis/checked_run.h"
#include "analysis/graph_size.h"
#include "archive/target.h"
#include "dar4410.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "model/names.h"
#include "model/units.h"
#include "model/wavelengths.h"
#include "reading/measurement.h"
#include "run/archive_run.h"
#include "run/batch.h"
#include "run/file_list.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/plot.h"
#include "writers/statistics/statistics_writers.h"

#include <cstdio>

namespace tool {

namespace {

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

std::string failureText(const StepFailure &f) {
    return std::string(stepTitle(f.step)) + " (" + f.step + ")" +
           (f.called ? " returned -1: " : " was not called: ") + f.cause;
}

DispersionSettings dispersionSettings(const DispersionInput &in, const RunOptions &o,
                                      const FibreInfo &fibre) {
    DispersionSettings s;
    s.aprox = o.aprox.empty() ? in.aprox : findAprox(o.aprox)->code;
    s.graph = o.graph.empty() ? in.graph : findGraph(o.graph)->code;
    s.axisKind = o.axis.empty() ? in.axisKind : findAxis(o.axis)->code;
    // The file's scale belongs to the file's axis; another axis takes its own default.
    if (o.scale > 0.0)
        s.scale = o.scale;
    else if (in.scale > 0.0 && s.axisKind == in.axisKind)
        s.scale = in.scale;
    else
        s.scale = s.axisKind == AXIS_WAVELENGTH ? kDefaultWavelengthScale : kDefaultFrequencyScale;
    if (!o.at.empty())
        s.levelsAtNm = o.at;
    else if (!in.levelsAtNm.empty())
        s.levelsAtNm = in.levelsAtNm;
    else
        for (int n = 0; n < 4; ++n)
            if (in.wavelengthThousandths[n] > 0)
                s.levelsAtNm.push_back(in.wavelengthThousandths[n] * 0.001);
    if (checking(o)) {
        s.limitSamplesAtNm = limitSampleWavelengths(checkCategories(o, fibre));
    }
    s.levelSpread = o.levelSpread;
    return s;
}

std::vector<double> attenuationLevels(const AttenuationInput &in, const RunOptions &o) {
    if (!o.at.empty()) return o.at;
    if (!in.levelsAtNm.empty()) return in.levelsAtNm;
    return std::vector<double>(in.measuredNm, in.measuredNm + 4);
}

// The graph a scale gives must fit the analyzer's buffer; a finer scale is refused before
// the library is called, naming where the scale came from.
std::string scaleProblem(const DispersionSettings &s, const RunOptions &o) {
    const double points = graphPointCount(s.axisKind, s.scale);
    if (points <= kMaxGraphPoints) return "";
    const std::string origin = o.scale > 0.0 ? "--scale" : "dispersion.scale";
    return origin + " " + format("%g", s.scale) + " gives " + pointCountText(points) +
           " graph points on the " + axisInfo(s.axisKind).key +
           " axis; the largest graph the analyzer draws has " + std::to_string(kMaxGraphPoints) +
           " points (choose a coarser scale)";
}

// An output or level wavelength off the attenuation graph is refused before the library
// is asked (a_SAMakeGraph or a_SACalcLevel would answer -1; one beyond 16 bits of position
// would be read as another on the graph), naming where it came from.
std::string attenuationLevelProblem(const AttenuationInput &in, const RunOptions &o) {
    // The output wavelengths first: the graph is made of them.
    const std::vector<double> outputs(in.outputNm.begin(), in.outputNm.end());
    const std::vector<SaPosition> outputPositions = attenuationPositions(in, outputs);
    for (size_t i = 0; i < outputs.size(); ++i)
        if (!outputPositions[i].onGraph())
            return "attenuation.outputWavelengthsNm[" + std::to_string(i) +
                   "]: " + format("%g", outputs[i]) + " nm lies outside the attenuation graph (" +
                   attenuationGraphSpan(in) +
                   ", positions 0 to 450); the graph is drawn "
                   "through the output wavelengths";
    const std::vector<double> levels = attenuationLevels(in, o);
    const std::vector<SaPosition> positions = attenuationPositions(in, levels);
    for (size_t i = 0; i < levels.size(); ++i) {
        if (positions[i].onGraph()) continue;
        const std::string where = !o.at.empty() ? "--at: " + format("%g", levels[i]) + " nm"
                                  : !in.levelsAtNm.empty()
                                      ? "attenuation.levelsAtNm[" + std::to_string(i) +
                                            "]: " + format("%g", levels[i]) + " nm"
                                      : "attenuation.measuredWavelengthsNm[" + std::to_string(i) +
                                            "]: " + format("%g", levels[i]) +
                                            " nm, a level unless --at or levelsAtNm names others,";
        return where + " lies outside the attenuation graph (" + attenuationGraphSpan(in) +
               ", positions 0 to 450); a level must lie on it";
    }
    return "";
}

// Every wavelength that takes part in the fit, and every level wavelength, must lie where
// fibres are measured (model/wavelengths.h). Checked on the wavelength the library is given (the
// file's in thousandths of a nm), named by the value as written.
std::string dispersionWavelengthProblem(const DispersionInput &in, const DispersionSettings &s,
                                        const RunOptions &o) {
    for (int n = 0; n < 4; ++n)
        if (in.takesPart[n] && !plausibleNm(in.wavelengthThousandths[n] * 0.001))
            return implausibleNmText("dispersion.wavelengthsNm[" + std::to_string(n) + "]",
                                     in.wavelengthNm[n]);
    for (size_t i = 0; i < s.levelsAtNm.size(); ++i) {
        const double wl = s.levelsAtNm[i];
        if (plausibleNm(wl)) continue;
        if (!o.at.empty()) return implausibleNmText("--at", wl);
        if (!in.levelsAtNm.empty())
            return implausibleNmText("dispersion.levelsAtNm[" + std::to_string(i) + "]", wl);
        // A measured wavelength that takes no part is a level by default.
        for (int n = 0; n < 4; ++n)
            if (in.wavelengthThousandths[n] * 0.001 == wl)
                return implausibleNmText("dispersion.wavelengthsNm[" + std::to_string(n) + "]",
                                         in.wavelengthNm[n],
                                         ", a level unless --at or levelsAtNm names others,");
        return implausibleNmText("a level", wl);
    }
    return "";
}

std::string fileError(const std::string &path, const std::string &error) {
    return printable(error.compare(0, path.size() + 2, path + ": ") == 0
                         ? error.substr(path.size() + 2)
                         : error);
}

std::vector<InputFile> runSideInputs(const RunOptions &o) {
    std::vector<InputFile> inputs;
    if (!o.filesFrom.empty()) inputs.push_back({o.filesFrom, "the file list"});
    if (!o.limits.empty()) inputs.push_back({o.limits, "the limits file"});
    if (!o.jobPath.empty()) inputs.push_back({o.jobPath, "the job file"});
    // A SQLite archive is a file that no output may replace.
    ArchiveTarget archive;
    std::string ignored;
    if (!o.archive.empty() && parseArchiveTarget(o.archive, archive, ignored) &&
        archive.kind == ArchiveKind::Sqlite)
        inputs.push_back({o.archive, "the archive"});
    return inputs;
}

std::vector<InputFile> runInputs(const RunOptions &o) {
    std::vector<InputFile> inputs;
    for (const std::string &f : o.files)
        inputs.push_back({f, "the measurement file"});
    for (const InputFile &in : runSideInputs(o))
        inputs.push_back(in);
    return inputs;
}

bool standardInputOnce(InputSource &inputs) {
    // A list on stdin counts: a "-" among its lines would read stdin a second time.
    size_t fromStdin = 0;
    std::string error;
    InputFile in;
    if (inputs.rewind(error))
        while (inputs.next(in, error))
            fromStdin += in.path == kStandardStream ? 1 : 0;
    if (!error.empty()) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return false;
    }
    if (fromStdin > 1) {
        std::fprintf(stderr,
                     "dar4410: the standard input (\"-\") is given %zu times; it can "
                     "be read once\n",
                     fromStdin);
        return false;
    }
    return true;
}

bool checkBeforeReading(InputSource &inputs, const std::vector<OutputFile> &outputs) {
    if (!standardInputOnce(inputs)) return false;
    std::string error;
    if (!checkOutputs(outputs, inputs, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return false;
    }
    return true;
}

bool checkBeforeReading(const std::vector<InputFile> &inputs,
                        const std::vector<OutputFile> &outputs) {
    InputVector source(inputs);
    return checkBeforeReading(source, outputs);
}

void reportCheckFailure(const FileReport &r) {
    std::fprintf(stderr, "dar4410: %s\n", checkMessage(r).c_str());
}

namespace {

// One check's message without the path; empty when it passes.
std::string checkText(const CheckResult &c) {
    const std::string title = printable(c.title);
    switch (c.verdict) {
    case Verdict::Fail:
        return "fails the check against " + title +
               (c.qualifiers.marginal ? " (marginal: a limit lies within the \u00b1 of its value)"
                                      : "");
    case Verdict::NotEvaluated:
        return "the check against " + title + " is not evaluated: " + c.notEvaluated;
    // Neither a failure nor a clear pass (status 4).
    case Verdict::Undecided:
        return "the check against " + title +
               " is undecided: under the guarded rule a limit lies within the \u00b1 of its value";
    case Verdict::ModelDependent:
        return "the check against " + title +
               " is model-dependent: the fits that describe the measurement give different "
               "verdicts";
    case Verdict::NotChecked:
        return "not checked: " + printable(c.notChecked);
    default:
        return "";
    }
}

} // namespace

std::string checkMessage(const FileReport &r) {
    if (!r.checked || r.status != Status::Ok) return "";
    // A list of checks: each that is no pass, one line each.
    std::string out;
    for (const CheckResult &c : r.checks) {
        const std::string text = checkText(c);
        if (!text.empty())
            out += (out.empty() ? "" : "\ndar4410: ") + printable(r.path) + ": " + text;
    }
    return out;
}

namespace {

// `text` holds the file's bytes as read, empty when it could not be read.
FileReport analyzeFile(const std::string &path, const RunOptions &o, std::string &text) {
    std::string error;
    if (!readInput(path, text, error)) {
        text.clear();
        FileReport report;
        report.path = path;
        report.status = Status::Invalid;
        report.error = fileError(path, error);
        return report;
    }
    return analyzeText(path, text, o);
}

} // namespace

FileParts analysisParts(const RunOptions &o, size_t index, const std::string &path) {
    std::string text;
    const FileReport r = analyzeFile(path, o, text);
    return analysisParts(o, index, r, text);
}

FileParts analysisParts(const RunOptions &o, size_t index, const FileReport &r,
                        const std::string &text) {
    FileParts parts;
    parts.exit = fileExit(r);
    if (r.status != Status::Ok)
        parts.messages = "dar4410: " + printable(r.path) + ": " + r.error + "\n";
    archiveFile(o, o.command == Command::Dispersion ? "cd" : "sa", r, text,
                o.command == Command::Attenuation, parts.exit, parts.messages);
    if (o.json)
        parts.json = jsonReportFile(o.command, r, index == 0);
    else
        parts.summary = textSummaryRow(o.command, r);
    if (!o.summaryCsv.empty()) parts.csv = summaryCsvRow(o.command, r, csvCategories(o));
    if (o.command == Command::Dispersion)
        parts.statistics = statisticsSample(r, r.status == Status::Ok);
    return parts;
}

int worseExit(int a, int b) {
    // Rank of each status, worst highest.
    const auto rank = [](int status) {
        switch (status) {
        case kExitOk:
            return 0;
        case kExitNotEvaluated:
            return 1;
        case kExitCheckFailed:
            return 2;
        case kExitFailed:
            return 3;
        case kExitNotArchived:
            return 5;
        default:
            return 4;
        }
    };
    return rank(b) > rank(a) ? b : a;
}

int fileExit(const FileReport &r) {
    const int status = exitCode(r.status);
    // A failed analysis has its 1 or 2 already; a fit that does not determine the result is
    // not a fibre out of its limits (3), nor one within them (0).
    // A check not made (not checked) is no verdict: it leaves the status as it is.
    if (status != kExitOk || !r.checked) return status;
    if (failing(r.verdict)) return kExitCheckFailed;
    if (withoutClearVerdict(r.verdict)) return kExitNotEvaluated;
    return status;
}

FileReport analyzeText(const std::string &name, const std::string &text, const RunOptions &o) {
    FileReport report;
    report.path = name;
    Measurement m;
    std::string error;
    const Section section =
        o.command == Command::Dispersion ? Section::Dispersion : Section::Attenuation;
    if (!parseMeasurement(name, text, section, m, error)) {
        report.status = Status::Invalid;
        report.error = fileError(name, error);
        return report;
    }
    report.description = m.description;
    report.fibre = m.fibre;
    StepFailure failure;
    if (o.command == Command::Dispersion) {
        const DispersionSettings settings = dispersionSettings(m.dispersion, o, m.fibre);
        std::string problem = dispersionWavelengthProblem(m.dispersion, settings, o);
        if (problem.empty()) problem = scaleProblem(settings, o);
        if (!problem.empty()) {
            report.status = Status::Invalid;
            report.error = problem;
            return report;
        }
        runCheckedDispersion(o, m.dispersion, settings, report);
        failure = report.dispersion.failure;
    } else {
        const std::string problem = attenuationLevelProblem(m.attenuation, o);
        if (!problem.empty()) {
            report.status = Status::Invalid;
            report.error = problem;
            return report;
        }
        report.attenuation = runAttenuation(m.attenuation, attenuationLevels(m.attenuation, o));
        failure = report.attenuation.failure;
    }
    if (!failure.step.empty()) {
        report.status = Status::Failed;
        report.error = failureText(failure);
    }
    return report;
}

int runAnalysis(const RunOptions &o) {
    FileList files;
    std::string error, path;
    if (!files.open(o.files, o.filesFrom, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    const bool batch = files.size() > 1;
    if (batch && (!o.csv.empty() || !o.plot.empty())) {
        std::fprintf(stderr,
                     "dar4410: --csv and --plot draw the graph of one measurement "
                     "file; %zu were given\n",
                     files.size());
        return kExitBadInput;
    }
    // Every output, before anything is read: a path that must not be written is refused
    // before any work is done.
    std::vector<OutputFile> outputs{
        {o.output.empty() ? kStandardStream : o.output, "", "the report"}};
    if (!o.csv.empty()) outputs.push_back({o.csv, "", "the graph CSV"});
    if (!o.plot.empty()) outputs.push_back({o.plot, "", "the plot"});
    if (!o.summaryCsv.empty()) outputs.push_back({o.summaryCsv, "", "the summary CSV"});
    if (!o.statsCsv.empty()) outputs.push_back({o.statsCsv, "", "the statistics CSV"});
    const std::vector<InputFile> side = runSideInputs(o);
    RunInputSource inputs(files, side);
    // A batch checks its outputs as it opens them, before the first file is read, and then
    // opens the archive.
    if (batch) return standardInputOnce(inputs) ? runAnalysisBatch(o, files) : kExitBadInput;
    if (!checkBeforeReading(inputs, outputs) || !files.rewind(error) || !files.next(path, error) ||
        !openRunArchive(o)) {
        if (!error.empty()) std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }

    // One file: analysed, then its outputs written together.
    std::string text;
    const FileReport r = analyzeFile(path, o, text);
    if (r.status != Status::Ok)
        std::fprintf(stderr, "dar4410: %s: %s\n", printable(r.path).c_str(), r.error.c_str());
    const int analysis = fileExit(r);
    const int status = archiveFileNow(o, o.command == Command::Dispersion ? "cd" : "sa", r, text,
                                      o.command == Command::Attenuation, analysis);
    if (!checkMessage(r).empty()) reportCheckFailure(r);
    const std::vector<FileReport> reports{r};
    const std::string report = o.json                        ? jsonReport(o.command, reports, o.job)
                               : r.status == Status::Invalid ? ""
                                                             : textReport(o.command, r);

    // Every file analysed (a check's verdict, or its lack, is a result): every output.
    // Otherwise the report on stdout only; files of a failed run stay as they were.
    const bool analysed =
        analysis == kExitOk || analysis == kExitCheckFailed || analysis == kExitNotEvaluated;
    const bool toStdout = outputs[0].path == kStandardStream;
    std::vector<OutputFile> written;
    if ((analysed || toStdout) && !report.empty())
        written.push_back({outputs[0].path, report, outputs[0].label});
    if (analysed && !o.csv.empty())
        written.push_back({o.csv, csvGraph(o.command, r), "the graph CSV"});
    if (analysed && !o.plot.empty()) written.push_back({o.plot, svgPlot(o.command, r), "the plot"});
    // The summary CSV records the file's outcome, a failed one with its error, so it is
    // written whatever the file gave.
    if (!o.summaryCsv.empty())
        written.push_back({o.summaryCsv, summaryCsv(o.command, reports, csvCategories(o), o.job),
                           "the summary CSV"});
    // The statistics of one fibre, like the summary CSV whatever the file gave.
    if (!o.statsCsv.empty()) {
        BatchStatistics cables(checking(o));
        cables.add(statisticsSample(r, r.status == Status::Ok));
        written.push_back({o.statsCsv, statisticsCsv(cables, o.job), "the statistics CSV"});
    }
    if (!writeOutputs(written, inputs, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return worseExit(status, kExitBadInput);
    }
    return status;
}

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
