// A fibre against its earlier measurement (analysis/compare.h) in each output: a readable
// table, one JSON document (schemas/compare.schema.json), a CSV row per quantity.
#ifndef DAR_TOOLS_COMPARE_WRITERS_H
#define DAR_TOOLS_COMPARE_WRITERS_H

#include "analysis/compare.h"
#include "writers/report.h"

#include <string>

namespace tool {

struct CompareReport {
    FileReport earlier, later;
    Comparison comparison;
};

std::string compareText(const CompareReport &report);
std::string compareJson(const CompareReport &report);
std::string compareCsv(const CompareReport &report);

// The quantity in words with its unit, its unit alone, and its text format.
std::string comparedLabel(const ComparedQuantity &q);
const char *comparedUnit(const ComparedQuantity &q);
const char *comparedFormat(const ComparedQuantity &q);
// "within marker resolution", "changed", "no marker-resolution figure".
const char *comparedWord(const ComparedQuantity &q);

} // namespace tool

#endif
