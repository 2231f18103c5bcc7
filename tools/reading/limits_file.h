// Reading a limits file (schemas/limits.schema.json, "format": "dar4410-limits"): the named
// categories of limits a measurement is held against, a customer's own among them.
#ifndef DAR_TOOLS_LIMITS_FILE_H
#define DAR_TOOLS_LIMITS_FILE_H

#include "model/limits.h"

#include <string>
#include <vector>

namespace tool {

// Parses the limits file `name` (its text) and picks its category `category`, compared
// without regard to case; an empty `category` picks the file's only one. Refuses, with the
// file's name and the field in `error`, what the schema refuses and the rules it cannot
// state: category names unique (without regard to case), min <= max, every wavelength
// within the range where fibres are measured (model/wavelengths.h), a curve's wavelengths
// strictly ascending from fromNm to toNm, fromNm < toNm, the lower curve never above the
// upper at a breakpoint of either, at most kMaxLimitEvaluations evaluations a category.
// A file of several categories and no `category` is refused naming them.
bool parseLimits(const std::string &name, const std::string &text, const std::string &category,
                 Category &out, std::string &error);
// Every category of the limits file, under the same rules; each keeps `name` as its file.
bool parseLimitsCategories(const std::string &name, const std::string &text,
                           std::vector<Category> &out, std::string &error);

} // namespace tool

#endif
