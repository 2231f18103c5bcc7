// dar4410: the command-line analyzer. It plays the instrument application's part:
// loads a measurement file into the stand-in data library, calls the analysis library's
// exports in the application's order and reports what they return.
//
//   dar4410 cd FILE...        chromatic dispersion
//   dar4410 sa FILE...        spectral attenuation
//   dar4410 simulate [...]    a measurement file from a fibre model
//   dar4410 report FILE...    one HTML page: summary, then every fibre's results and graphs
#include "analysis/categories.h"
#include "cli/archive_command.h"
#include "cli/command_line.h"
#include "cli/compare_command.h"
#include "cli/help_sections.h"
#include "cli/number_options.h"
#include "cli/parsed_command.h"
#include "cli/route_command.h"
#include "cli/selection_options.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "model/category_names.h"
#include "model/dates.h"
#include "model/names.h"
#include "model/units.h"
#include "model/version.h"
#include "reading/builtin_categories.h"
#include "reading/job_file.h"
#include "reading/limits_file.h"
#include "run/archive_run.h"
#include "run/batch.h"
#include "run/option_rules.h"
#include "run/report_run.h"
#include "run/run.h"
#include "simulate/simulate.h"
#include "text/printable.h"
#include "writers/category_list.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tool;

// The last component of a path.
std::string baseName(const std::string &name) {
#ifdef _WIN32
    const size_t slash = name.find_last_of("/\\");
#else
    const size_t slash = name.find_last_of('/');
#endif
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// `text` in lower case (ASCII letters only).
std::string lowered(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The plot is SVG, the report HTML and its printed form PDF, and nothing else: a name such as
// graph.png or an -o report.pdf would be a lie ("-" is stdout). The suffix in any case (graph.SVG
// is an SVG file to every program that opens it), after a name: ".svg" alone names no plot.
CLI::Validator suffixRule(const std::string &what, const std::vector<std::string> &suffixes,
                          const std::string &shown) {
    return CLI::Validator(
        [what, suffixes, shown](std::string &text) -> std::string {
            if (text == "-") return "";
            const std::string base = lowered(baseName(text));
            for (const std::string &suffix : suffixes) {
                if (base == suffix)
                    return what + ": expected a name before " + suffix + ", got " + text;
                if (base.size() > suffix.size() &&
                    base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return "";
            }
            return what + ": expected a name ending in " + shown + ", got " + text;
        },
        "");
}

const CLI::Validator kSvgName = suffixRule("the plot is SVG", {".svg"}, ".svg");
const CLI::Validator kHtmlName =
    suffixRule("the report is HTML", {".html", ".htm"}, ".html or .htm");
const CLI::Validator kPdfName = suffixRule("the printed report is PDF", {".pdf"}, ".pdf");

void addInputs(CLI::App &cmd, RunOptions &o) {
    cmd.add_option("files", o.files, "measurement files")->type_name("PATH");
    cmd.add_option("--files-from", o.filesFrom,
                   "read more measurement files from PATH, one a line (- for stdin)")
        ->type_name("PATH");
    addInteger(cmd, "-j,--jobs", o.jobs, kMinJobs, kMaxJobs,
               "analyse the files in N processes at once (" + std::to_string(kMinJobs) + " to " +
                   std::to_string(kMaxJobs) + "); the outputs are the same")
        ->type_name("N");
    addArchiveOption(cmd, o);
    cmd.add_option("--job", o.jobPath,
                   "the job the files belong to, a job file (schemas/job.schema.json): customer, "
                   "order, cable, drum, requirements, instrument, operator, site; shown on the "
                   "report's first page, in the JSON and in the CSV files")
        ->type_name("PATH");
    cmd.add_flag("-q,--quiet", o.quiet,
                 "write nothing to the standard output and draw no progress line: the exit "
                 "status tells the result; files named by -o and the others are written, "
                 "errors still shown");
}

void addOutputs(CLI::App &cmd, RunOptions &o) {
    asOutput(cmd.add_flag("--json", o.json, "one JSON document, one object per file"));
    asOutput(cmd.add_option("-o,--output", o.output, "write the report to PATH instead of stdout"))
        ->type_name("PATH");
    asOutput(cmd.add_option("--csv", o.csv,
                            "write the graph array to PATH: position, axis value, value"))
        ->type_name("PATH");
    asOutput(cmd.add_option("--plot", o.plot,
                            "draw the graph into PATH, an SVG file (name ending in .svg)"))
        ->type_name("PATH.svg")
        ->check(kSvgName);
    asOutput(
        cmd.add_option("--summary-csv", o.summaryCsv,
                       "write one CSV row per file to PATH: results, fit quality, check, error"))
        ->type_name("PATH");
}

void addAt(CLI::App &cmd, RunOptions &o, const std::string &what) {
    addNumberList(cmd, "--at", o.at, 0, kLevelWavelengthRange,
                  what + "; a list, comma-separated or repeated (default: the file's levelsAtNm, "
                         "else its four measured wavelengths; each once)",
                  false, true)
        ->type_name("NM,NM,...");
}

// --check NAME[,NAME...], --check auto or --check list; each name as a built-in category's
// key, name or title (g655d, G.655.D, ITU-T G.655.D), kept as its key.
CLI::Option *addCheck(CLI::App &cmd, RunOptions &o) {
    o.builtIn = builtInCategories();
    std::vector<std::string> keys;
    for (const Category &c : o.builtIn)
        keys.push_back(c.key);
    CLI::Option *option = cmd.add_option_function<std::vector<std::string>>(
        "--check",
        [&o](const std::vector<std::string> &given) {
            std::string error;
            if (!checkKeys(optionItems("--check", given), o.builtIn, true, o.checks, error))
                throw CLI::ValidationError("--check", error);
        },
        "hold the results against built-in categories (limits/itu-t.json): " + oneOf(keys) +
            " (or their names, e.g. G.655.D, in any case), several comma-separated or "
            "repeated; auto: each file's own fibre.category; list: print the categories with "
            "their limits and exit (default: none)");
    option->expected(1)->allow_extra_args(false)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
    return option->type_name("NAME,...|auto|list");
}

// --limits FILE and --limits-category NAME, either excluding --check.
void addLimits(CLI::App &cmd, RunOptions &o, CLI::Option *check) {
    CLI::Option *limits = cmd.add_option("--limits", o.limits,
                                         "hold the results against the limits of a limits file "
                                         "(schemas/limits.schema.json) instead of --check")
                              ->type_name("PATH")
                              ->excludes(check);
    cmd.add_option("--limits-category", o.limitsCategory,
                   "the category of --limits' file to use, when it has several (by name, "
                   "without regard to case)")
        ->type_name("NAME")
        ->needs(limits)
        ->excludes(check);
}

void addScale(CLI::App &cmd, double &scale) {
    addNumber(cmd, "--scale", scale, kScaleRange,
              "horizontal scale per division, nm or THz (default: the file's, else 50 nm or 10 "
              "THz)",
              false);
}

// The file's `fibre` object; written when any of these is given. Options of their own names,
// help and checks (a date, a temperature), so not made from fibreTextFields().
void addFibre(CLI::App &sim, FibreInfo &f) {
    sim.add_option("--fibre-id", f.identifier, "fibre identifier")->type_name("TEXT");
    sim.add_option("--cable", f.cable, "cable the fibre lies in")->type_name("TEXT");
    sim.add_option("--operator", f.operatorName, "who measured")->type_name("TEXT");
    sim.add_option("--date", f.date, "when, ISO 8601 (2026-03-14 or 2026-03-14T09:30:00Z)")
        ->type_name("DATE")
        ->check(CLI::Validator(
            [](std::string &text) -> std::string {
                return isIsoDate(text) ? "" : "expected an ISO 8601 date, got " + text;
            },
            ""));
    sim.add_option("--instrument", f.instrument, "the instrument")->type_name("TEXT");
    addNumber(sim, "--temperature", f.temperatureC, {kMinTemperatureC, kMaxTemperatureC},
              "fibre temperature, degrees Celsius", false)
        ->type_name("CELSIUS")
        ->each([&f](const std::string &) { f.hasTemperature = true; });
    sim.add_option("--notes", f.notes, "free text")->type_name("TEXT");
    sim.add_option("--category", f.category, "the fibre's category, e.g. G.655.D")
        ->type_name("TEXT");
}

void addSimulateOptions(CLI::App &sim, SimulateOptions &s, std::string &output) {
    sim.add_option("--measure", s.measure, "sections to write: cd, sa or both")
        ->check(CLI::IsMember({"cd", "sa", "both"}))
        ->capture_default_str();
    sim.add_option("--description", s.description, "the file's description")->type_name("TEXT");
    const NumberRange positive = kPositive;
    addNumber(sim, "--lambda0", s.lambda0Nm, positive, "zero-dispersion wavelength, nm");
    addNumber(sim, "--slope", s.slope, positive, "dispersion slope at lambda0, ps/(nm\xC2\xB2 km)");
    addNumber(sim, "--length", s.lengthKm, {kMinLengthKm, kMaxLengthKm}, "fibre length, km");
    addNumber(sim, "--group-index", s.groupIndex, {1.0, 3.0},
              "group index at the reference wavelength")
        ->type_name("N");
    addNumberList(sim, "--wavelengths", s.wavelengthsNm, 4, {0.0, 2147483.0, true},
                  "the four measurement wavelengths, nm; a list of four")
        ->type_name("NM,NM,NM,NM");
    addIntegerList(sim, "--takes-part", s.takesPart, 4, 0, 1,
                   "which wavelengths take part, 1 or 0; a list of four")
        ->type_name("F,F,F,F");
    addInteger(sim, "--reference", s.reference, 0, 3, "reference wavelength number, 0 to 3");
    addInteger(sim, "--marker-step", s.markerStep, 1, 1000000,
               "marker resolution in steps of 50.0346 ps of group delay");
    sim.add_option("--aprox,--approximation", s.aprox, "approximation written into the file")
        ->check(CLI::IsMember(aproxKeys()))
        ->capture_default_str();
    sim.add_option("--graph", s.graph, "graph written into the file")
        ->check(CLI::IsMember(graphKeys()))
        ->capture_default_str();
    sim.add_option("--axis", s.axis, "axis written into the file")
        ->check(CLI::IsMember(axisKeys()))
        ->capture_default_str();
    addNumber(sim, "--scale", s.scale, positive,
              "scale written into the file, per division (default: none written)", false);
    addNumberList(sim, "--sa-wavelengths", s.saWavelengthsNm, 4, {0.0, 100000.0, true},
                  "the four attenuation wavelengths, nm; a list of four")
        ->type_name("NM,NM,NM,NM");
    addInteger(sim, "--sa-from", s.saFromNm, 1, 100000, "first output wavelength, nm");
    addInteger(sim, "--sa-to", s.saToNm, 1, 100000, "last output wavelength, nm");
    addInteger(sim, "--sa-step", s.saStepNm, 1, 100000, "output wavelength step, nm");
    addFibre(sim, s.fibre);
    asOutput(sim.add_option("-o,--output", output, "write the file to PATH instead of stdout"))
        ->type_name("PATH");
    sim.footer(exitStatusHelp("simulate"));
}

// The report draws every graph, so it takes the selections that change the results and
// the axis, not --graph.
void addReportOptions(CLI::App &cmd, RunOptions &o) {
    addInputs(cmd, o);
    addAprox(cmd, o.aprox, "approximation",
             "the file's, else sellmeier3; the report shows all three");
    addAxis(cmd, o.axis, "horizontal axis of the graphs");
    addScale(cmd, o.scale);
    addAt(cmd, o, "wavelengths (nm) for levels and total dispersion, e.g. 1310,1550");
    addLimits(cmd, o, addCheck(cmd, o));
    addDecisionRule(cmd, o.rules);
    addMaxRms(cmd, o.rules);
    asOutput(cmd.add_option(
                 "-o,--output", o.output,
                 "write the report to PATH (a name ending in .html or .htm) instead of stdout"))
        ->type_name("PATH.html")
        ->check(kHtmlName);
    asOutput(
        cmd.add_option("--pages", o.pages,
                       "which fibres get a section of their own after the summary: all, failing "
                       "(not analyzed, failing the check or without a clear verdict) or none; the "
                       "summary is always whole (default: all)"))
        ->check(CLI::IsMember({"all", "failing", "none"}));
    CLI::Option *pdf =
        asOutput(cmd.add_option("--pdf", o.pdf,
                                "also print the report to PATH, a PDF file (name ending in .pdf), "
                                "through headless Chromium (Debian's package chromium, or the "
                                "program DAR4410_CHROMIUM names); without -o the page itself is "
                                "not written"))
            ->type_name("PATH.pdf")
            ->check(kPdfName);
    asOutput(cmd.add_option("--paper", o.paper,
                            "the PDF's sheet: a4 or letter, in any case (default: a4)"))
        ->transform(CLI::IsMember({"a4", "letter"}, CLI::ignore_case))
        ->needs(pdf);
    cmd.footer(exitStatusHelp("report"));
}

void addDispersionOptions(CLI::App &cdCmd, RunOptions &cd) {
    cd.command = Command::Dispersion;
    addInputs(cdCmd, cd);
    addAprox(cdCmd, cd.aprox, "approximation", "the file's, else sellmeier3");
    cdCmd
        .add_option("--graph", cd.graph,
                    "graph: " + oneOf(graphKeys()) + " (default: the file's, else delay)")
        ->check(CLI::IsMember(graphKeys()));
    addAxis(cdCmd, cd.axis, "horizontal axis");
    addScale(cdCmd, cd.scale);
    addAt(cdCmd, cd, "wavelengths (nm) for levels and total dispersion, e.g. 1310,1550");
    addLimits(cdCmd, cd, addCheck(cdCmd, cd));
    addDecisionRule(cdCmd, cd.rules);
    addMaxRms(cdCmd, cd.rules);
    addOutputs(cdCmd, cd);
    asOutput(cdCmd.add_option("--stats-csv", cd.statsCsv,
                              "write the statistics by cable (fibre.cable) to PATH: count, "
                              "minimum, mean, maximum, standard deviation and verdicts"))
        ->type_name("PATH");
    cdCmd.footer(exitStatusHelp("cd"));
}

void addAttenuationOptions(CLI::App &saCmd, RunOptions &sa) {
    sa.command = Command::Attenuation;
    addInputs(saCmd, sa);
    addAt(saCmd, sa, "wavelengths (nm) for attenuation levels, e.g. 1310,1550");
    addOutputs(saCmd, sa);
    saCmd.footer(exitStatusHelp("sa"));
}

int runSimulate(const SimulateOptions &s, const std::string &output) {
    const int outputs = s.saToNm >= s.saFromNm ? (s.saToNm - s.saFromNm) / s.saStepNm + 1 : 0;
    if (s.measure != "cd" && (outputs < 1 || outputs > 100)) {
        std::fprintf(stderr,
                     "dar4410: simulate: --sa-from, --sa-to and --sa-step give %d output "
                     "wavelengths; the attenuation record holds 1 to 100\n",
                     outputs);
        return kExitBadInput;
    }
    std::string error;
    const std::string text = simulateMeasurement(s, error);
    if (text.empty()) {
        std::fprintf(stderr, "dar4410: simulate: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    if (!writeOutputs({{output.empty() ? kStandardStream : output, text, "the measurement file"}},
                      {}, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    return kExitOk;
}

// Set when the program runs as a worker of a batch (kWorkerArgument first).
bool gWorker = false;

// Reads --limits' file into the options (a worker reads it again, as its command line names
// it). False after a message on stderr.
bool readLimitsOption(RunOptions &o) {
    if (o.limits.empty()) {
        if (!o.limitsCategory.empty()) {
            std::fprintf(stderr, "dar4410: --limits-category names a category of --limits' "
                                 "file; give --limits FILE\n");
            return false;
        }
        return true;
    }
    if (o.limits == kStandardStream) {
        std::fprintf(stderr, "dar4410: --limits reads a file, not the standard input (\"-\")\n");
        return false;
    }
    std::string text, error;
    if (!readInput(o.limits, text, error, InputKind::Limits) ||
        !parseLimits(o.limits, text, o.limitsCategory, o.limitsFile, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return false;
    }
    return true;
}

// --check list: every built-in category with its source and limits, on stdout.
int printCategories(const RunOptions &o) {
    if (!o.files.empty() || !o.filesFrom.empty()) {
        std::fprintf(stderr, "dar4410: --check list prints the built-in categories and reads no "
                             "measurement file\n");
        return kExitBadInput;
    }
    std::fputs(categoryListText(o.builtIn).c_str(), stdout);
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        std::fprintf(stderr, "dar4410: cannot write to the standard output\n");
        return kExitBadInput;
    }
    return kExitOk;
}

// Reads --job's file into the options. False after a message on stderr.
bool readJobOption(RunOptions &o) {
    if (o.jobPath.empty()) return true;
    if (o.jobPath == kStandardStream) {
        std::fprintf(stderr, "dar4410: --job reads a file, not the standard input (\"-\")\n");
        return false;
    }
    std::string text, error;
    if (!readInput(o.jobPath, text, error, InputKind::Job) ||
        !parseJob(o.jobPath, text, o.job, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return false;
    }
    return true;
}

// The run of the files named on the command line, then those of --files-from (which the
// run reads). A worker takes its files from its requests instead.
int analyze(RunOptions &o, int (*run)(const RunOptions &)) {
    // A worker takes the limits as the run read them, never from the file.
    if (gWorker)
        return runBatchWorker(run == runReport ? BatchKind::Report : BatchKind::Analysis, o);
    if (o.checks.size() == 1 && o.checks[0] == kCheckList) return printCategories(o);
    if (!readLimitsOption(o) || !readJobOption(o)) return kExitBadInput;
    return run(o);
}

// A message of several lines on stderr, the first after the program's name, each line
// through printable (the message quotes arguments).
void printErrorLines(const std::string &message) {
    std::istringstream lines(message);
    bool first = true;
    for (std::string line; std::getline(lines, line); first = false)
        std::fprintf(stderr, "%s%s\n", first ? "dar4410: " : "", printable(line).c_str());
}

// The parser's message as the analyzer's others read: an unexpected option names the one
// meant when one is near, and the help it points to is the command's own.
std::string parseErrorMessage(const CLI::App &app, const CLI::ParseError &e,
                              const std::string &message) {
    const CLI::App *command = nullptr;
    for (const CLI::App *sub : app.get_subcommands())
        command = sub;
    std::string text = message;
    const std::string runWith = "Run with --help for more information.";
    const size_t at = text.find(runWith);
    if (at != std::string::npos) text.erase(at);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // A flag given a value ("--json=0"): the parser names the flag without its dashes.
    const std::string override = " was given a disallowed flag override";
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&e) != nullptr &&
        text.size() > override.size() &&
        text.compare(text.size() - override.size(), override.size(), override) == 0) {
        const std::string name = text.substr(0, text.size() - override.size());
        text = (name.size() == 1 ? "-" : "--") + name + " takes no value";
    }
    // Before a command, an argument the program does not know: the parser's message would
    // say only that a command is required, as if the argument had not been given.
    const bool unknownFirst = command == nullptr &&
                              dynamic_cast<const CLI::RequiredError *>(&e) != nullptr &&
                              !app.remaining().empty();
    if (unknownFirst) text = "The following argument was not expected: " + app.remaining().front();
    if (unknownFirst ||
        (command != nullptr && dynamic_cast<const CLI::ExtrasError *>(&e) != nullptr)) {
        const CLI::App &scope = command != nullptr ? *command : app;
        std::vector<std::string> names;
        for (const CLI::Option *option : scope.get_options())
            for (const std::string &name : option->get_lnames())
                names.push_back("--" + name);
        for (const std::string &extra : scope.remaining()) {
            if (extra.size() < 3 || extra.compare(0, 2, "--") != 0) continue;
            const std::string near = closestName(extra.substr(0, extra.find('=')), names);
            if (!near.empty()) text += "; did you mean " + near + "?";
            break;
        }
    }
    // An empty argument (an unset variable's "$NAME") would be shown as nothing at all.
    const std::vector<std::string> extras = app.remaining(true);
    if (std::find(extras.begin(), extras.end(), "") != extras.end())
        text += " (one is empty: \"\")";
    const std::string help =
        command != nullptr ? "dar4410 " + command->get_name() + " --help" : "dar4410 --help";
    return text + "\n'" + help + "' tells more.";
}

} // namespace

// The command line parsed and its command run, or with `parseOnly` parsed into it and
// nothing run.
static int runCommandLine(int argc, char **argv, ParsedCommand *parseOnly = nullptr) {
    // Named, so that the usage line shows the program's name and not the path it was run by.
    CLI::App app{"dar4410: chromatic dispersion and spectral attenuation of four-wavelength "
                 "fibre measurements, through the DAR4410 analysis library",
                 "dar4410"};
    app.require_subcommand(1);
    // The same options on every platform: on Windows, /PATH is a file (on the current drive),
    // not an option. Set before the subcommands, which copy it.
    app.allow_windows_style_options(false);
    // A flag takes no value: "--json=0" would otherwise turn --json off, "--quiet=yes" be
    // taken as --quiet, "--version=0" be lost.
    app.option_defaults()->disable_flag_override();
    app.get_help_ptr()->disable_flag_override();
    app.set_version_flag("--version", std::string("dar4410 ") + analyzerVersion(),
                         "print the analyzer's version and exit");

    // Every command by name and summary, for the help's list and the parser; only the one
    // the line names gets its options below: building every command's options (the built-in
    // categories' limits among them) would be most of the start of a run.
    CLI::App *cdCmd = app.add_subcommand("cd", "chromatic dispersion of measurement files");
    CLI::App *saCmd = app.add_subcommand("sa", "spectral attenuation of measurement files");
    CLI::App *simulateCmd =
        app.add_subcommand("simulate", "write a measurement file from a fibre model");
    CLI::App *reportCmd = app.add_subcommand(
        "report", "one self-contained HTML report of measurement files: summary, results, graphs");
    CLI::App *compareCmd = app.add_subcommand(
        "compare", "a fibre against its earlier measurement: the change of lambda0, S0 and D at "
                   "each level against the two measurements' marker resolution");
    CLI::App *routeCmd = app.add_subcommand(
        "route", "a route of spliced spans: the accumulated total dispersion and slope at each "
                 "level and over the C and L bands, with their marker-resolution +-");
    CLI::App *historyCmd = app.add_subcommand(
        "history", "every archived measurement of one fibre in date order, with the changes "
                   "from the first and the previous one against their combined marker "
                   "resolution");
    CLI::App *queryCmd = app.add_subcommand(
        "query", "the statistics by cable and category over the archived measurements a "
                 "filter selects, and a trend per quantity by measurement date");
    // Set after the commands, which would otherwise take it as their own.
    app.footer(exitStatusHelp(""));

    std::vector<std::string> commands;
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; }))
        commands.push_back(sub->get_name());
    CommandLine line = prepareCommandLine(std::vector<std::string>(argv, argv + argc), commands);
    RunOptions cd, sa, report;
    SimulateOptions simulate;
    std::string simulateOutput;
    CompareOptions compare;
    RouteOptions route;
    ArchiveReadOptions history, query;
    // The parser takes the first argument that is not an option for the command (the
    // program's own options take no values).
    std::string named;
    for (size_t i = 1; i < line.args.size() && named.empty(); ++i)
        if (line.args[i].empty() || line.args[i][0] != '-') named = line.args[i];
    if (named == "cd") addDispersionOptions(*cdCmd, cd);
    if (named == "sa") addAttenuationOptions(*saCmd, sa);
    if (named == "simulate") addSimulateOptions(*simulateCmd, simulate, simulateOutput);
    if (named == "report") addReportOptions(*reportCmd, report);
    if (named == "compare") addCompareOptions(*compareCmd, compare);
    if (named == "route") addRouteOptions(*routeCmd, route, kSvgName);
    if (named == "history") addHistoryOptions(*historyCmd, history);
    if (named == "query") addQueryOptions(*queryCmd, query);
    const auto refuse = [parseOnly](const std::string &message) {
        if (parseOnly != nullptr)
            parseOnly->refusal = message;
        else
            printErrorLines(message);
        return kExitBadInput;
    };
    if (parseOnly != nullptr) {
        parseOnly->commands = commands;
        // The named command's options, or the program's own (--help, --version) without one.
        const CLI::App *scope = &app;
        for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; }))
            if (line.args.size() > 1 && sub->get_name() == line.args[1]) scope = sub;
        for (const CLI::Option *option : scope->get_options()) {
            for (const std::string &name : option->get_lnames())
                parseOnly->optionNames.push_back("--" + name);
            for (const std::string &name : option->get_snames())
                parseOnly->optionNames.push_back("-" + name);
        }
    }
    if (!line.error.empty()) return refuse(line.error);
    // An empty argument names no file: an unset "$LIMITS" must not leave --limits out, nor
    // an unset "$OUT" send -o's output to the standard output.
    const CLI::Validator namesAFile(
        [](std::string &value) {
            return value.empty() ? std::string("an empty argument (\"\") names no file")
                                 : std::string();
        },
        "");
    for (CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; })) {
        // Each command's --help is made with the command, before the defaults reach it.
        sub->get_help_ptr()->disable_flag_override();
        for (CLI::Option *option : sub->get_options()) {
            const std::string type = option->get_type_name();
            // The value names of the options and arguments that name a file or an archive.
            if (type.rfind("PATH", 0) == 0 || type.rfind("ROUTE", 0) == 0 || type == "TARGET" ||
                type == "SPAN" || type == "EARLIER LATER")
                option->check(namesAFile);
        }
    }
    std::vector<char *> pointers;
    for (std::string &arg : line.args)
        pointers.push_back(&arg[0]);
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError &e) {
        std::ostringstream message, help;
        const int code = app.exit(e, parseOnly != nullptr ? help : std::cout, message);
        if (parseOnly != nullptr) parseOnly->help = help.str();
        if (code != 0) refuse(parseErrorMessage(app, e, message.str()));
        if (parseOnly != nullptr) return code == 0 ? kExitOk : kExitBadInput;
        // --help to a full disk or a closed stdout is a failure too.
        std::cout.flush();
        if (!std::cout) {
            std::fprintf(stderr, "dar4410: cannot write to the standard output\n");
            return kExitBadInput;
        }
        return code == 0 ? kExitOk : kExitBadInput;
    }
    // The files after `--`, after those before it.
    RunOptions *run = cdCmd->parsed()        ? &cd
                      : saCmd->parsed()      ? &sa
                      : reportCmd->parsed()  ? &report
                      : compareCmd->parsed() ? &compare.run
                      : routeCmd->parsed()   ? &route.run
                                             : nullptr;
    if (run == nullptr && line.doubleDash)
        return refuse("simulate reads no files: \"--\" has nothing to end");
    if (run != nullptr &&
        std::find(line.files.begin(), line.files.end(), std::string()) != line.files.end())
        return refuse("an empty argument (\"\") after \"--\" names no file");
    if (run != nullptr) run->files.insert(run->files.end(), line.files.begin(), line.files.end());
    if (parseOnly != nullptr) {
        for (const CLI::App *sub : app.get_subcommands())
            parseOnly->command = sub->get_name();
        if (run != nullptr) parseOnly->run = *run;
        if (historyCmd->parsed()) parseOnly->archiveRead = history;
        if (queryCmd->parsed()) parseOnly->archiveRead = query;
        parseOnly->compare = compare;
        parseOnly->route = route;
        parseOnly->simulate = simulate;
        parseOnly->simulateOutput = simulateOutput;
        return kExitOk;
    }
    if (run != nullptr && run->quiet) discardStandardOutput();
    if (cdCmd->parsed()) return analyze(cd, runAnalysis);
    if (saCmd->parsed()) return analyze(sa, runAnalysis);
    if (reportCmd->parsed()) return analyze(report, runReport);
    if (compareCmd->parsed()) return withArchiveStatus(runCompare(compare));
    if (routeCmd->parsed()) return withArchiveStatus(runRoute(route));
    if (historyCmd->parsed()) return runHistory(history);
    if (queryCmd->parsed()) return runQuery(query);
    return runSimulate(simulate, simulateOutput);
}

void tool::parseCommandLine(const std::vector<std::string> &args, ParsedCommand &out) {
    std::vector<std::string> copy = args;
    std::vector<char *> pointers;
    for (std::string &arg : copy)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    out.status = runCommandLine(static_cast<int>(copy.size()), pointers.data(), &out);
}

// The fuzz target links everything above and has a main of its own.
#ifndef DAR_ANALYZER_NO_MAIN
int main(int argc, char **argv) {
    platform::prepareStandardStreams();
    // Nothing escapes as an abort: an exception (memory exhausted, say) ends the run with a
    // message, after the temporaries of the outputs have been removed on the way out.
    try {
        std::vector<std::string> args = platform::arguments(argc, argv);
        if (args.size() > 1 && args[1] == kWorkerArgument) {
            gWorker = true;
            args.erase(args.begin() + 1);
        }
        setWorkerCommandLine(
            std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()));
        std::vector<char *> pointers;
        for (std::string &arg : args)
            pointers.push_back(&arg[0]);
        pointers.push_back(nullptr);
        return runCommandLine(static_cast<int>(args.size()), pointers.data());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dar4410: %s\n", printable(e.what()).c_str());
        return kExitBadInput;
    }
}
#endif
