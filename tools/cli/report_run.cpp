/*
 * Analyses a run's measurement files and puts them all into one HTML report. runReport settles the
 * report's date first, then analyses the files in the order given, one entry each, and hands
 * header and entries to htmlReport. A file that cannot be loaded or analysed keeps its reason in
 * its own entry and does not stop the others. The page goes to the standard output or to the named
 * file, and the exit status is the worst of the files' unless the page itself cannot be delivered.
 */
#include "cli/report_run.h"

#include "analysis/check.h"
#include "analysis/names.h"
#include "dar4410.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "writers/report.h"
#include "writers/report_html.h"
#include "writers/text_format.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

// The position in these tables is the index into entry.graphs and entry.approximations, so
// reordering one reorders those results.
const int kGraphs[3] = {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE};
const int kAproxes[3] = {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5};

// Runs the selected settings once, then varies one setting at a time: each graph with the selected
// approximation, each approximation with the selected graph. Where the varied setting equals the
// selected one the first result is copied, so a selection found in both tables costs five runs,
// not seven.
void analyzeDispersion(const DispersionInput &in, const RunOptions &o, ReportEntry &entry) {
    const DispersionSettings settings = dispersionSettings(in, o);
    FileReport &file = entry.file;
    file.dispersion = runDispersion(in, settings);
    entry.hasDispersion = true;
    if (!o.check.empty()) {
        // Only the selected run is checked against the limits; the variants below are not.
        file.checked = true;
        file.check = checkAgainst(o.check, file.dispersion);
    }
    // The run's own selection is one of each set; the others are fitted again.
    for (int g = 0; g < 3; ++g) {
        DispersionSettings s = settings;
        s.graph = kGraphs[g];
        entry.graphs[g] = s.graph == settings.graph ? file.dispersion : runDispersion(in, s);
    }
    for (int a = 0; a < 3; ++a) {
        DispersionSettings s = settings;
        s.aprox = kAproxes[a];
        entry.approximations[a] =
            s.aprox == settings.aprox ? file.dispersion : runDispersion(in, s);
    }
}

// Either section may be present, or both, and a failure in dispersion does not keep attenuation
// from being analysed. Only a file that cannot be loaded returns early, with no results.
ReportEntry analyzeEntry(const std::string &path, const RunOptions &o) {
    ReportEntry entry;
    FileReport &file = entry.file;
    file.path = path;
    Measurement m;
    std::string error;
    if (!loadMeasurement(path, Section::Either, m, error)) {
        // For the path "a.json" the prefix compared is 8 characters, "a.json: ", and those are
        // cut. A message without that prefix is kept whole.
        file.status = Status::Invalid;
        // The message begins with the path, which the report shows on its own.
        file.error = error.compare(0, path.size() + 2, path + ": ") == 0
                         ? error.substr(path.size() + 2)
                         : error;
        return entry;
    }
    file.description = m.description;
    file.fibre = m.fibre;
    if (m.dispersion.present) {
        analyzeDispersion(m.dispersion, o, entry);
        if (!file.dispersion.failure.step.empty())
            entry.dispersionError = failureText(file.dispersion.failure);
    }
    if (m.attenuation.present) {
        file.attenuation = runAttenuation(m.attenuation, attenuationLevels(m.attenuation, o));
        entry.hasAttenuation = true;
        if (!file.attenuation.failure.step.empty())
            entry.attenuationError = failureText(file.attenuation.failure);
    }
    // Two failures are joined as "first; second", one stands without the separator. The results
    // stay in the entry beside the error.
    if (!entry.dispersionError.empty() || !entry.attenuationError.empty()) {
        file.status = Status::Failed;
        file.error = entry.dispersionError +
                     (entry.dispersionError.empty() || entry.attenuationError.empty() ? "" : "; ") +
                     entry.attenuationError;
    }
    return entry;
}

// Time 0 gives "1970-01-01 00:00:00 UTC".
std::string formatDate(std::time_t when) {
    std::tm utc{};
    platform::utcTime(when, utc);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// The command line's overrides of the files' selections, in words.
std::string selections(const RunOptions &o) {
    // Empty when nothing is overridden. An axis of frequency, a scale of 5 and levels 1310 and
    // 1550 give "frequency axis; 5 per division; levels at 1310, 1550 nm". o.aprox must be a known
    // key, since the result of findAprox is used without a test.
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

// SOURCE_DATE_EPOCH, when set, replaces the clock, so that repeated runs can carry the same date.
// A malformed value is refused, not replaced by the current time.
bool reportTime(std::time_t &when, std::string &error) {
    const char *epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) {
        when = std::time(nullptr);
        return true;
    }
    char *end = nullptr;
    // strtoll sets errno only on failure, so an ERANGE left by an earlier call would refuse a good
    // value.
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // The first-character test refuses an empty value, and the leading spaces and signs strtoll
    // would accept; the test of *end refuses "12x". The cast there and back catches a value that a
    // narrower time_t cannot hold.
    if (*epoch < '0' || *epoch > '9' || *end != '\0' || errno == ERANGE ||
        static_cast<long long>(static_cast<std::time_t>(seconds)) != seconds) {
        error = std::string("SOURCE_DATE_EPOCH is \"") + epoch +
                "\"; expected a whole number of seconds since 1970-01-01 00:00 UTC";
        return false;
    }
    when = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // The conversion is made only to learn whether the calendar can express the time; its fields
    // are dropped.
    if (!platform::utcTime(when, utc)) {
        error = std::string("SOURCE_DATE_EPOCH is ") + epoch + ", beyond the dates of the calendar";
        return false;
    }
    return true;
}

int runReport(const RunOptions &o) {
    std::time_t when = 0;
    std::string error;
    if (!reportTime(when, error)) {
        std::fprintf(stderr, "dar4410: %s\n", error.c_str());
        return kExitBadInput;
    }
    ReportHeader header;
    header.date = formatDate(when);
    header.version = analyzerVersion();
    header.selections = selections(o);
    if (!o.check.empty()) {
        header.checked = true;
        // An empty result is enough here, as the header wants the limits and not a verdict on a
        // file.
        header.limits = checkAgainst(o.check, DispersionResult{});
    }

    std::vector<ReportEntry> entries;
    entries.reserve(o.files.size());
    Status worst = Status::Ok;
    for (const std::string &path : o.files) {
        entries.push_back(analyzeEntry(path, o));
        const FileReport &f = entries.back().file;
        // Compared by exit code, so the order in which Status declares its values does not matter.
        if (exitCode(f.status) > exitCode(worst)) worst = f.status;
        if (f.status != Status::Ok)
            std::fprintf(stderr, "dar4410: %s: %s\n", f.path.c_str(), f.error.c_str());
    }

    // The report holds every file, the failed ones with the reason, so it is written
    // whatever their status; the exit status is the worst of them.
    const std::string page = htmlReport(header, entries);
    if (o.output.empty() || o.output == "-") {
        // The stream is buffered, so a full disk may show only at the flush; without it a
        // truncated report could end with status 0.
        if (std::fputs(page.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "dar4410: cannot write the report to stdout\n");
            return kExitBadInput;
        }
    } else if (!writeOutputs({{o.output, page, "the report"}}, o.files, error)) {
        std::fprintf(stderr, "dar4410: %s\n", error.c_str());
        return kExitBadInput;
    }
    return exitCode(worst);
}

} // namespace tool
