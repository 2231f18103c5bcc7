// libFuzzer harness of a limits file held against real analyses: the file read
// (reading/limits_file), and when accepted, up to four measurements analysed against its
// category (analysis/check: every limit form, the |D| bounds, one-sign bands and spreads,
// under either decision rule) and every writer run in memory (batch_outputs.h): text,
// summary, summary CSV, JSON, graph CSV, SVG, the HTML report with its certificates and
// statistics charts. An input is two option bytes (byte 0: the category picked by name, the
// command, the level wavelengths, the decision rule, a delay uncertainty, the HTML report
// too; byte 1: --max-rms and the files' names), then the limits file's text, a NUL and the
// measurements' texts, each but the last ended by a NUL. Beyond what batch_outputs.h checks
// it fails on a refusal whose message does not name the limits file.
#include "batch_outputs.h"
#include "input_parts.h"
#include "option_tables.h"
#include "output_checks.h"

#include "reading/builtin_categories.h"
#include "reading/limits_file.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tool;
using fuzzopt::pick;

constexpr size_t kOptionBytes = 2;
constexpr size_t kMostFiles = 4;
constexpr const char *kLimitsName = "limits.json";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kOptionBytes) return 0;
    const uint8_t *b = data;
    std::vector<std::string> texts =
        inputParts(data + kOptionBytes, size - kOptionBytes, kMostFiles + 1);
    if (texts.size() < 2) return 0;
    try {
        RunOptions o;
        o.command = (b[0] & 2) != 0 ? Command::Attenuation : Command::Dispersion;
        o.builtIn = builtInCategories();
        o.limits = kLimitsName;
        if ((b[0] & 1) != 0) o.limitsCategory = "example cable requirements";
        o.at = pick(fuzzopt::kLevelSets, (b[0] >> 2) & 7);
        if ((b[0] & 32) != 0) o.rules.rule = DecisionRule::Guarded;
        if ((b[0] & 64) != 0) o.rules.delayUncertaintyPs = 10.0;
        o.rules.maxRmsPsPerKm = pick(fuzzopt::kMaxRms, b[1] & 3);
        std::string error;
        if (!parseLimits(kLimitsName, texts.front(), o.limitsCategory, o.limitsFile, error)) {
            if (error.find(kLimitsName) == std::string::npos)
                fuzzcheck::fail("a refused limits file", "its message does not name it: " + error);
            return 0;
        }
        texts.erase(texts.begin());
        std::vector<std::string> names;
        for (size_t i = 0; i < texts.size(); ++i)
            names.push_back(pick(fuzzopt::kNames, (b[1] >> 2) + i) + std::to_string(i) + ".json");
        fuzzcheck::everyOutput(o, names, texts, (b[0] & 128) != 0, "");
    } catch (const std::exception &e) {
        fuzzcheck::fail("an exception escaped", e.what());
    }
    return 0;
}
