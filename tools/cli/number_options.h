// Numbers on the command line, under one rule for every option that takes them: a decimal
// number (1550, 0.5, -3, 1.55e3), spaces around it allowed; no hexadecimal (0x1p10), no
// inf or nan, no empty item in a list (1550,,1310). A list is comma-separated, repeated
// options add to it.
#ifndef DAR_TOOLS_NUMBER_OPTIONS_H
#define DAR_TOOLS_NUMBER_OPTIONS_H

#include "model/run_options.h"
#include "run/option_rules.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace tool {

// Options whose values are read by the rule above and held to `range`; the target keeps
// its value when the option is not given (shown as the default in the help when
// `showDefault`).
CLI::Option *addNumber(CLI::App &cmd, const std::string &name, double &target, NumberRange range,
                       const std::string &help, bool showDefault = true);
// A whole number (1, +2, -3; spaces around it allowed; no 0x2, 2.0 or 2e0), lo to hi.
CLI::Option *addInteger(CLI::App &cmd, const std::string &name, int &target, long long lo,
                        long long hi, const std::string &help);
CLI::Option *addInteger(CLI::App &cmd, const std::string &name, unsigned &target, long long lo,
                        long long hi, const std::string &help);
// A list of numbers; `count` 0: any number of them, else exactly `count`. `distinct`:
// a value given twice is refused (it would name two columns alike and repeat a row).
CLI::Option *addNumberList(CLI::App &cmd, const std::string &name, std::vector<double> &target,
                           size_t count, NumberRange range, const std::string &help,
                           bool showDefault = true, bool distinct = false);
// The items of every occurrence of a list option (comma-separated or repeated), in order;
// an empty item refused.
std::vector<std::string> optionItems(const std::string &name,
                                     const std::vector<std::string> &given);
CLI::Option *addIntegerList(CLI::App &cmd, const std::string &name, std::vector<int> &target,
                            size_t count, long long lo, long long hi, const std::string &help);

// A list of KEY=NUMBER items (lambda0=0.5,s0=0.002), comma-separated or repeated; each key
// once, checked by `keyProblem` (its message, empty when the key is known), each number by the
// rule above and held to `range`.
CLI::Option *addKeyedNumberList(CLI::App &cmd, const std::string &name,
                                std::vector<KeyedNumber> &target, NumberRange range,
                                std::string (*keyProblem)(const std::string &key),
                                const std::string &help);

} // namespace tool

#endif
