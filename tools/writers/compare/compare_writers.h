// A fibre against its earlier measurement (analysis/compare.h) in each output: a readable
// table, one JSON document (schemas/compare.schema.json), a CSV row per quantity, a page.
#ifndef DAR_TOOLS_COMPARE_WRITERS_H
#define DAR_TOOLS_COMPARE_WRITERS_H

#include "model/comparison.h"
#include "writers/report.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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
std::string compareBatchEnd(const CompareTotals &totals);
std::string compareJsonBatchStart();
std::string compareJsonBatchPair(const CompareReport &pair, bool first);
std::string compareJsonBatchEnd();
std::string compareCsvBatchHeading();
std::string compareCsvBatchRows(const CompareReport &pair);

// The batch's page (--html), a pair at a time: the head with the run's totals; the summary of
// the changes, a row per pair (fibre, the change and word of lambda0, S0 and D at each of the
// page's levels, with tolerances each verdict and the pair's; a pair not compared with its
// reason); then a section per pair, each starting a printed page; the end. What the page's
// columns are is known before the first pair.
struct CompareBatchPage {
    std::vector<double> levelsNm; // D's columns: the levels some pair shares, ascending
    bool toleranced = false;      // --tolerance was given
    CheckRules rules;
};
std::string compareHtmlBatchHead(const CompareBatchPage &page, const CompareTotals &totals);
std::string compareHtmlBatchSummaryStart(const CompareBatchPage &page);
std::string compareHtmlBatchRow(const CompareReport &pair, size_t index,
                                const CompareBatchPage &page);
std::string compareHtmlBatchSummaryEnd();
std::string compareHtmlBatchSection(const CompareReport &pair, size_t index);
std::string compareHtmlBatchEnd();

// The quantity in words with its unit, its unit alone, and its text format.
std::string comparedLabel(const ComparedQuantity &q);
const char *comparedUnit(const ComparedQuantity &q);
const char *comparedFormat(const ComparedQuantity &q);
// "within marker resolution", "changed", "no marker-resolution figure".
const char *comparedWord(const ComparedQuantity &q);
// One quantity as the JSON document's `quantities` write it (a history's changes too).
nlohmann::ordered_json comparedQuantityJson(const ComparedQuantity &q);
// A comparison's quantities and the levels only one side has, as members of `out`.
void addComparedQuantities(const Comparison &c, nlohmann::ordered_json &out);

} // namespace tool

#endif
