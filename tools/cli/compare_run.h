// dar4410 compare EARLIER LATER: a fibre against its earlier measurement.
#ifndef DAR_TOOLS_COMPARE_RUN_H
#define DAR_TOOLS_COMPARE_RUN_H

#include "cli/number_options.h"
#include "cli/run.h"
#include "model/comparison.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace tool {

struct CompareOptions {
    RunOptions run; // files: the earlier and the later measurement; aprox, at, json, output, csv
    std::vector<KeyedNumber> tolerances; // --tolerance lambda0=0.5,s0=0.002,d=0.1,d1550=0.05
    // The batch form: two lists of measurement files, paired by fibre.identifier.
    std::string earlierFrom, laterFrom;
    std::string html; // --html: the pair's page, or the batch's
    // --max-temperature-difference: fibre.temperatureC further apart is warned of, °C.
    double maxTemperatureDifferenceC = kDefaultMaxTemperatureDifferenceC;
};

// The subcommand and its options.
CLI::App *addCompare(CLI::App &app, CompareOptions &options);
int runCompare(const CompareOptions &options);

} // namespace tool

#endif
