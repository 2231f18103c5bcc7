// libFuzzer harness of the statistics by cable (analysis/statistics, model/statistics,
// writers/statistics/) and of every output of a batch: up to six measurements analysed as cd
// and report analyse them, held against built-in categories, grouped by cable and category,
// and every writer run in memory (batch_outputs.h), a job file's fields in them. An input is
// three option bytes (byte 0: the checks, the level wavelengths, the decision rule, a delay
// uncertainty, the HTML report too; byte 1: --max-rms, --pages, --paper; byte 2: a job file
// first, the files' names), then the files' texts, each but the last ended by a NUL: the job
// file's first when byte 2 asks for one. Beyond what batch_outputs.h checks it fails on a
// refused job file whose message does not name it.
#include "batch_outputs.h"
#include "input_parts.h"
#include "option_tables.h"
#include "output_checks.h"

#include "reading/builtin_categories.h"
#include "reading/job_file.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tool;
using fuzzopt::pick;

constexpr size_t kOptionBytes = 3;
constexpr size_t kMostFiles = 6;

// --check: none, one category, a list (one with a band and spreads), each file's own.
const std::vector<std::string> kCheckSets[] = {{}, {"g652d"}, {"g652d", "g655c"}, {"auto"}};

const char *const kPages[] = {"all", "failing", "none"};
const char *const kPapers[] = {"", "a4", "letter"};

RunOptions optionsFrom(const uint8_t *b) {
    RunOptions o;
    o.command = Command::Dispersion;
    o.builtIn = builtInCategories();
    o.checks = pick(kCheckSets, b[0] & 3);
    o.at = pick(fuzzopt::kLevelSets, (b[0] >> 2) & 7);
    if ((b[0] & 32) != 0) o.rules.rule = DecisionRule::Guarded;
    if ((b[0] & 64) != 0) o.rules.delayUncertaintyPs = 10.0;
    o.rules.maxRmsPsPerKm = pick(fuzzopt::kMaxRms, b[1] & 3);
    o.pages = pick(kPages, (b[1] >> 2) & 3);
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kOptionBytes) return 0;
    RunOptions o = optionsFrom(data);
    const bool withJob = (data[2] & 1) != 0;
    std::vector<std::string> texts =
        inputParts(data + kOptionBytes, size - kOptionBytes, kMostFiles + (withJob ? 1 : 0));
    try {
        if (withJob) {
            if (texts.size() < 2) return 0;
            const std::string name = "job.json";
            std::string error;
            o.jobPath = name;
            if (!parseJob(name, texts.front(), o.job, error)) {
                if (error.find(name) == std::string::npos)
                    fuzzcheck::fail("a refused job file", "its message does not name it: " + error);
                return 0;
            }
            texts.erase(texts.begin());
        }
        std::vector<std::string> names;
        for (size_t i = 0; i < texts.size(); ++i)
            names.push_back(pick(fuzzopt::kNames, (data[2] >> 1) + i) + std::to_string(i) +
                            ".json");
        fuzzcheck::everyOutput(o, names, texts, (data[0] & 128) != 0,
                               pick(kPapers, (data[1] >> 4) & 3));
    } catch (const std::exception &e) {
        fuzzcheck::fail("an exception escaped", e.what());
    }
    return 0;
}
