// The option values the analyzer's batch, compare and route targets draw from their option
// bytes: level wavelength lists and file names that matter to the analyzer, and the rule of
// picking one.
#ifndef DAR_FUZZ_OPTION_TABLES_H
#define DAR_FUZZ_OPTION_TABLES_H

#include "model/names.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fuzzopt {

// The entry `choice` names, counted round the table.
template <typename T, size_t N> const T &pick(const T (&table)[N], unsigned choice) {
    return table[choice % N];
}

// --at: none (the files' own), the usual two, one, four, just off the fitting range, one far
// below it, out of order, one beyond where fibres are measured.
const std::vector<double> kLevelSets[] = {{},
                                          {1310.0, 1550.0},
                                          {1550.0},
                                          {1285.0, 1330.0, 1525.0, 1625.0},
                                          {1199.0, 1651.0},
                                          {1e-9},
                                          {1625.0, 1310.0},
                                          {1300.0, 1400.0, 1500.0, 1600.0, 1700.0}};

// --max-rms: the default (derived), beyond the finest, a usual one, beyond every fit.
const double kMaxRms[] = {0.0, 1e-9, 0.5, 1e6};

// The stems of the files' names: plain, not UTF-8, a formula, a terminal's control sequence
// and a bidirectional override, markup, a number's sign.
const char *const kNames[] = {"fibre",
                              "fibre\xff",
                              "=cmd|' /C calc'!A0",
                              "\x1b]52;c;eA==\x07\xe2\x80\xae",
                              "<img src=x onerror=alert(1)>",
                              "-2+3"};

// --aprox by the low two bits: none (the file's), then each approximation's key.
inline std::string aprox(unsigned bits) {
    const std::vector<std::string> &keys = tool::aproxKeys();
    return (bits & 3) == 0 || (bits & 3) > keys.size() ? "" : keys[(bits & 3) - 1];
}

} // namespace fuzzopt

#endif
