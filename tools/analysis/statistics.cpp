/*
 * Turns one file's dispersion result into its sample for the statistics by cable: identity and
 * verdict are set for every file, the fit's numbers only for an analysed one.
 */
#include "analysis/statistics.h"

#include <algorithm>
#include <cmath>

namespace tool {

StatisticsSample statisticsSample(const std::string &path, const FibreInfo &fibre, bool completed,
                                  const DispersionResult &r, bool checked, Verdict verdict) {
    StatisticsSample s;
    s.hasCable = !fibre.cable.empty();
    s.cable = fibre.cable;
    s.fibre = fibre.identifier.empty() ? path : fibre.identifier;
    s.checked = checked;
    s.verdict = verdict;
    s.analysed = completed && r.levelled && fitDetermined(r);
    if (!s.analysed) return s;
    s.lambda0 = r.zeroNm;
    s.s0 = r.zeroSlope;
    // NAN keeps a fit without a quality apart from one whose residual is zero.
    s.rms = r.quality.available ? r.quality.rmsResidual : NAN;
    for (const LevelRow &l : r.levels)
        s.levels.push_back({l.wavelengthNm, l.dispersion, l.total});
    return s;
}

} // namespace tool
