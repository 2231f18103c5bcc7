/*
 * Declares the archive's options on CLI11 commands and ties each to a field of RunOptions or
 * ArchiveReadOptions, which CLI11 fills in when it parses. Commands that analyse get --archive
 * alone; history and query share their target and output options through addReadOutputs() and then
 * add their own filters. The fields are bound by reference, so the options object must outlive the
 * parsing. Days and verdicts are checked during parsing, so a wrong one is refused before a
 * command runs.
 */
#include "cli/archive_command.h"

#include "cli/help_sections.h"
#include "cli/number_options.h"
#include "cli/selection_options.h"
#include "model/dates.h"
#include "model/limits.h"
#include "run/option_rules.h"

namespace tool {

namespace {

// Differs from kReadHelp on a missing file: writing creates it, reading needs it to exist.
// addArchiveOption() appends to this text, so it ends without a full stop.
const char *const kTargetHelp =
    "the archive: a SQLite file (created when missing) or a postgresql:// URL without a "
    "password (libpq takes it from PGPASSFILE or the service file)";
const char *const kReadHelp =
    "the archive to read: a SQLite file, which must exist, or a postgresql:// URL without a "
    "password (libpq takes it from PGPASSFILE or the service file)";

// A calendar day, YYYY-MM-DD, as fibre.date begins.
std::string dayProblem(std::string &text) {
    IsoDate d;
    // CLI11 takes an empty string as valid and anything else as the error message. The length test
    // refuses a day with a time after it: "2024-03-05T10:20" has 16 characters.
    if (text.size() == 10 && parseIsoDate(text, d)) return "";
    return "expected a calendar day YYYY-MM-DD, got " + text;
}

std::string verdictProblem(std::string &text) {
    // The comparison is exact, so "Pass" is refused. A verdict added to this list must be added to
    // the message below as well.
    for (Verdict v : {Verdict::Pass, Verdict::Fail, Verdict::Undecided, Verdict::ModelDependent,
                      Verdict::NotEvaluated, Verdict::NotChecked})
        if (text == verdictKey(v)) return "";
    return "expected pass, fail, undecided, model-dependent, not evaluated or not checked, got " +
           text;
}

// `json` is the help text of --json, passed in because each command names its own schema.
void addReadOutputs(CLI::App &cmd, ArchiveReadOptions &o, const char *json) {
    cmd.add_option("--archive", o.archive, kReadHelp)->type_name("TARGET")->required();
    asOutput(cmd.add_flag("--json", o.json, json));
    asOutput(cmd.add_option("-o,--output", o.output, "write the output to PATH instead of stdout"))
        ->type_name("PATH");
    asOutput(cmd.add_option("--csv", o.csv, "also write CSV to PATH"))->type_name("PATH");
}

} // namespace

void addArchiveOption(CLI::App &cmd, RunOptions &o) {
    // The callback runs during parsing and only when --archive is given; it holds `o` by
    // reference.
    cmd.add_option("--archive", o.archive,
                   std::string(kTargetHelp) +
                       ": every file analysed goes into it, one transaction a file")
        ->type_name("TARGET")
        // The archive keeps D's +- at each level, for the changes a history judges.
        ->each([&o](const std::string &) { o.levelSpread = true; });
}

void addHistoryOptions(CLI::App &cmd, ArchiveReadOptions &o) {
    // A name without dashes makes a positional argument in CLI11, here a required one.
    cmd.add_option("fibre", o.filter.fibre, "the fibre's identifier (fibre.identifier)")
        ->type_name("FIBRE")
        ->required();
    addReadOutputs(cmd, o, "one JSON document (schemas/history.schema.json)");
    // No tolerance is judged, so no decision rule: the uncertainty widens each +- alone.
    addNumber(cmd, "--delay-uncertainty", o.rules.delayUncertaintyPs, kDelayUncertaintyRange,
              "the instruments' own bound on each measured one-way group delay, ps, as "
              "compare takes it: added to half a marker step in each measurement's \u00b1 "
              "(default: 0)")
        ->type_name("PS");
    cmd.footer(exitStatusHelp("history"));
}

void addQueryOptions(CLI::App &cmd, ArchiveReadOptions &o) {
    addReadOutputs(cmd, o, "one JSON document (schemas/query.schema.json)");
    cmd.add_option("--cable", o.filter.cable, "only the fibres of this fibre.cable")
        ->type_name("CABLE");
    cmd.add_option("--category", o.filter.category,
                   "only the fibres of this fibre.category, or held against this category")
        ->type_name("NAME");
    // The empty second argument is the validator's description, so the help shows just the type
    // name.
    cmd.add_option("--from", o.filter.fromDay, "only measurements dated this day or later")
        ->type_name("YYYY-MM-DD")
        ->check(CLI::Validator(dayProblem, ""));
    cmd.add_option("--to", o.filter.toDay, "only measurements dated this day or earlier")
        ->type_name("YYYY-MM-DD")
        ->check(CLI::Validator(dayProblem, ""));
    // A verdict of two words, such as not evaluated, must be quoted in the shell to arrive as one
    // argument.
    cmd.add_option("--verdict", o.filter.verdict, "only files of this overall verdict")
        ->type_name("VERDICT")
        ->check(CLI::Validator(verdictProblem, ""));
    cmd.add_option("--station", o.filter.station,
                   "only measurements of this fibre.instrument, or the job's instrument serial "
                   "number or test site")
        ->type_name("NAME");
    asOutput(cmd.add_option("--html", o.html,
                            "write a page with the statistics and a run chart per quantity to "
                            "PATH"))
        ->type_name("PATH");
    cmd.footer(exitStatusHelp("query"));
}

} // namespace tool
