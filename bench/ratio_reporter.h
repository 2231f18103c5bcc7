// Console output of Google Benchmark, followed by a table of each benchmark's time over
// its floor's (a benchmark "X" paired with "X/floor" from the same run), then one of each
// benchmark's time over that of the same work through the library's copy on its scalar
// path ("X/scalar"). Where a name was run several times (--benchmark_repetitions) the
// fastest run counts.
#ifndef DAR_BENCH_RATIO_REPORTER_H
#define DAR_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(double target) : target_(target) {}

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // Pairs over the target after Finalize.
    int missed() const { return missed_; }
    // Benchmarks that stopped with an error (a floor that differs from the library).
    int errors() const { return errors_; }

  private:
    double target_;
    int missed_ = 0;
    int errors_ = 0;
    std::map<std::string, double> fastest_; // CPU nanoseconds per iteration
};

#endif
