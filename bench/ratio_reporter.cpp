#include "ratio_reporter.h"

#include <cstdio>

namespace {

const std::string kFloorSuffix = "/floor";

bool isFloor(const std::string &name) {
    return name.size() > kFloorSuffix.size() &&
           name.compare(name.size() - kFloorSuffix.size(), kFloorSuffix.size(), kFloorSuffix) == 0;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs) {
    for (const Run &run : runs) {
        errors_ += run.error_occurred;
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            continue;
        const std::string name = run.run_name.function_name;
        const double ns = run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        auto it = fastest_.find(name);
        if (it == fastest_.end()) {
            fastest_[name] = ns;
        } else if (ns < it->second) {
            it->second = ns;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    bool header = false;
    // By name, so that the table reads the same whatever order the runs took.
    for (const auto &entry : fastest_) {
        const std::string &name = entry.first;
        if (isFloor(name)) continue;
        auto floor = fastest_.find(name + kFloorSuffix);
        if (floor == fastest_.end() || floor->second <= 0.0) continue;
        if (!header) {
            std::printf("\n%-44s %12s %12s %7s\n", "benchmark / its floor", "ns", "floor ns",
                        "ratio");
            header = true;
        }
        const double ratio = fastest_[name] / floor->second;
        const bool over = ratio > target_;
        missed_ += over;
        std::printf("%-44s %12.0f %12.0f %7.3f%s\n", name.c_str(), fastest_[name], floor->second,
                    ratio, over ? "  over target" : "");
    }
    if (header) std::printf("target: ratio at most %.2f; %d over\n", target_, missed_);
    // "X/scalar" is X through a copy of the library forced to its scalar path.
    const std::string scalar = "/scalar";
    header = false;
    for (const auto &entry : fastest_) {
        const std::string &name = entry.first;
        auto before = fastest_.find(name + scalar);
        if (before == fastest_.end() || before->second <= 0.0) continue;
        if (!header) {
            std::printf("\n%-44s %12s %12s %7s\n", "benchmark / its scalar path", "ns", "scalar ns",
                        "ratio");
            header = true;
        }
        const double ratio = entry.second / before->second;
        std::printf("%-44s %12.0f %12.0f %7.3f%s\n", name.c_str(), entry.second, before->second,
                    ratio, ratio > 1.0 ? "  slower than the scalar path" : "");
    }
    std::fflush(stdout);
}
