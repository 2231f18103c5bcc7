// Numbers written as text, under the one rule of every number the analyzer reads from its
// command line or a key: a decimal number (1550, 0.5, -3, 1.55e3), spaces around it allowed;
// no hexadecimal (0x1p10), no inf or nan.
#ifndef DAR_TOOLS_DECIMAL_H
#define DAR_TOOLS_DECIMAL_H

#include <string>

namespace tool {

// `text` without the spaces and tabs around it.
std::string trimmedBlanks(const std::string &text);
// `text` (spaces around it allowed) as a decimal number; false for anything else.
bool parseDecimal(const std::string &text, double &value);
// `text` as a decimal integer (digits, optionally signed, spaces around them allowed).
bool parseDecimalInteger(const std::string &text, long long &value);

} // namespace tool

#endif
