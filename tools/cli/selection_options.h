// The options that select the analysis, one definition for every subcommand that has them.
#ifndef DAR_TOOLS_SELECTION_OPTIONS_H
#define DAR_TOOLS_SELECTION_OPTIONS_H

#include "model/limits.h"

#include <CLI/CLI.hpp>

#include <string>

namespace tool {

// --aprox/--approximation, one of the approximations' keys: "<lead>: KEYS (default: <defaults>)".
CLI::Option *addAprox(CLI::App &cmd, std::string &aprox, const std::string &lead,
                      const std::string &defaults);
// --axis, wavelength or frequency: "<lead>: KEYS (default: the file's, else wavelength)".
CLI::Option *addAxis(CLI::App &cmd, std::string &axis, const std::string &lead);

// --decision-rule simple|guarded and --delay-uncertainty PS, into `rules`: how every limit,
// tolerance or budget of the command is decided.
void addDecisionRule(CLI::App &cmd, CheckRules &rules);
// --max-rms PS_PER_KM: the fit's threshold, into `rules`.
void addMaxRms(CLI::App &cmd, CheckRules &rules);

} // namespace tool

#endif
