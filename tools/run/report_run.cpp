#include "run/report_run.h"

#include "analysis/analysis.h"
#include "analysis/categories.h"
#include "analysis/check.h"
#include "analysis/checked_run.h"
#include "dar4410.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/pdf_print.h"
#include "files/platform.h"
#include "model/names.h"
#include "model/version.h"
#include "reading/measurement.h"
#include "run/archive_run.h"
#include "run/batch.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/report.h"
#include "writers/report_html.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

const int kGraphs[3] = {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE};
const int kAproxes[3] = {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5};

void analyzeDispersion(const DispersionInput &in, const RunOptions &o, ReportEntry &entry) {
    FileReport &file = entry.file;
    const DispersionSettings settings = dispersionSettings(in, o, file.fibre);
    runCheckedDispersion(o, in, settings, file);
    entry.hasDispersion = true;
    // The run's own selection is one of each set; the others are fitted again, for their
    // graphs, or for the approximations' table their fits alone (the marker-resolution
    // spread is the run's own selection's).
    for (int g = 0; g < 3; ++g) {
        DispersionSettings s = settings;
        s.graph = kGraphs[g];
        entry.graphs[g] = s.graph == settings.graph ? file.dispersion : runDispersionSteps(in, s);
    }
    for (int a = 0; a < 3; ++a) {
        DispersionSettings s = settings;
        s.aprox = kAproxes[a];
        entry.approximations[a] =
            s.aprox == settings.aprox ? file.dispersion : runDispersionFit(in, s);
    }
}

// A file that could not be read or was refused: its row and section say why.
ReportEntry refused(const std::string &name, const std::string &error) {
    ReportEntry entry;
    entry.file.path = name;
    entry.file.status = Status::Invalid;
    entry.file.error = error;
    return entry;
}

std::string formatDate(std::time_t when) {
    std::tm utc{};
    platform::utcTime(when, utc);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// The command line's overrides of the files' selections, in words.
std::string selections(const RunOptions &o) {
    std::string out;
    auto add = [&out](const std::string &part) { out += (out.empty() ? "" : "; ") + part; };
    if (!o.aprox.empty()) add(std::string(findAprox(o.aprox)->title) + " fit");
    if (!o.axis.empty()) add(o.axis + " axis");
    if (o.scale > 0.0) add(format("%g per division", o.scale));
    if (!o.at.empty()) {
        std::string at;
        for (double wl : o.at)
            at += (at.empty() ? "" : ", ") + format("%g", wl);
        add("levels at " + at + " nm");
    }
    return out;
}

} // namespace

ReportEntry reportEntry(const std::string &name, const std::string &text, const RunOptions &o) {
    Measurement m;
    std::string error;
    if (!parseMeasurement(name, text, Section::Either, m, error))
        return refused(name, fileError(name, error));
    ReportEntry entry;
    FileReport &file = entry.file;
    file.path = name;
    file.description = m.description;
    file.fibre = m.fibre;
    if (m.dispersion.present) {
        // A scale whose graph exceeds the analyzer's buffer refuses the file, as cd does.
        const DispersionSettings settings = dispersionSettings(m.dispersion, o, m.fibre);
        std::string problem = dispersionWavelengthProblem(m.dispersion, settings, o);
        if (problem.empty()) problem = scaleProblem(settings, o);
        if (!problem.empty()) return refused(name, problem);
        analyzeDispersion(m.dispersion, o, entry);
        if (!file.dispersion.failure.step.empty())
            entry.dispersionError = failureText(file.dispersion.failure);
    }
    if (m.attenuation.present) {
        // A level off the attenuation graph refuses the file, as sa does.
        const std::string problem = attenuationLevelProblem(m.attenuation, o);
        if (!problem.empty()) return refused(name, problem);
        file.attenuation = runAttenuation(m.attenuation, attenuationLevels(m.attenuation, o));
        entry.hasAttenuation = true;
        if (!file.attenuation.failure.step.empty())
            entry.attenuationError = failureText(file.attenuation.failure);
    }
    if (!entry.dispersionError.empty() || !entry.attenuationError.empty()) {
        file.status = Status::Failed;
        file.error = entry.dispersionError +
                     (entry.dispersionError.empty() || entry.attenuationError.empty() ? "" : "; ") +
                     entry.attenuationError;
    }
    return entry;
}

bool reportTime(std::time_t &when, std::string &error) {
    const char *epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) {
        when = std::time(nullptr);
        return true;
    }
    char *end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*epoch < '0' || *epoch > '9' || *end != '\0' || errno == ERANGE ||
        static_cast<long long>(static_cast<std::time_t>(seconds)) != seconds) {
        error = std::string("SOURCE_DATE_EPOCH is \"") + epoch +
                "\"; expected a whole number of seconds since 1970-01-01 00:00 UTC";
        return false;
    }
    when = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!platform::utcTime(when, utc)) {
        error = std::string("SOURCE_DATE_EPOCH is ") + epoch + ", beyond the dates of the calendar";
        return false;
    }
    return true;
}

// The options with `key` the only --check name.
RunOptions oneCheck(const RunOptions &o, const std::string &key) {
    RunOptions one = o;
    one.checks = {key};
    return one;
}

ReportHeader reportHeader(const RunOptions &o, std::time_t when) {
    ReportHeader header;
    header.date = formatDate(when);
    header.version = analyzerVersion();
    header.selections = selections(o);
    if (checking(o)) {
        header.checked = true;
        header.rules = o.rules;
        header.checkList = checkingList(o);
        // A list's categories differ from file to file (auto): the header names none.
        if (!header.checkList)
            header.limits =
                checkAgainst(checkCategories(o, FibreInfo{}).front(), DispersionResult{}, o.rules);
        else
            for (const std::string &key : o.checks)
                header.listTitles.push_back(
                    key == kCheckAuto
                        ? "each file's own category (--check auto)"
                        : checkCategories(oneCheck(o, key), FibreInfo{}).front().title);
    }
    if (o.pages != "all") header.pages = o.pages;
    header.job = o.job;
    return header;
}

FileParts reportParts(const RunOptions &o, const ReportHeader &header, size_t index, size_t count,
                      const std::string &path) {
    std::string text, error;
    const bool read = readInput(path, text, error);
    return reportParts(o, header, index, count,
                       read ? reportEntry(path, text, o) : refused(path, fileError(path, error)),
                       read ? &text : nullptr);
}

FileParts reportParts(const RunOptions &o, const ReportHeader &header, size_t index, size_t count,
                      const ReportEntry &entry, const std::string *text) {
    const FileReport &f = entry.file;
    FileParts parts;
    parts.exit = fileExit(f);
    if (f.status != Status::Ok)
        parts.messages = "dar4410: " + printable(f.path) + ": " + f.error + "\n";
    else if (!checkMessage(f).empty())
        parts.messages = "dar4410: " + checkMessage(f) + "\n";
    if (text != nullptr)
        archiveFile(o, "report", f, *text, !entry.hasDispersion && entry.hasAttenuation, parts.exit,
                    parts.messages);
    parts.status = f.status;
    parts.checked = f.checked;
    parts.verdict = f.verdict;
    // A fibre is failing when it was not analysed, fails the check or has no verdict (a
    // fibre not checked is not failing: no limits were held against it).
    const bool failing = f.status != Status::Ok || (f.checked && f.verdict != Verdict::Pass &&
                                                    f.verdict != Verdict::NotChecked);
    const bool page = o.pages == "all" || (o.pages == "failing" && failing);
    parts.row = htmlSummaryRow(entry, index, header, page);
    if (page) parts.section = htmlFibreSection(entry, index, count);
    // An attenuation measurement has no dispersion to hold against limits: like a file that
    // --check auto held none against, it has no verdict for its cable's counts (the header
    // counts it among none either).
    const bool noDispersion = f.status != Status::Invalid && !entry.hasDispersion;
    parts.statistics = statisticsSample(f, f.status != Status::Invalid && entry.hasDispersion &&
                                               entry.dispersionError.empty());
    if (noDispersion) {
        parts.statistics.checked = true;
        parts.statistics.verdict = Verdict::NotChecked;
    }
    return parts;
}

bool reportWritesPage(const RunOptions &o) {
    // With --pdf alone the page is only the printed copy, in the print's own directory.
    return o.pdf.empty() || !o.output.empty();
}

std::vector<OutputFile> reportOutputs(const RunOptions &o) {
    std::vector<OutputFile> outputs;
    if (reportWritesPage(o))
        outputs.push_back({o.output.empty() ? kStandardStream : o.output, "", "the report"});
    if (!o.pdf.empty()) outputs.push_back({o.pdf, "", "the PDF"});
    return outputs;
}

int runReport(const RunOptions &o) {
    std::time_t when = 0;
    std::string error;
    if (!reportTime(when, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    // The outputs and the browser, before any file is read: a path that must not be written,
    // or a PDF that cannot be printed, is refused before any work is done.
    FileList files;
    if (!files.open(o.files, o.filesFrom, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    const std::vector<InputFile> side = runSideInputs(o);
    RunInputSource inputs(files, side);
    if (!checkBeforeReading(inputs, reportOutputs(o)) || !openRunArchive(o)) return kExitBadInput;
    PdfBrowser browser;
    if (!o.pdf.empty() && !findPdfBrowser(browser, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    return runReportBatch(o, files, reportHeader(o, when), browser);
}

} // namespace tool
