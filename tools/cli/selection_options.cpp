#include "cli/selection_options.h"

#include "run/option_rules.h"

#include "cli/number_options.h"
#include "model/names.h"

#include <cmath>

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

void addDecisionRule(CLI::App &cmd, CheckRules &rules) {
    cmd.add_option_function<std::string>(
           "--decision-rule",
           [&rules](const std::string &key) {
               if (!findDecisionRule(key, rules.rule))
                   throw CLI::ValidationError("--decision-rule",
                                              key + " is not one of simple, guarded");
           },
           "how a value and its \u00b1 decide a limit: simple (the measured value decides; "
           "\"marginal\" where the limit lies within the \u00b1) or guarded (pass or fail only "
           "beyond the \u00b1, else undecided, exit status 4) (default: simple)")
        ->type_name("RULE");
    addNumber(cmd, "--delay-uncertainty", rules.delayUncertaintyPs, kDelayUncertaintyRange,
              "the instrument's own bound on each measured one-way group delay, ps: added to "
              "half a marker step of delay in every \u00b1 and in the fit's threshold "
              "(default: 0)",
              false)
        ->type_name("PS");
}

void addMaxRms(CLI::App &cmd, CheckRules &rules) {
    addNumber(cmd, "--max-rms", rules.maxRmsPsPerKm, kMaxRmsRange,
              "the largest RMS residual, ps/km, at which a fit describes the measurement; "
              "beyond it a check is not evaluated (default: 3 marker steps of delay over the "
              "fibre's length)",
              false)
        ->type_name("PS_PER_KM");
}

} // namespace tool
