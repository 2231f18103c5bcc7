/*
 * Declares the route subcommand's options and ties each to a field of RouteOptions, so that
 * parsing the command line fills the structure. Nothing is analysed here. The options keep
 * references to those fields, so the structure must outlive the parsing. Options shared with other
 * subcommands come from common helpers, which keeps their wording and checks alike.
 */
#include "cli/route_command.h"

#include "cli/archive_command.h"
#include "cli/help_sections.h"
#include "cli/number_options.h"
#include "cli/selection_options.h"
#include "run/option_rules.h"

#include <cmath>

namespace tool {

void addRouteOptions(CLI::App &cmd, RouteOptions &r, const CLI::Validator &svgName) {
    RunOptions &o = r.run;
    // Spans are analysed as dispersion measurements, whatever the options say.
    o.command = Command::Dispersion;
    CLI::Option *files =
        cmd.add_option("files", o.files, "the spans' measurement files, in the route's order")
            ->type_name("SPAN");
    // The exclusion works both ways: spans on the command line together with a route file are a
    // parse error, so one source alone sets the order.
    cmd.add_option("--route-file", r.routeFile,
                   "read the spans, in order, and any length that differs from a file's from "
                   "PATH (schemas/route-file.schema.json) instead of the command line")
        ->type_name("ROUTE.json")
        ->excludes(files);
    addAprox(cmd, o.aprox, "approximation for every span", "each file's; they must agree");
    addNumberList(cmd, "--at", o.at, 0, kLevelWavelengthRange,
                  "level wavelengths (nm) for every span; a list, comma-separated or repeated "
                  "(default: the first span's)",
                  false, true)
        ->type_name("NM,NM,...");
    // For example c=1700,1550=1900 gives two budgets, one over the C band and one at the 1550 nm
    // level. budgetKeyProblem judges the part before "=", kPositive the number after it.
    addKeyedNumberList(cmd, "--max-total", r.budgets, kPositive, budgetKeyProblem,
                       "a budget on the route's |total dispersion|, ps/nm: c=... over the C band, "
                       "l=... over the L band, 1550=... at a level; a list, comma-separated or "
                       "repeated; a total beyond one gives exit status 3")
        ->type_name("WHERE=PS/NM");
    addDecisionRule(cmd, o.rules);
    addArchiveOption(cmd, o);
    asOutput(cmd.add_flag("--json", o.json, "one JSON document (schemas/route.schema.json)"));
    asOutput(cmd.add_option("-o,--output", o.output,
                            "write the route's report to PATH instead of stdout"))
        ->type_name("PATH");
    asOutput(
        cmd.add_option("--csv", o.csv, "write the levels and the bands' extremes to PATH as CSV"))
        ->type_name("PATH");
    // The name is checked while parsing, so a wrong ending is refused before any span is read.
    asOutput(cmd.add_option("--plot", o.plot,
                            "draw the accumulated total dispersion from 1250 to 1650 nm into "
                            "PATH, an SVG file"))
        ->type_name("PATH.svg")
        ->check(svgName);
    cmd.footer(exitStatusHelp("route"));
}

} // namespace tool
