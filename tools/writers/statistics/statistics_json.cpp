// The JSON document's `statistics`: every number at full precision, null where a figure is
// undefined (no value; the standard deviation of one).
#include "writers/statistics/statistics_rows.h"
#include "writers/statistics/statistics_writers.h"

#include "text/json_format.h"

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// Null both for a row that carries no limits and for a group that sets neither bound. A group with
// only an upper limit of 1324 gives a null low and a high of 1324.
Json limitsJson(const LimitBounds *l) {
    if (l == nullptr || !l->any()) return nullptr;
    // nlohmann reads a braced list as an object when each element is a pair starting with a
    // string, so a further entry must keep that form.
    return {{"low", l->hasLow ? Json(l->low) : Json()},
            {"high", l->hasHigh ? Json(l->high) : Json()}};
}

Json statisticJson(const StatisticsRow &row) {
    const RunningStatistic &r = *row.statistic;
    const bool any = r.count > 0;
    // Computed for an empty statistic too; `any` then keeps its percentiles out of the document.
    const StatisticFigures f = statisticFigures(row);
    // Both branches of each choice are wrapped in Json so that they have one type; a default Json
    // is null. The keys are thus present even at count 0, and ordered_json keeps them in the order
    // given here.
    Json out = {{"count", r.count},
                {"minimum", any ? Json(r.minimum) : Json()},
                {"minimumFibre", any ? Json(r.minimumFibre) : Json()},
                {"mean", any ? Json(r.mean) : Json()},
                {"maximum", any ? Json(r.maximum) : Json()},
                {"maximumFibre", any ? Json(r.maximumFibre) : Json()},
                {"standardDeviation", r.hasDeviation() ? Json(r.deviation()) : Json()},
                {"p5", any ? Json(f.p5) : Json()},
                {"p50", any ? Json(f.p50) : Json()},
                {"p95", any ? Json(f.p95) : Json()}};
    // Rows without a limits pointer (total dispersion, RMS residual) lack both keys. A row whose
    // group sets no bound has them, with limits null.
    if (row.limits != nullptr) {
        out["limits"] = limitsJson(row.limits);
        out["ppk"] = f.hasPpk ? Json(f.ppk) : Json();
    }
    return out;
}

// The noted fibres: those that fail, are marginal or have no verdict, with the reason.
Json notedJson(const CableStatistics &c) {
    // Starts as an explicit array, so that a cable with nothing noted gives [] and not null.
    Json out = Json::array();
    for (const NotedFibre &n : c.noted)
        out.push_back({{"fibre", n.fibre},
                       {"verdict", verdictKey(n.verdict)},
                       {"marginal", n.marginal},
                       {"reason", n.reason}});
    return out;
}

} // namespace

Json statisticsJson(const BatchStatistics &s) {
    Json cables = Json::array();
    for (const CableStatistics &c : s.cables()) {
        Json cable;
        cable["cable"] = c.hasCable ? Json(c.cable) : Json();
        cable["category"] = c.hasCategory ? Json(c.category) : Json();
        cable["files"] = c.files;
        cable["analysed"] = c.analysed;
        // Without a check the verdicts are null, not zeros that would read as a result; the noted
        // list is then left out altogether.
        if (s.checked())
            cable["verdicts"] = {{"pass", c.pass},
                                 {"marginal", c.marginal},
                                 {"fail", c.fail},
                                 {"undecided", c.undecided},
                                 {"modelDependent", c.modelDependent},
                                 {"notEvaluated", c.notEvaluated}};
        else
            cable["verdicts"] = nullptr;
        // The rows are taken by position, so this function depends on the order in statisticsRows:
        // two fixed rows, a pair per level, the residual last. With two levels there are 7 rows:
        // the second level's are rows[4] and rows[5], and back() is rows[6].
        const std::vector<StatisticsRow> rows = statisticsRows(c);
        cable["zeroDispersionWavelengthNm"] = statisticJson(rows[0]);
        cable["zeroDispersionSlopePsPerNm2Km"] = statisticJson(rows[1]);
        Json levels = Json::array();
        for (size_t i = 0; i < c.levels.size(); ++i)
            levels.push_back({{"wavelengthNm", c.levels[i].wavelengthNm},
                              {"dispersionPsPerNmKm", statisticJson(rows[2 + 2 * i])},
                              {"totalDispersionPsPerNm", statisticJson(rows[3 + 2 * i])}});
        cable["levels"] = levels;
        cable["rmsResidualPsPerKm"] = statisticJson(rows.back());
        if (s.checked()) cable["noted"] = notedJson(c);
        cables.push_back(cable);
    }
    return {{"groupedBy", "fibre.cable and fibre.category"},
            {"standardDeviation", "sample (n - 1)"},
            {"percentiles", kPercentileEstimator},
            {"processPerformance", kPerformanceIndex},
            {"cables", cables}};
}

// The text starts by closing an array that must still be open in the output, and ends by closing
// the document's object, so nothing may follow it.
std::string jsonReportEndWithStatistics(const BatchStatistics &s) {
    return "\n  ],\n  \"statistics\": " + layoutJsonAt(statisticsJson(s), 2) + "\n}\n";
}

} // namespace tool
