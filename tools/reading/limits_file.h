// Reading a limits file (schemas/limits.schema.json, "format": "dar4410-limits"): the named
// categories of limits a measurement is held against, a customer's own among them.
#ifndef DAR_TOOLS_LIMITS_FILE_H
#define DAR_TOOLS_LIMITS_FILE_H

#include "model/limits.h"

#include <string>

namespace tool {

// Widest band evaluated, nm: every 0.1 nm of it is a point of the fitted curve, so a band
// of the whole wavelength range a file may name would cost millions of them.
constexpr double kMaxBandWidthNm = 1000.0;

// Parses the limits file `name` (its text) and picks its category `category`, compared
// without regard to case; an empty `category` picks the file's only one. Refuses, with the
// file's name and the field in `error`, what the schema refuses and the rules it cannot
// state: category names unique (without regard to case), min <= max, a curve's wavelengths
// strictly ascending from fromNm to toNm, fromNm < toNm, the lower curve never above the
// upper at a breakpoint of either, a band at most kMaxBandWidthNm wide.
bool parseLimits(const std::string &name, const std::string &text, const std::string &category,
                 Category &out, std::string &error);

} // namespace tool

#endif
