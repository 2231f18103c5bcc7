// libFuzzer harness of the analyzer: the measurement reader, the analysis through the
// library and every writer (text report, summary, summary CSV, JSON, CSV, SVG, the HTML
// report), all in memory. An input is four option bytes followed by the text of a
// measurement file (the seeds are the bundled examples and fuzz/analyzer_seeds/ behind a few
// option headers; fuzz/analyzer.dict holds the schema's keys). Beyond crashes and sanitizer
// reports it fails on any exception that escapes and on an output that breaks a check of
// output_checks.h: a JSON report that does not parse, a text report or summary line that
// shows a character printable() would escape, a CSV cell a spreadsheet would read as a
// formula, a plot or page with a character XML refuses or an element only the input could
// have put there.
#include "output_checks.h"

#include "analysis/categories.h"
#include "analysis/check.h"
#include "model/names.h"
#include "reading/builtin_categories.h"
#include "run/report_run.h"
#include "run/run.h"
#include "writers/plot.h"
#include "writers/report.h"
#include "writers/report_html.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tool;

constexpr size_t kOptionBytes = 4;

// Scales per division around the edges: the defaults, the finest that fits the graph
// buffer on each axis, beyond it, and far beyond the range of an int.
const double kScales[] = {0.0, 50.0, 10.0, 0.7, 0.6867, 0.09, 0.0915, 0.5, 1e-300, 1e6, 3.3, 1e-3};

const std::vector<double> kLevelSets[] = {
    {},    {1310.0, 1550.0}, {1e-9}, {2e6}, {1300.0, 1400.0, 1500.0, 1600.0, 1700.0}, {1199, 1651},
    {0.5}, {1625.0, 1625},   {1e300}};

std::string pick(const std::vector<std::string> &keys, unsigned choice) {
    return choice == 0 || choice > keys.size() ? "" : keys[choice - 1];
}

RunOptions optionsFrom(const uint8_t *b) {
    RunOptions o;
    o.command = (b[0] & 1) != 0 ? Command::Attenuation : Command::Dispersion;
    o.builtIn = builtInCategories();
    // A category with a band too (g655c: |D| both ways and a spread), both decision rules,
    // with and without a stated delay uncertainty.
    if ((b[0] & 2) != 0)
        o.checks = (b[3] & 8) != 0 ? std::vector<std::string>{"g652d", "g655c"}
                                   : std::vector<std::string>{"g652d"};
    if ((b[3] & 16) != 0) o.rules.rule = DecisionRule::Guarded;
    if ((b[3] & 32) != 0) o.rules.delayUncertaintyPs = 10.0;
    o.aprox = pick(aproxKeys(), (b[0] >> 2) & 3);
    o.graph = pick(graphKeys(), (b[0] >> 4) & 3);
    o.axis = pick(axisKeys(), (b[0] >> 6) & 3);
    o.scale = kScales[b[1] % (sizeof kScales / sizeof kScales[0])];
    o.at = kLevelSets[b[2] % (sizeof kLevelSets / sizeof kLevelSets[0])];
    return o;
}

// The file's name: plain, not UTF-8 (as a name on Linux may be), one that a spreadsheet
// would read as a formula, and one that holds a terminal's control sequence.
const char *const kNames[] = {"fibre.json", "fibre\xff.json", "=cmd|' /C calc'!A0.json",
                              "\x1b]52;c;eA==\x07\xe2\x80\xae.json"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kOptionBytes) return 0;
    const RunOptions o = optionsFrom(data);
    const std::string name = kNames[((data[3] >> 1) & 1) | ((data[3] >> 2) & 2)];
    const std::string text(reinterpret_cast<const char *>(data + kOptionBytes),
                           size - kOptionBytes);
    try {
        const FileReport report = analyzeText(name, text, o);
        const int status = fileExit(report);
        fuzzcheck::shown("the text report", textReport(o.command, report));
        fuzzcheck::shown("the summary", textSummary(o.command, {report, report}));
        fuzzcheck::csvCells("the summary CSV", summaryCsv(o.command, {report, report}));
        fuzzcheck::json("the JSON report", jsonReport(o.command, {report}));
        // The graph outputs, as a run writes them: when the file was analysed.
        if (status == kExitOk || status == kExitCheckFailed) {
            fuzzcheck::csvCells("the graph CSV", csvGraph(o.command, report));
            fuzzcheck::markup("the plot", svgPlot(o.command, report));
        }
        // The HTML report, on every other input: it runs each approximation and graph
        // again, and reads either kind of measurement.
        if ((data[3] & 4) != 0) {
            ReportHeader header;
            if (!o.checks.empty()) {
                header.checked = true;
                header.limits =
                    checkAgainst(checkCategories(o, FibreInfo{}).front(), DispersionResult{});
            }
            fuzzcheck::markup("the HTML report", htmlReport(header, {reportEntry(name, text, o)}));
        }
    } catch (const std::exception &e) {
        fuzzcheck::fail("an exception escaped", e.what());
    }
    return 0;
}
