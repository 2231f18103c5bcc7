// The options that select the analysis, one definition for every subcommand that has them.
#ifndef DAR_TOOLS_SELECTION_OPTIONS_H
#define DAR_TOOLS_SELECTION_OPTIONS_H

#include <CLI/CLI.hpp>

#include <string>

namespace tool {

// --aprox/--approximation, one of the approximations' keys: "<lead>: KEYS (default: <defaults>)".
CLI::Option *addAprox(CLI::App &cmd, std::string &aprox, const std::string &lead,
                      const std::string &defaults);
// --axis, wavelength or frequency: "<lead>: KEYS (default: the file's, else wavelength)".
CLI::Option *addAxis(CLI::App &cmd, std::string &axis, const std::string &lead);

} // namespace tool

#endif
