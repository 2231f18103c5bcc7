// Runs the benchmarks and prints each graph and search benchmark's ratio to its floor.
// Extra options: --ratio_target=X (default 1.25); --fail_over_target makes a ratio above
// it fail the program. A benchmark that stops with an error (a floor whose results differ
// from the library's) always does.
#include "benchmarks.h"
#include "ratio_reporter.h"
#include "scalar_copy.h"

#include "vudu4410.h"
#include "vudu4410_sim.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
    double target = 1.25;
    bool failOverTarget = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio_target=", 15) == 0) {
            target = std::atof(argv[i] + 15);
        } else if (std::strcmp(argv[i], "--fail_over_target") == 0) {
            failOverTarget = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    // Before any other call: the shipped library chooses its vector path, and a second
    // copy of it is loaded on the scalar path, for the before-and-after analysis.
    if (!loadScalarCopy()) return 1;

    // The stand-in's log is off (no text is formatted) and only its first entries are
    // written at all; filling them first makes every data-library call a plain call and a
    // count, for the library and its floors alike.
    vsim_reset();
    for (int i = 0; i < VSIM_LOG_CAPACITY; ++i)
        dg_cdSelectGraph(0, 0);

    registerBenchmarks();
    RatioReporter reporter(target);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors() > 0) return 1;
    return failOverTarget && reporter.missed() > 0 ? 1 : 0;
}
