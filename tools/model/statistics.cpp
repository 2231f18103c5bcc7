#include "model/statistics.h"

#include <algorithm>
#include <cmath>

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
}

double RunningStatistic::deviation() const {
    return std::sqrt(squares / static_cast<double>(count - 1));
}

size_t BatchStatistics::files() const {
    size_t n = 0;
    for (const CableStatistics &c : cables_)
        n += c.files;
    return n;
}

void BatchStatistics::add(const StatisticsSample &s) {
    // The files without a cable sort after every cable.
    const auto before = [](const CableStatistics &c, const StatisticsSample &x) {
        if (c.hasCable != x.hasCable) return c.hasCable;
        return c.cable < x.cable;
    };
    auto at = std::lower_bound(cables_.begin(), cables_.end(), s, before);
    if (at == cables_.end() || at->hasCable != s.hasCable || at->cable != s.cable) {
        CableStatistics c;
        c.hasCable = s.hasCable;
        c.cable = s.cable;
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
    }
    if (!s.analysed) return;
    ++c.analysed;
    c.lambda0.add(s.lambda0, s.fibre);
    c.s0.add(s.s0, s.fibre);
    c.rms.add(s.rms, s.fibre);
    for (const StatisticsLevel &l : s.levels) {
        auto level = std::lower_bound(
            c.levels.begin(), c.levels.end(), l.wavelengthNm,
            [](const LevelStatistics &x, double nm) { return x.wavelengthNm < nm; });
        if (level == c.levels.end() || level->wavelengthNm != l.wavelengthNm) {
            LevelStatistics fresh;
            fresh.wavelengthNm = l.wavelengthNm;
            level = c.levels.insert(level, fresh);
        }
        level->dispersion.add(l.dispersion, s.fibre);
        level->total.add(l.total, s.fibre);
    }
}

} // namespace tool
