// dar4410 compare EARLIER LATER: a fibre against its earlier measurement.
#ifndef DAR_TOOLS_COMPARE_RUN_H
#define DAR_TOOLS_COMPARE_RUN_H

#include "model/comparison.h"
#include "model/run_options.h"
#include "run/run.h"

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

// The tolerances by quantity, from --tolerance's items; false with `error` when a level is
// named twice.
bool tolerancesOf(const std::vector<KeyedNumber> &given, Tolerances &tolerances,
                  std::string &error);
// Two analysed measurements of a pair compared, as both forms compare each pair: why they
// cannot be (another fibre, another approximation, a tolerance at a level they do not share)
// in report.error, else the comparison and its warnings.
void comparePair(CompareReport &report, const Tolerances &tolerances,
                 const CompareOptions &options);
// Why a --tolerance key is not one (lambda0, s0, d, or d followed by a level wavelength in nm,
// d1550); empty when it is.
std::string toleranceKeyProblem(const std::string &key);
int runCompare(const CompareOptions &options);

} // namespace tool

#endif
