// Limits of fibre standards that a dispersion result can be held against.
#ifndef DAR_TOOLS_CHECK_H
#define DAR_TOOLS_CHECK_H

#include "analysis/analysis.h"

#include <string>
#include <vector>

namespace tool {

struct LimitResult {
    std::string quantity;   // zeroDispersionWavelength, zeroDispersionSlope
    std::string limit;      // in words, with the unit
    bool available = false; // false when the run did not reach the value
    double value = 0.0;
    bool pass = false;
};

struct CheckResult {
    std::string standard; // g652d
    std::string title;    // ITU-T G.652.D
    std::vector<LimitResult> limits;
};

// The standards known, by key.
std::vector<std::string> checkKeys();
// Holds the result against the standard `key` (one of checkKeys()).
CheckResult checkAgainst(const std::string &key, const DispersionResult &result);
// True when every limit passes (a value the run did not reach fails its limit).
bool passes(const CheckResult &check);

} // namespace tool

#endif
