// libFuzzer harness of the command line: arbitrary argument lists parsed by the analyzer's
// own parser (cli/, through parseCommandLine: the named command's options built as the program
// builds them, nothing run, read or written). The commands and each command's option names
// are asked of the parser itself, so a command added to the program is reached without a
// change here. An input is one byte choosing the command (its index among the parser's, or
// past them none: the first argument is then the input's own), then the arguments, each
// ended by a NUL; an argument that begins with the byte 0x01 is the option whose index the
// next byte gives (among the command's names, "--" and "-" forms), followed by the rest of
// the argument (0x01 0x05 "=1550" may read "--at=1550"). Beyond crashes and sanitizer
// reports it fails on an exception that escapes the parser, an exit status other than 0 or
// 2, a refusal without a message or whose message names nothing of the line (no argument,
// option or command of it), and on an accepted line whose options break a rule the parser
// promises: a number out of its range or a level given twice, an unknown approximation,
// graph, axis, category, page selection or sheet, a tolerance or budget key that is none,
// a plot not named .svg.
#include "input_parts.h"
#include "output_checks.h"

#include "analysis/categories.h"
#include "cli/parsed_command.h"
#include "model/dates.h"
#include "model/limits.h"
#include "model/names.h"
#include "run/option_rules.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tool;

constexpr size_t kMostArguments = 24;

struct Names {
    std::vector<std::string> commands;
    std::map<std::string, std::vector<std::string>> options; // by command
};

// The parser's own names: its commands, then each command's options (as `COMMAND --help`
// builds them).
const Names &parserNames() {
    static const Names names = [] {
        Names n;
        ParsedCommand top;
        parseCommandLine({"dar4410"}, top);
        n.commands = top.commands;
        for (const std::string &command : n.commands) {
            ParsedCommand help;
            parseCommandLine({"dar4410", command, "--help"}, help);
            n.options[command] = help.optionNames;
        }
        return n;
    }();
    return names;
}

bool member(const std::string &value, const std::vector<std::string> &keys) {
    return std::find(keys.begin(), keys.end(), value) != keys.end();
}

void require(bool holds, const char *what) {
    if (!holds) fuzzcheck::fail("an accepted command line", what);
}

bool svgName(const std::string &path) {
    std::string lower = path;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path == "-" || (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".svg") == 0 &&
                           lower.back() != '/');
}

// The rules of the options every command that reads measurements shares.
void checkRun(const RunOptions &o) {
    require(o.jobs >= kMinJobs && o.jobs <= kMaxJobs, "--jobs out of range");
    require(o.scale == 0.0 || inRange(o.scale, kScaleRange), "--scale out of range");
    require(levelWavelengthsProblem(o.at).empty(), "--at out of range or a level twice");
    require(o.aprox.empty() || member(o.aprox, aproxKeys()), "an unknown approximation");
    require(o.graph.empty() || member(o.graph, graphKeys()), "an unknown graph");
    require(o.axis.empty() || member(o.axis, axisKeys()), "an unknown axis");
    for (const std::string &key : o.checks)
        require(key == kCheckAuto || key == kCheckList || findCategory(o.builtIn, key) != nullptr,
                "--check names no category");
    require(o.checks.size() <= 1 ||
                (!member(kCheckAuto, o.checks) && !member(kCheckList, o.checks)),
            "--check auto or list not alone");
    require(inRange(o.rules.delayUncertaintyPs, kDelayUncertaintyRange),
            "--delay-uncertainty out of range");
    require(o.rules.maxRmsPsPerKm == 0.0 || inRange(o.rules.maxRmsPsPerKm, kMaxRmsRange),
            "--max-rms out of range");
    require(o.pages == "all" || o.pages == "failing" || o.pages == "none", "an unknown --pages");
    require(o.paper == "a4" || o.paper == "letter", "an unknown --paper");
    require(o.plot.empty() || svgName(o.plot), "a --plot not named .svg");
    require(o.limits.empty() || o.checks.empty(), "--limits beside --check");
}

// A calendar day as the archive's filters take it.
bool day(const std::string &text) {
    IsoDate d;
    return text.empty() || (text.size() == 10 && parseIsoDate(text, d));
}

// The rules of history's and query's options.
void checkArchiveRead(const ArchiveReadOptions &a) {
    require(!a.archive.empty(), "no --archive");
    require(day(a.filter.fromDay) && day(a.filter.toDay), "a --from or --to that is no day");
    bool known = a.filter.verdict.empty();
    for (Verdict v : {Verdict::Pass, Verdict::Fail, Verdict::Undecided, Verdict::ModelDependent,
                      Verdict::NotEvaluated, Verdict::NotChecked})
        known = known || a.filter.verdict == verdictKey(v);
    require(known, "an unknown --verdict");
    require(inRange(a.rules.delayUncertaintyPs, kDelayUncertaintyRange),
            "history's --delay-uncertainty out of range");
}

void checkAccepted(const ParsedCommand &p) {
    // --help and --version stop the parser before any option is held to its rules.
    if (p.command.empty() || !p.help.empty()) return;
    if (p.command == "history" || p.command == "query")
        checkArchiveRead(p.archiveRead);
    else if (p.command != "simulate")
        checkRun(p.run);
    for (const KeyedNumber &k : p.compare.tolerances)
        require(toleranceKeyProblem(k.key).empty() && inRange(k.value, kPositive),
                "a --tolerance that is none");
    for (const KeyedNumber &k : p.route.budgets)
        require(budgetKeyProblem(k.key).empty() && inRange(k.value, kPositive),
                "a --max-total that is none");
}

// A refusal names something of the line: an argument, an option's name as given (before
// any '='), or one of the command's option names, or the command.
void checkRefusal(const ParsedCommand &p, const std::vector<std::string> &args) {
    if (p.refusal.empty()) fuzzcheck::fail("a refusal", "without a message");
    if (args.size() < 2) return;
    const auto names = [&p](const std::string &text) {
        return !text.empty() && p.refusal.find(text) != std::string::npos;
    };
    // An argument as given or as a message shows it (escaped), a short option's attached
    // value ("-jVALUE") on its own.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &a = args[i];
        const std::string value = a.size() > 2 && a[0] == '-' && a[1] != '-' ? a.substr(2) : "";
        if (names(a) || names(printable(a)) || names(a.substr(0, a.find('='))) ||
            names(printable(value)) || (a.empty() && names("\"\"")))
            return;
    }
    for (const std::string &option : p.optionNames)
        if (names(option)) return;
    for (const std::string &command : p.commands)
        if (names(command)) return;
    fuzzcheck::fail("a refusal", "its message names nothing of the line: " + printable(p.refusal));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const Names &names = parserNames();
    std::vector<std::string> args{"dar4410"};
    const std::vector<std::string> *options = nullptr;
    if (data[0] < names.commands.size()) {
        args.push_back(names.commands[data[0]]);
        options = &names.options.at(args.back());
    }
    if (size > 1)
        for (std::string arg : inputParts(data + 1, size - 1, kMostArguments)) {
            if (arg.size() >= 2 && arg[0] == '\x01' && options != nullptr && !options->empty())
                arg = (*options)[static_cast<unsigned char>(arg[1]) % options->size()] +
                      arg.substr(2);
            args.push_back(arg);
        }
    ParsedCommand parsed;
    try {
        parseCommandLine(args, parsed);
    } catch (const std::exception &e) {
        fuzzcheck::fail("an exception escaped the parser", e.what());
    }
    if (parsed.status == kExitOk)
        checkAccepted(parsed);
    else if (parsed.status == kExitBadInput)
        checkRefusal(parsed, args);
    else
        fuzzcheck::fail("the parser", "exit status " + std::to_string(parsed.status));
    return 0;
}
