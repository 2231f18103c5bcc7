// A fibre against its earlier measurement (analysis/compare.h) in each output: a readable
// table, one JSON document (schemas/compare.schema.json), a CSV row per quantity.
#ifndef DAR_TOOLS_COMPARE_WRITERS_H
#define DAR_TOOLS_COMPARE_WRITERS_H

#include "model/comparison.h"
#include "writers/report.h"

#include <string>

namespace tool {

std::string compareText(const CompareReport &report);
std::string compareJson(const CompareReport &report);
std::string compareCsv(const CompareReport &report);
// A self-contained page in the report's frame and style (compare --html).
std::string compareHtml(const CompareReport &report);

// The batch form (pairs by fibre identifier): the same parts a pair at a time. The text: each
// pair's block after a line naming its fibre, then the count; the JSON document's `pairs`;
// the CSV with the pair's identifier and files first and its error last.
std::string compareBatchText(const CompareReport &pair);
std::string compareBatchEnd(size_t pairs, size_t changed, size_t failed, bool toleranced,
                            Verdict verdict, bool marginal);
std::string compareJsonBatchStart();
std::string compareJsonBatchPair(const CompareReport &pair, bool first);
std::string compareJsonBatchEnd();
std::string compareCsvBatchHeading();
std::string compareCsvBatchRows(const CompareReport &pair);

// The quantity in words with its unit, its unit alone, and its text format.
std::string comparedLabel(const ComparedQuantity &q);
const char *comparedUnit(const ComparedQuantity &q);
const char *comparedFormat(const ComparedQuantity &q);
// "within marker resolution", "changed", "no marker-resolution figure".
const char *comparedWord(const ComparedQuantity &q);

} // namespace tool

#endif
