// The command line parsed and nothing run: what the parser took into the options of the
// command it names, or the message the program refuses the line with. The analyzer's
// command-line fuzz target reads it; the program runs the command instead.
#ifndef DAR_TOOLS_PARSED_COMMAND_H
#define DAR_TOOLS_PARSED_COMMAND_H

#include "model/run_options.h"
#include "run/archive_read_run.h"
#include "run/compare_run.h"
#include "run/route_run.h"
#include "simulate/simulate.h"

#include <string>
#include <vector>

namespace tool {

struct ParsedCommand {
    // Every command's name, and the long and short names of each option the parser knows
    // for the command the line names (the program's own, --help and --version, when it
    // names none), "--" or "-" first.
    std::vector<std::string> commands, optionNames;
    // The exit status had the program stopped after parsing: 0 for a line that parsed or
    // asked for --help or --version, 2 for one refused.
    int status = 0;
    std::string refusal; // the refusal's lines as the program prints them, without "dar4410: "
    std::string help;    // what --help or --version print
    std::string command; // the command that parsed; empty when none did
    // Its options: cd, sa, report, compare and route have a run's; history and query the
    // archive reader's; simulate its own.
    RunOptions run;
    ArchiveReadOptions archiveRead;
    CompareOptions compare;
    RouteOptions route;
    SimulateOptions simulate;
    std::string simulateOutput;
};

// The program's command line (its name first) parsed into `out` as the program parses it,
// with nothing run, read or written.
void parseCommandLine(const std::vector<std::string> &args, ParsedCommand &out);

} // namespace tool

#endif
