#include "cli/compare_run.h"

#include "analysis/compare.h"
#include "analysis/names.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "writers/compare/compare_writers.h"
#include "writers/printable.h"
#include "writers/text_format.h"

#include <cmath>
#include <cstdio>

namespace tool {

namespace {

// lambda0, s0, d (every level) or d followed by a level wavelength in nm (d1550).
std::string toleranceKeyProblem(const std::string &key) {
    if (key == "lambda0" || key == "s0" || key == "d") return "";
    double nm = 0.0;
    if (key.size() > 1 && key[0] == 'd' && parseDecimal(key.substr(1), nm) && std::isfinite(nm) &&
        nm > 0.0 && key.find(' ') == std::string::npos)
        return "";
    return "unknown quantity \"" + key +
           "\"; expected lambda0 (nm), s0 (ps/(nm^2 km)), d (ps/(nm km), at every level) or d "
           "followed by a level wavelength (d1550)";
}

// The tolerances by quantity; false with `error` when a level is named twice.
bool tolerancesOf(const std::vector<KeyedNumber> &given, Tolerances &t, std::string &error) {
    for (const KeyedNumber &k : given) {
        if (k.key == "lambda0") {
            t.hasLambda0 = true;
            t.lambda0 = k.value;
        } else if (k.key == "s0") {
            t.hasS0 = true;
            t.s0 = k.value;
        } else if (k.key == "d") {
            t.hasDispersion = true;
            t.dispersion = k.value;
        } else {
            double nm = 0.0;
            parseDecimal(k.key.substr(1), nm);
            for (const auto &at : t.dispersionAt)
                if (at.first == nm) {
                    error = "--tolerance: " + k.key + " names the level " + format("%g", nm) +
                            " nm a second time";
                    return false;
                }
            t.dispersionAt.push_back({nm, k.value});
        }
    }
    return true;
}

// One measurement analysed as cd analyses it; false after its message on stderr, with the
// exit status it calls for.
bool analyse(const std::string &path, const RunOptions &o, FileReport &report, int &status) {
    std::string text, error;
    if (!readInput(path, text, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        status = kExitBadInput;
        return false;
    }
    report = analyzeText(path, text, o);
    if (report.status == Status::Ok) return true;
    std::fprintf(stderr, "dar4410: %s: %s\n", printable(report.path).c_str(), report.error.c_str());
    status = exitCode(report.status);
    return false;
}

} // namespace

CLI::App *addCompare(CLI::App &app, CompareOptions &c) {
    RunOptions &o = c.run;
    o.command = Command::Dispersion;
    CLI::App *cmd = app.add_subcommand(
        "compare", "a fibre against its earlier measurement: the change of lambda0, S0 and D at "
                   "each level against the two measurements' marker resolution");
    cmd->add_option("files", o.files, "the earlier and the later measurement file")
        ->type_name("EARLIER LATER")
        ->expected(2)
        ->required();
    cmd->add_option("--aprox,--approximation", o.aprox,
                    "approximation for both: " + oneOf(aproxKeys()) +
                        " (default: each file's; the two must agree)")
        ->check(CLI::IsMember(aproxKeys()));
    addNumberList(*cmd, "--at", o.at, 0, {0.0, HUGE_VAL, true},
                  "level wavelengths (nm) for both; a list, comma-separated or repeated "
                  "(default: each file's)",
                  false, true)
        ->type_name("NM,NM,...");
    addKeyedNumberList(*cmd, "--tolerance", c.tolerances, {0.0, HUGE_VAL, true},
                       toleranceKeyProblem,
                       "the largest change allowed: lambda0=NM, s0=PS/(NM2 KM), d=PS/(NM KM) at "
                       "every level, d1550=... at one; a list, comma-separated or repeated; a "
                       "change beyond one gives exit status 3")
        ->type_name("KEY=NUMBER,...");
    cmd->add_flag("--json", o.json, "one JSON document (schemas/compare.schema.json)");
    cmd->add_option("-o,--output", o.output, "write the comparison to PATH instead of stdout")
        ->type_name("PATH");
    cmd->add_option("--csv", o.csv, "write one CSV row per quantity to PATH")->type_name("PATH");
    return cmd;
}

int runCompare(const CompareOptions &c) {
    const RunOptions &o = c.run;
    std::vector<OutputFile> outputs{
        {o.output.empty() ? kStandardStream : o.output, "", "the comparison"}};
    if (!o.csv.empty()) outputs.push_back({o.csv, "", "the comparison CSV"});
    if (!checkBeforeReading(o, outputs)) return kExitBadInput;
    Tolerances tolerances;
    std::string error;
    if (!tolerancesOf(c.tolerances, tolerances, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    CompareReport report;
    int status = kExitOk;
    if (!analyse(o.files[0], o, report.earlier, status) ||
        !analyse(o.files[1], o, report.later, status))
        return status;
    const FibreInfo &e = report.earlier.fibre, &l = report.later.fibre;
    // Two measurements of one fibre: where both name it, by one identifier.
    if (!e.identifier.empty() && !l.identifier.empty() && e.identifier != l.identifier)
        error = "the earlier measurement is of fibre " + e.identifier + ", the later of " +
                l.identifier + "; compare takes two measurements of one fibre";
    if (error.empty())
        error = comparisonProblem(report.earlier.dispersion, report.later.dispersion);
    for (const auto &at : tolerances.dispersionAt)
        if (error.empty() &&
            !sharedLevel(report.earlier.dispersion, report.later.dispersion, at.first))
            error = "--tolerance: " + format("%g", at.first) +
                    " nm is not a level of both measurements (choose the levels with --at)";
    if (!error.empty()) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    report.comparison =
        compareResults(report.earlier.dispersion, report.later.dispersion, tolerances);
    std::vector<OutputFile> written{
        {outputs[0].path, o.json ? compareJson(report) : compareText(report), outputs[0].label}};
    if (!o.csv.empty()) written.push_back({o.csv, compareCsv(report), outputs[1].label});
    if (!writeOutputs(written, o.files, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    const Comparison &result = report.comparison;
    if (!result.toleranced) return kExitOk;
    if (result.verdict == Verdict::Fail) {
        std::fprintf(stderr, "dar4410: a change exceeds its tolerance\n");
        return kExitCheckFailed;
    }
    if (result.verdict == Verdict::Marginal) {
        std::fprintf(stderr, "dar4410: a tolerance lies within the combined marker-resolution +- "
                             "of its change\n");
        return kExitNotEvaluated;
    }
    return kExitOk;
}

} // namespace tool
