// libFuzzer harness of the analyzer: the measurement reader, the analysis through the
// library and every writer (text report, summary, JSON, CSV, SVG, the HTML report), all in
// memory. An input is four option bytes followed by the text of a measurement file (the
// seeds are the bundled examples behind a few option headers). Beyond crashes and
// sanitizer reports it fails on any exception that escapes and on any JSON report that
// does not parse.
#include "analysis/check.h"
#include "analysis/names.h"
#include "cli/report_run.h"
#include "cli/run.h"
#include "writers/plot.h"
#include "writers/report.h"
#include "writers/report_html.h"

#include <nlohmann/json.hpp>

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
    if ((b[0] & 2) != 0) o.check = "g652d";
    o.aprox = pick(aproxKeys(), (b[0] >> 2) & 3);
    o.graph = pick(graphKeys(), (b[0] >> 4) & 3);
    o.axis = pick(axisKeys(), (b[0] >> 6) & 3);
    o.scale = kScales[b[1] % (sizeof kScales / sizeof kScales[0])];
    o.at = kLevelSets[b[2] % (sizeof kLevelSets / sizeof kLevelSets[0])];
    return o;
}

[[noreturn]] void fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "analyzer fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kOptionBytes) return 0;
    const RunOptions o = optionsFrom(data);
    // A name that is not UTF-8, as a file name on Linux may be, on every other input.
    const std::string name = (data[3] & 2) != 0 ? "fibre\xff.json" : "fibre.json";
    const std::string text(reinterpret_cast<const char *>(data + kOptionBytes),
                           size - kOptionBytes);
    try {
        const FileReport report = analyzeText(name, text, o);
        const int status = fileExit(report);
        textReport(o.command, report);
        textSummary(o.command, {report, report});
        const std::string json = jsonReport(o.command, {report});
        try {
            (void)nlohmann::json::parse(json);
        } catch (const nlohmann::json::exception &e) {
            fail("the JSON report does not parse", std::string(e.what()) + "\n" + json);
        }
        // The graph outputs, as a run writes them: when the file was analysed.
        if (status == kExitOk || status == kExitCheckFailed) {
            csvGraph(o.command, report);
            svgPlot(o.command, report);
        }
        // The HTML report, on every other input: it runs each approximation and graph
        // again, and reads either kind of measurement.
        if ((data[3] & 4) != 0) {
            ReportHeader header;
            if (!o.check.empty()) {
                header.checked = true;
                header.limits = checkAgainst(o.check, DispersionResult{});
            }
            (void)htmlReport(header, {reportEntry(name, text, o)});
        }
    } catch (const std::exception &e) {
        fail("an exception escaped", e.what());
    }
    return 0;
}
