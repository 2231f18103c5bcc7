#include "analysis/statistics.h"

#include <algorithm>
#include <cmath>

namespace tool {

StatisticsSample statisticsSample(const FileReport &f, bool completed) {
    const DispersionResult &r = f.dispersion;
    StatisticsSample s;
    s.hasCable = !f.fibre.cable.empty();
    s.cable = f.fibre.cable;
    s.fibre = f.fibre.identifier.empty() ? f.path : f.fibre.identifier;
    s.checked = f.checked;
    s.verdict = f.verdict;
    s.marginal = f.qualifiers.marginal;
    s.analysed = completed && r.levelled && fitDetermined(r);
    if (!s.analysed) return s;
    s.lambda0 = r.zeroNm;
    s.s0 = r.zeroSlope;
    s.rms = r.quality.available ? r.quality.rmsResidual : NAN;
    for (const LevelRow &l : r.levels)
        s.levels.push_back({l.wavelengthNm, l.dispersion, l.total});
    return s;
}

} // namespace tool
