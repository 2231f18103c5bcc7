// The JSON document's `statistics`: every number at full precision, null where a figure is
// undefined (no value; the standard deviation of one).
#include "writers/statistics/statistics_rows.h"
#include "writers/statistics/statistics_writers.h"

#include "text/json_format.h"

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

Json statisticJson(const RunningStatistic &r) {
    const bool any = r.count > 0;
    return {{"count", r.count},
            {"minimum", any ? Json(r.minimum) : Json()},
            {"minimumFibre", any ? Json(r.minimumFibre) : Json()},
            {"mean", any ? Json(r.mean) : Json()},
            {"maximum", any ? Json(r.maximum) : Json()},
            {"maximumFibre", any ? Json(r.maximumFibre) : Json()},
            {"standardDeviation", r.hasDeviation() ? Json(r.deviation()) : Json()}};
}

} // namespace

Json statisticsJson(const BatchStatistics &s) {
    Json cables = Json::array();
    for (const CableStatistics &c : s.cables()) {
        Json cable;
        cable["cable"] = c.hasCable ? Json(c.cable) : Json();
        cable["files"] = c.files;
        cable["analysed"] = c.analysed;
        if (s.checked())
            cable["verdicts"] = {{"pass", c.pass},
                                 {"marginal", c.marginal},
                                 {"fail", c.fail},
                                 {"undecided", c.undecided},
                                 {"modelDependent", c.modelDependent},
                                 {"notEvaluated", c.notEvaluated}};
        else
            cable["verdicts"] = nullptr;
        cable["zeroDispersionWavelengthNm"] = statisticJson(c.lambda0);
        cable["zeroDispersionSlopePsPerNm2Km"] = statisticJson(c.s0);
        Json levels = Json::array();
        for (const LevelStatistics &l : c.levels)
            levels.push_back({{"wavelengthNm", l.wavelengthNm},
                              {"dispersionPsPerNmKm", statisticJson(l.dispersion)},
                              {"totalDispersionPsPerNm", statisticJson(l.total)}});
        cable["levels"] = levels;
        cable["rmsResidualPsPerKm"] = statisticJson(c.rms);
        cables.push_back(cable);
    }
    return {
        {"groupedBy", "fibre.cable"}, {"standardDeviation", "sample (n - 1)"}, {"cables", cables}};
}

std::string jsonReportEndWithStatistics(const BatchStatistics &s) {
    return "\n  ],\n  \"statistics\": " + layoutJsonAt(statisticsJson(s), 2) + "\n}\n";
}

} // namespace tool
