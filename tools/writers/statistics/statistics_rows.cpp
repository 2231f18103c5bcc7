/*
 * Turns a cable's statistics into a flat list of rows, so that the writers loop over quantities
 * and need not know the fields behind them. A row carries its names, its printf format and
 * pointers to the statistic and its limits; statisticFigures follows those pointers for the
 * percentiles and Ppk. The remaining functions put a cable's name and verdict counts into words.
 */
#include "writers/statistics/statistics_rows.h"

#include "text/printable.h"
#include "text/text_format.h"

namespace tool {

// The rows point into `c` and copy none of its statistics, so `c` must outlive them and its levels
// must not be resized meanwhile.
std::vector<StatisticsRow> statisticsRows(const CableStatistics &c) {
    // The formats of the text report's results: lambda0 and total dispersion to the pm and
    // fs/nm, S0 to 1e-5, D to 1e-4.
    std::vector<StatisticsRow> rows = {
        {"lambda0", "lambda0 (nm)", "nm", "%.3f", false, 0.0, &c.lambda0, &c.lambda0Limits},
        {"s0", "S0 (ps/(nm\xC2\xB2 km))", "ps/(nm\xC2\xB2 km)", "%.5f", false, 0.0, &c.s0,
         &c.s0Limits}};
    for (const LevelStatistics &l : c.levels) {
        const std::string at = format("%.3f nm", l.wavelengthNm);
        rows.push_back({"dispersion", "D at " + at + " (ps/(nm km))", "ps/(nm km)", "%.4f", true,
                        l.wavelengthNm, &l.dispersion, &l.dispersionLimits});
        // No limits are given here or for the residual, so the pointer stays null and these rows
        // have no Ppk.
        rows.push_back({"totalDispersion", "total at " + at + " (ps/nm)", "ps/nm", "%.3f", true,
                        l.wavelengthNm, &l.total});
    }
    rows.push_back({"rmsResidual", "RMS residual (ps/km)", "ps/km", "%.3f", false, 0.0, &c.rms});
    return rows;
}

std::string cableTitle(const CableStatistics &c) {
    return (c.hasCable ? "cable " + shortText(c.cable) : std::string("no cable")) +
           (c.hasCategory ? ", category " + shortText(c.category) : std::string(", no category"));
}

StatisticFigures statisticFigures(const StatisticsRow &row) {
    StatisticFigures f;
    const RunningStatistic &r = *row.statistic;
    const Percentiles p = r.percentiles();
    f.p5 = p.p5;
    f.p50 = p.p50;
    f.p95 = p.p95;
    // The null test must come first, as the limits are dereferenced in the call. performanceIndex
    // writes f.ppk through its argument; read it only when hasPpk is true.
    f.hasPpk = row.limits != nullptr && performanceIndex(r, *row.limits, f.ppk);
    return f;
}

std::string verdictCountsText(const CableStatistics &c) {
    std::string out = format("check: %zu pass, %zu fail", c.pass, c.fail);
    if (c.undecided > 0) out += format(", %zu undecided", c.undecided);
    if (c.modelDependent > 0) out += format(", %zu model-dependent", c.modelDependent);
    if (c.notEvaluated > 0) out += format(", %zu not evaluated", c.notEvaluated);
    if (c.marginal > 0) out += format(" (%zu marginal)", c.marginal);
    return out;
}

} // namespace tool
