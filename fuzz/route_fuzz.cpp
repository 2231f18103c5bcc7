// libFuzzer harness of route: up to eight spans analysed as route analyses them
// (run/route_run's analyseSpanText), their route accumulated with its +- and budgets
// (analysis/route, routeOfSpans) and every writer run in memory: the text, JSON, CSV and the
// graph. An input is three option bytes (byte 0: the approximation, the level wavelengths,
// the decision rule, a delay uncertainty, the graph; byte 1: --max-total's budgets; byte 2:
// whether a route file named the spans and which of their lengths it replaces, and the
// spans' names), then the spans' texts, each but the last ended by a NUL. Beyond crashes and
// sanitizer reports it fails on an exception that escapes, a JSON document that does not
// parse, a text output that shows a character raw, a CSV cell that starts a formula, a graph
// that holds an element only its input could have put there, a refused span whose message
// does not name its file, and a route whose budgets are not the ones asked for.
#include "input_parts.h"
#include "option_tables.h"
#include "output_checks.h"

#include "analysis/route.h"
#include "model/names.h"
#include "model/units.h"
#include "run/route_run.h"
#include "writers/route/route_writers.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tool;
using fuzzopt::pick;

constexpr size_t kOptionBytes = 3;
constexpr size_t kMostSpans = 8;

// --max-total lists: each band, a level, a level the route may not have, one given twice,
// extreme budgets.
const std::vector<KeyedNumber> kBudgetSets[] = {
    {},
    {{"c", 1700.0}},
    {{"l", 1900.0}},
    {{"1550", 1700.0}},
    {{"c", 1700.0}, {"l", 1900.0}, {"1550", 1700.0}, {"1310", 1e-9}},
    {{"1490", 10.0}},
    {{"1550", 10.0}, {"1550.0", 20.0}},
    {{"c", 1e300}, {"l", 4.9406564584124654e-324}},
    {{"c", 0.5}, {"c", 0.7}}};

// The lengths a route file may give a span, km: the ends of a measurement file's bounds
// and values between.
const double kLengths[] = {kMinLengthKm, kMaxLengthKm, 25.0, 0.001, 80.0, 1e-3, 49.5, 1000.0};

RouteOptions optionsFrom(const uint8_t *b) {
    RouteOptions r;
    RunOptions &o = r.run;
    o.command = Command::Dispersion;
    o.aprox = fuzzopt::aprox(b[0]);
    o.at = pick(fuzzopt::kLevelSets, (b[0] >> 2) & 7);
    if ((b[0] & 32) != 0) o.rules.rule = DecisionRule::Guarded;
    if ((b[0] & 64) != 0) o.rules.delayUncertaintyPs = 10.0;
    if ((b[0] & 128) != 0) o.plot = "route.svg";
    r.budgets = pick(kBudgetSets, b[1]);
    if ((b[2] & 1) != 0) r.routeFile = "route.json";
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kOptionBytes) return 0;
    const RouteOptions r = optionsFrom(data);
    const std::vector<std::string> texts =
        inputParts(data + kOptionBytes, size - kOptionBytes, kMostSpans);
    try {
        std::vector<RouteFileSpan> named;
        for (size_t i = 0; i < texts.size(); ++i) {
            RouteFileSpan s;
            s.file = pick(fuzzopt::kNames, (data[2] >> 5) + i) + std::to_string(i) + ".json";
            // A route file gives some of the lengths.
            s.hasLength = !r.routeFile.empty() && ((data[2] >> (1 + i % 4)) & 1) != 0;
            if (s.hasLength) s.lengthKm = pick(kLengths, data[1] + i);
            named.push_back(s);
        }
        std::vector<double> levels = r.run.at;
        const std::vector<double> samplesNm = routeSampleWavelengths(!r.run.plot.empty());
        std::vector<RouteSpan> spans(texts.size());
        std::string error;
        for (size_t i = 0; i < texts.size(); ++i)
            if (analyseSpanText(named[i], texts[i], r.run, samplesNm, levels, spans[i], error) !=
                kExitOk) {
                if (error.find(printable(named[i].file)) == std::string::npos)
                    fuzzcheck::fail("a refused span",
                                    "its message does not name its file: " + printable(error));
                return 0;
            }
        RouteReport report;
        report.routeFile = r.routeFile;
        for (const RouteFileSpan &s : named)
            report.lengthFromRouteFile.push_back(s.hasLength);
        if (!routeOfSpans(spans, r, levels, report, error)) {
            if (error.empty()) fuzzcheck::fail("a refused route", "without a message");
            return 0;
        }
        if (report.route.budgets.size() != r.budgets.size())
            fuzzcheck::fail("the route's budgets", "not the ones asked for");
        if (r.budgets.empty() && report.route.verdict != Verdict::NotEvaluated)
            fuzzcheck::fail("the route", "a verdict without a budget");
        fuzzcheck::shown("the route's report", routeText(report));
        fuzzcheck::json("the route's JSON", routeJson(report));
        fuzzcheck::csvCells("the route CSV", routeCsv(report));
        if (!r.run.plot.empty())
            fuzzcheck::markup("the route's graph",
                              routePlot(report, routeGraphTotals(spanResults(spans))));
    } catch (const std::exception &e) {
        fuzzcheck::fail("an exception escaped", e.what());
    }
    return 0;
}
