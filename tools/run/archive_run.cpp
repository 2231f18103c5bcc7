/*
 * Stores the outcome of each analysed file in the archive the run names, and turns a failure to
 * store into a message and an exit status. Archiving goes through one connection held for the
 * whole process: opened on first need, reused for later files and dropped when a store fails. A
 * file that cannot be archived is noted in a process-wide flag as well as in its own exit status,
 * so the run's final status can still reflect it.
 */
#include "run/archive_run.h"

#include "analysis/statistics.h"
#include "archive/schema.h"
#include "archive/sha256.h"
#include "archive/store.h"
#include "archive/target.h"
#include "dar4410.h"
#include "files/platform.h"
#include "model/names.h"
#include "model/version.h"
#include "run/batch.h"
#include "run/report_run.h"
#include "run/run.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/report.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace tool {

namespace {

// The process's connection: the run's own, or a worker's, opened at its first file.
std::unique_ptr<SqlDatabase> gArchive;
// Set by archiveFile at a failure and not cleared here, so one file that was not archived marks
// the rest of the process.
bool gNotArchived = false;

// `error` whole: a target refused is not repeated (it may hold a password), one that cannot
// be opened is named.
bool connect(const std::string &text, std::string &error) {
    // An open connection is reused without looking at `text`, so the target of the first
    // successful call holds until the connection is reset.
    if (gArchive) return true;
    ArchiveTarget target;
    if (!parseArchiveTarget(text, target, error)) return false;
    gArchive = openSqlDatabase(target, error);
    // A connection whose schema could not be brought up to date is dropped at once; kept, it would
    // be taken as ready by the next call.
    if (gArchive && !migrateArchive(*gArchive, error)) gArchive.reset();
    if (!gArchive) error = "--archive " + text + ": " + error;
    return gArchive != nullptr;
}

// Joins with commas, 1310 and 1550.5 giving "1310,1550.5". 17 significant digits let each double
// be read back exactly; an empty list gives "", which `add` leaves out.
std::string numbers(const std::vector<double> &values) {
    std::string out;
    for (double v : values)
        out += (out.empty() ? "" : ",") + format("%.17g", v);
    return out;
}

// The options that change what a file's analysis gives, as the run holds them.
std::vector<ArchiveOption> archivedOptions(const RunOptions &o) {
    std::vector<ArchiveOption> out;
    const auto add = [&](const char *name, const std::string &value) {
        if (!value.empty()) out.push_back({name, value});
    };
    add("--aprox", o.aprox);
    add("--graph", o.graph);
    add("--axis", o.axis);
    if (o.scale > 0.0) add("--scale", format("%.17g", o.scale));
    add("--at", numbers(o.at));
    std::string checks;
    for (const std::string &c : o.checks)
        checks += (checks.empty() ? "" : ",") + c;
    add("--check", checks);
    add("--limits", o.limits);
    add("--limits-category", o.limitsCategory);
    // Pushed directly, past the empty check in `add`, so every entry states its decision rule.
    out.push_back({"--decision-rule", decisionRuleKey(o.rules.rule)});
    if (o.rules.delayUncertaintyPs > 0.0)
        add("--delay-uncertainty", format("%.17g", o.rules.delayUncertaintyPs));
    if (o.rules.maxRmsPsPerKm > 0.0) add("--max-rms", format("%.17g", o.rules.maxRmsPsPerKm));
    add("--job", o.jobPath);
    return out;
}

std::string archiveTime() {
    std::time_t when = 0;
    std::string ignored;
    // The clock is read only when reportTime supplies no time; its message is dropped, since that
    // is no reason to refuse the file.
    if (!reportTime(when, ignored)) when = std::time(nullptr);
    std::tm utc{};
    if (!platform::utcTime(when, utc)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Why the file is not archived; empty when it is.
std::string archived(const RunOptions &o, const char *command, const FileReport &r,
                     const std::string &bytes, bool attenuation) {
    std::string error;
    if (!connect(o.archive, error)) return error;
    ArchiveEntry e;
    e.bytes = bytes;
    e.sha256 = sha256Hex(bytes);
    e.command = command;
    e.archivedAt = archiveTime();
    e.analyzerVersion = analyzerVersion();
    e.libraryVersion = DAR4410_VERSION_STRING;
    e.options = archivedOptions(o);
    e.job = o.job;
    e.rules = o.rules;
    e.attenuation = attenuation;
    e.report = r;
    // The graph arrays stay out: the archive keeps the results, not the drawing.
    e.report.dispersion.graph = GraphArray{};
    e.report.attenuation.graph.clear();
    // Made from `r`, whose graphs are intact: only the entry's own copy was cleared above.
    e.resultJson =
        jsonReportFile(attenuation ? Command::Attenuation : Command::Dispersion, r, true);
    if (!attenuation) e.statistics = statisticsSample(r, r.status == Status::Ok);
    if (storeEntry(*gArchive, e, error)) return "";
    // A connection that failed once is not trusted with the next file: it is opened anew.
    gArchive.reset();
    return error;
}

} // namespace

bool openRunArchive(const RunOptions &o) {
    if (o.archive.empty()) return true;
    std::string error;
    if (connect(o.archive, error)) return true;
    std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
    return false;
}

void archiveFile(const RunOptions &o, const char *command, const FileReport &r,
                 const std::string &bytes, bool attenuation, int &exit, std::string &messages) {
    // An invalid file with no bytes has nothing to store and is passed over without a message; an
    // invalid one whose bytes were read is still archived.
    if (o.archive.empty() || (bytes.empty() && r.status == Status::Invalid)) return;
    const std::string error = archived(o, command, r, bytes, attenuation);
    if (error.empty()) return;
    messages += "dar4410: " + printable(r.path) + ": not archived: " + printable(error) + "\n";
    exit = worseExit(exit, kExitNotArchived);
    gNotArchived = true;
}

int withArchiveStatus(int status) {
    return gNotArchived ? worseExit(status, kExitNotArchived) : status;
}

// `exit` is a copy that archiveFile may worsen, so the caller must use the returned status.
int archiveFileNow(const RunOptions &o, const char *command, const FileReport &r,
                   const std::string &bytes, bool attenuation, int exit) {
    std::string messages;
    archiveFile(o, command, r, bytes, attenuation, exit, messages);
    std::fputs(messages.c_str(), stderr);
    return exit;
}

} // namespace tool
