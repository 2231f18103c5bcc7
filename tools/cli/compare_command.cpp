#include "cli/compare_command.h"

#include "cli/archive_command.h"
#include "cli/help_sections.h"
#include "cli/number_options.h"
#include "cli/selection_options.h"
#include "model/units.h"
#include "run/option_rules.h"

#include <cmath>

namespace tool {

void addCompareOptions(CLI::App &cmd, CompareOptions &c) {
    RunOptions &o = c.run;
    o.command = Command::Dispersion;
    o.levelSpread = true;
    cmd.add_option("files", o.files, "the earlier and the later measurement file")
        ->type_name("EARLIER LATER");
    cmd.add_option("--earlier-from", c.earlierFrom,
                   "the batch form: the earlier measurements, listed in PATH one a line (- for "
                   "stdin), each paired with the later one of its fibre.identifier")
        ->type_name("PATH");
    cmd.add_option("--later-from", c.laterFrom, "the batch form: the later measurements' list")
        ->type_name("PATH");
    addAprox(cmd, o.aprox, "approximation for both", "each file's; the two must agree");
    addNumberList(cmd, "--at", o.at, 0, kLevelWavelengthRange,
                  "level wavelengths (nm) for both; a list, comma-separated or repeated "
                  "(default: each file's)",
                  false, true)
        ->type_name("NM,NM,...");
    addKeyedNumberList(
        cmd, "--tolerance", c.tolerances, kPositive, toleranceKeyProblem,
        "the largest change allowed: lambda0=nm, s0=ps/(nm\xC2\xB2 km), d=ps/(nm km) at "
        "every level, d1550=... at one; a list, comma-separated or repeated; a "
        "change beyond one gives exit status 3")
        ->type_name("KEY=NUMBER,...");
    // Up to the widest difference two temperatures of measurement files can have.
    addNumber(cmd, "--max-temperature-difference", c.maxTemperatureDifferenceC,
              {0.0, kMaxTemperatureC - kMinTemperatureC},
              "warn where the two files' fibre.temperatureC lie more than this many degrees "
              "Celsius apart")
        ->type_name("C");
    addDecisionRule(cmd, o.rules);
    addArchiveOption(cmd, o);
    asOutput(cmd.add_flag("--json", o.json, "one JSON document (schemas/compare.schema.json)"));
    asOutput(
        cmd.add_option("-o,--output", o.output, "write the comparison to PATH instead of stdout"))
        ->type_name("PATH");
    asOutput(cmd.add_option("--csv", o.csv, "write one CSV row per quantity to PATH"))
        ->type_name("PATH");
    asOutput(cmd.add_option("--html", c.html,
                            "write the comparison to PATH as a page in the report's style (the "
                            "batch form: every pair, their changes summarised first)"))
        ->type_name("PATH");
    cmd.footer(exitStatusHelp("compare"));
}

} // namespace tool
