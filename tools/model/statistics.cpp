#include "model/statistics.h"

#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tool {

void RunningStatistic::add(double value, const std::string &fibre) {
    // A value that is not finite would make every figure of the group meaningless.
    if (!std::isfinite(value)) return;
    ++count;
    if (count == 1 || value < minimum) {
        minimum = value;
        minimumFibre = fibre;
    }
    if (count == 1 || value > maximum) {
        maximum = value;
        maximumFibre = fibre;
    }
    // Welford's update.
    const double before = value - mean;
    mean += before / static_cast<double>(count);
    squares += before * (value - mean);
    if (log != nullptr)
        log->keep(number, value);
    else
        values.push_back(value);
}

double RunningStatistic::deviation() const {
    return std::sqrt(squares / static_cast<double>(count - 1));
}

namespace {

double quantileOfSorted(const std::vector<double> &sorted, double p) {
    if (sorted.empty()) return NAN;
    // h in 0 .. n - 1, its whole part an index; the last value needs no neighbour.
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const size_t below = static_cast<size_t>(dar::truncToInt64(std::floor(h)));
    if (below + 1 >= sorted.size()) return sorted.back();
    return sorted[below] + (h - std::floor(h)) * (sorted[below + 1] - sorted[below]);
}

} // namespace

double RunningStatistic::quantile(double p) const {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return quantileOfSorted(sorted, p);
}

Percentiles percentilesOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {quantileOfSorted(values, 0.05), quantileOfSorted(values, 0.5),
            quantileOfSorted(values, 0.95)};
}

Percentiles RunningStatistic::percentiles() const {
    return log != nullptr ? logged : percentilesOf(values);
}

bool performanceIndex(const RunningStatistic &r, const LimitBounds &l, double &ppk) {
    if (!l.any() || !r.hasDeviation()) return false;
    const double s = r.deviation();
    if (!(s > 0.0)) return false;
    const double upper = l.hasHigh ? (l.high - r.mean) / (3.0 * s) : HUGE_VAL;
    const double lower = l.hasLow ? (r.mean - l.low) / (3.0 * s) : HUGE_VAL;
    ppk = std::min(upper, lower);
    return true;
}

size_t BatchStatistics::files() const {
    size_t n = 0;
    for (const CableStatistics &c : cables_)
        n += c.files;
    return n;
}

namespace {

// The groups' order: by cable, the files without one last, then by category, likewise.
auto groupKey(bool hasCable, const std::string &cable, bool hasCategory,
              const std::string &category) {
    return std::make_tuple(!hasCable, cable, !hasCategory, category);
}

void keepLimits(LimitBounds &kept, const LimitBounds &given) {
    if (!kept.any()) kept = given;
}

} // namespace

void BatchStatistics::add(const StatisticsSample &s) {
    const bool hasCategory = !s.category.empty();
    const auto key = groupKey(s.hasCable, s.cable, hasCategory, s.category);
    auto at = std::lower_bound(
        cables_.begin(), cables_.end(), key, [](const CableStatistics &c, const decltype(key) &k) {
            return groupKey(c.hasCable, c.cable, c.hasCategory, c.category) < k;
        });
    if (at == cables_.end() ||
        groupKey(at->hasCable, at->cable, at->hasCategory, at->category) != key) {
        CableStatistics c;
        c.lambda0 = fresh();
        c.s0 = fresh();
        c.rms = fresh();
        c.hasCable = s.hasCable;
        c.cable = s.cable;
        c.hasCategory = hasCategory;
        c.category = s.category;
        at = cables_.insert(at, c);
    }
    CableStatistics &c = *at;
    ++c.files;
    // A file held against no limits (no category of its own under --check auto) has no
    // verdict to count.
    if (checked_ && !(s.checked && s.verdict == Verdict::NotChecked)) {
        const Verdict v = s.checked ? s.verdict : Verdict::NotEvaluated;
        ++(v == Verdict::Pass             ? c.pass
           : v == Verdict::Fail           ? c.fail
           : v == Verdict::Undecided      ? c.undecided
           : v == Verdict::ModelDependent ? c.modelDependent
                                          : c.notEvaluated);
        if (s.checked && s.marginal && (v == Verdict::Pass || v == Verdict::Fail)) ++c.marginal;
        if (v != Verdict::Pass || s.marginal)
            c.noted.push_back(
                {s.fibre, v, s.marginal, s.reason, s.analysed, s.lambda0, s.s0, s.levels});
    }
    if (!s.analysed) return;
    ++c.analysed;
    c.lambda0.add(s.lambda0, s.fibre);
    c.s0.add(s.s0, s.fibre);
    c.rms.add(s.rms, s.fibre);
    keepLimits(c.lambda0Limits, s.lambda0Limits);
    keepLimits(c.s0Limits, s.s0Limits);
    for (const StatisticsLevel &l : s.levels) {
        auto level = std::lower_bound(
            c.levels.begin(), c.levels.end(), l.wavelengthNm,
            [](const LevelStatistics &x, double nm) { return x.wavelengthNm < nm; });
        if (level == c.levels.end() || level->wavelengthNm != l.wavelengthNm) {
            LevelStatistics added;
            added.wavelengthNm = l.wavelengthNm;
            added.dispersion = fresh();
            added.total = fresh();
            level = c.levels.insert(level, added);
        }
        level->dispersion.add(l.dispersion, s.fibre);
        level->total.add(l.total, s.fibre);
        keepLimits(level->dispersionLimits, l.dispersionLimits);
    }
}

RunningStatistic BatchStatistics::fresh() {
    RunningStatistic r;
    r.log = log_;
    r.number = statistics_++;
    return r;
}

bool BatchStatistics::settle(size_t budget, std::string &error) {
    if (log_ == nullptr) return true;
    // Every statistic by its number.
    std::vector<RunningStatistic *> numbered(statistics_, nullptr);
    for (CableStatistics &c : cables_) {
        for (RunningStatistic *r : {&c.lambda0, &c.s0, &c.rms})
            numbered[r->number] = r;
        for (LevelStatistics &l : c.levels)
            for (RunningStatistic *r : {&l.dispersion, &l.total})
                numbered[r->number] = r;
    }
    std::vector<std::vector<double>> values;
    for (size_t first = 0; first < statistics_;) {
        size_t last = first + 1, held = numbered[first]->count;
        while (last < statistics_ && held + numbered[last]->count <= budget)
            held += numbered[last++]->count;
        values.assign(last - first, {});
        for (size_t n = first; n < last; ++n)
            values[n - first].reserve(numbered[n]->count);
        if (!log_->values(first, last, values, error)) return false;
        for (size_t n = first; n < last; ++n)
            numbered[n]->logged = percentilesOf(std::move(values[n - first]));
        first = last;
    }
    return true;
}

} // namespace tool
