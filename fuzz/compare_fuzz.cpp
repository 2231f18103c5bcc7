// libFuzzer harness of compare: two measurements analysed as compare analyses them, the
// pair compared (analysis/compare, run/compare_run's comparePair) and every writer of both
// forms run in memory: the text, JSON, CSV and page of a pair, and the batch's text, JSON
// document, CSV and page with the pair in it. An input is three option bytes (byte 0: the
// approximation, the level wavelengths, the decision rule, a delay uncertainty; byte 1: the
// tolerances; byte 2: the temperature threshold and the files' names), then the earlier
// measurement's text, a NUL and the later one's (without a NUL the file is compared with
// itself). Beyond crashes and sanitizer reports it fails on an exception that escapes, a
// JSON document that does not parse, a text output that shows a character raw, a CSV cell
// that starts a formula, a page that holds an element only its input could have put there,
// a change judged within marker resolution that exceeds it, and a refused --tolerance list
// whose message does not name the option.
#include "input_parts.h"
#include "option_tables.h"
#include "output_checks.h"

#include "model/names.h"
#include "run/compare_run.h"
#include "writers/compare/compare_writers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tool;
using fuzzopt::pick;

constexpr size_t kOptionBytes = 3;

// --tolerance lists as the command line gives them: each quantity, a level twice (by two
// spellings of one wavelength), a level the runs may not share, extreme sizes.
const std::vector<KeyedNumber> kToleranceSets[] = {
    {},
    {{"lambda0", 0.5}},
    {{"s0", 0.002}},
    {{"d", 0.1}},
    {{"d1550", 0.05}},
    {{"lambda0", 0.5}, {"s0", 0.002}, {"d", 0.1}, {"d1550", 0.05}, {"d1310", 1e-9}},
    {{"d1625", 1e300}, {"lambda0", 1e-300}},
    {{"d1550", 0.1}, {"d1550.0", 0.2}},
    {{"d1490", 0.1}},
    {{"lambda0", 4.9406564584124654e-324}, {"d", 1e-6}}};

const double kTemperatureDifferences[] = {kDefaultMaxTemperatureDifferenceC, 0.0, 0.5, 200.0};

CompareOptions optionsFrom(const uint8_t *b) {
    CompareOptions c;
    RunOptions &o = c.run;
    o.command = Command::Dispersion;
    o.levelSpread = true;
    o.aprox = fuzzopt::aprox(b[0]);
    o.at = pick(fuzzopt::kLevelSets, (b[0] >> 2) & 7);
    if ((b[0] & 32) != 0) o.rules.rule = DecisionRule::Guarded;
    if ((b[0] & 64) != 0) o.rules.delayUncertaintyPs = (b[0] & 128) != 0 ? 1e6 : 10.0;
    c.tolerances = pick(kToleranceSets, b[1]);
    c.maxTemperatureDifferenceC = pick(kTemperatureDifferences, b[2] & 3);
    return c;
}

void checkComparison(const Comparison &c) {
    for (const ComparedQuantity &q : c.quantities)
        if (q.withinResolution && !(std::fabs(q.change) <= q.combinedPlusMinus))
            fuzzcheck::fail("a compared quantity", "within marker resolution beyond its +-");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kOptionBytes) return 0;
    const CompareOptions c = optionsFrom(data);
    const std::vector<std::string> texts = inputParts(data + kOptionBytes, size - kOptionBytes, 2);
    const std::string earlierName = pick(fuzzopt::kNames, data[2] >> 2) + std::string("-1.json");
    const std::string laterName = pick(fuzzopt::kNames, data[2] >> 5) + std::string("-2.json");
    try {
        Tolerances tolerances;
        std::string error;
        if (!tolerancesOf(c.tolerances, tolerances, error)) {
            if (error.find("--tolerance") == std::string::npos)
                fuzzcheck::fail("a refused --tolerance", "its message does not name it: " + error);
            return 0;
        }
        CompareReport pair;
        pair.earlier = analyzeText(earlierName, texts.front(), c.run);
        pair.later = analyzeText(laterName, texts.back(), c.run);
        if (pair.earlier.status != Status::Ok)
            pair.error = pair.earlier.error;
        else if (pair.later.status != Status::Ok)
            pair.error = pair.later.error;
        else
            comparePair(pair, tolerances, c);
        if (pair.error.empty()) {
            checkComparison(pair.comparison);
            fuzzcheck::shown("the comparison", compareText(pair));
            fuzzcheck::json("the comparison's JSON", compareJson(pair));
            fuzzcheck::csvCells("the comparison CSV", compareCsv(pair));
            fuzzcheck::markup("the comparison page", compareHtml(pair));
        }
        // The batch form, the pair in it twice, compared or with its reason.
        fuzzcheck::shown("the batch's text", compareBatchText(pair) + compareBatchText(pair));
        fuzzcheck::json("the batch's JSON",
                        compareJsonBatchStart() + compareJsonBatchPair(pair, true) +
                            compareJsonBatchPair(pair, false) + compareJsonBatchEnd());
        fuzzcheck::csvCells("the batch's CSV",
                            compareCsvBatchHeading() + compareCsvBatchRows(pair));
        CompareBatchPage layout;
        for (const LevelRow &l : pair.earlier.dispersion.levels)
            layout.levelsNm.push_back(l.wavelengthNm);
        std::sort(layout.levelsNm.begin(), layout.levelsNm.end());
        layout.levelsNm.erase(std::unique(layout.levelsNm.begin(), layout.levelsNm.end()),
                              layout.levelsNm.end());
        layout.toleranced = tolerances.any();
        layout.rules = c.run.rules;
        CompareTotals totals;
        totals.pairs = 1;
        totals.failed = pair.error.empty() ? 0 : 1;
        totals.toleranced = pair.error.empty() && pair.comparison.toleranced;
        totals.verdict = pair.comparison.verdict;
        totals.marginal = pair.comparison.marginal;
        fuzzcheck::shown("the batch's end", compareBatchEnd(totals));
        fuzzcheck::markup("the batch's page",
                          compareHtmlBatchHead(layout, totals) +
                              compareHtmlBatchSummaryStart(layout) +
                              compareHtmlBatchRow(pair, 0, layout) + compareHtmlBatchSummaryEnd() +
                              compareHtmlBatchSection(pair, 0) + compareHtmlBatchEnd());
    } catch (const std::exception &e) {
        fuzzcheck::fail("an exception escaped", e.what());
    }
    return 0;
}
