#include "cli/selection_options.h"

#include "model/names.h"

namespace tool {

CLI::Option *addAprox(CLI::App &cmd, std::string &aprox, const std::string &lead,
                      const std::string &defaults) {
    return cmd
        .add_option("--aprox,--approximation", aprox,
                    lead + ": " + oneOf(aproxKeys()) + " (default: " + defaults + ")")
        ->check(CLI::IsMember(aproxKeys()));
}

CLI::Option *addAxis(CLI::App &cmd, std::string &axis, const std::string &lead) {
    return cmd
        .add_option("--axis", axis,
                    lead + ": " + oneOf(axisKeys()) + " (default: the file's, else wavelength)")
        ->check(CLI::IsMember(axisKeys()));
}

} // namespace tool
