// The route as one JSON document, every number at full precision (null where there is
// none), described by schemas/route.schema.json.
#include "writers/route/route_writers.h"

#include "model/names.h"
#include "model/version.h"
#include "text/json_format.h"

#include <nlohmann/json.hpp>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// The library turns a braced list into an object when every element is a pair that starts with a
// string, as here. plusMinus is always present and is null when the extreme is not resolved, so a
// reader finds the same keys in both cases.
Json extremeJson(const RouteExtreme &e) {
    return {{"value", e.value},
            {"wavelengthNm", e.wavelengthNm},
            {"plusMinus", e.resolved ? Json(e.plusMinus) : Json()}};
}

} // namespace

// The type keeps keys in the order they are inserted, so the order of these statements is the
// order in the document. r.spans must not be empty: the approximation is read from its first
// element, which is undefined for an empty vector.
std::string routeJson(const RouteReport &r) {
    const Route &route = r.route;
    Json doc;
    doc["analyzer"] = {{"name", "dar4410"}, {"version", analyzerVersion()}};
    doc["command"] = "route";
    doc["approximation"] = aproxInfo(r.spans.front().dispersion.settings.aprox).key;
    doc["lengthKm"] = route.lengthKm;
    doc["routeFile"] = r.routeFile.empty() ? Json() : Json(r.routeFile);
    Json spans = Json::array();
    for (size_t i = 0; i < r.spans.size(); ++i) {
        const FileReport &s = r.spans[i];
        // The flags may be fewer than the spans; a span without a flag counts as having its length
        // from its own file. This is the same rule as in lengthFrom, but the key here is
        // "routeFile", not the readable "route file".
        const bool fromRoute = i < r.lengthFromRouteFile.size() && r.lengthFromRouteFile[i];
        spans.push_back(
            {{"file", s.path},
             {"fibreIdentifier", s.fibre.identifier.empty() ? Json() : Json(s.fibre.identifier)},
             {"lengthKm", s.dispersion.lengthKm},
             {"lengthFrom", fromRoute ? "routeFile" : "file"}});
    }
    doc["spans"] = spans;
    // Started as an array, because a default Json is null: a route without levels then gives []
    // and not null. The spans, bands and budgets do the same.
    Json levels = Json::array();
    for (const RouteLevel &l : route.levels)
        levels.push_back({{"wavelengthNm", l.wavelengthNm},
                          {"totalDispersionPsPerNm", l.total},
                          {"plusMinus", l.resolved ? Json(l.totalPlusMinus) : Json()},
                          {"slopePsPerNm2", l.slope},
                          {"slopePlusMinus", l.resolved ? Json(l.slopePlusMinus) : Json()}});
    doc["levels"] = levels;
    Json bands = Json::array();
    // The step is a constant here and is also worded in the text report as "every 0.1 nm". Both
    // must follow the step at which the bands are searched.
    for (const RouteBand &b : route.bands)
        bands.push_back({{"band", b.key},
                         {"fromNm", b.fromNm},
                         {"toNm", b.toNm},
                         {"stepNm", 0.1},
                         {"minTotalDispersionPsPerNm", extremeJson(b.minTotal)},
                         {"maxTotalDispersionPsPerNm", extremeJson(b.maxTotal)},
                         {"minSlopePsPerNm2", extremeJson(b.minSlope)},
                         {"maxSlopePsPerNm2", extremeJson(b.maxSlope)}});
    doc["bands"] = bands;
    Json budgets = Json::array();
    // "at" says where the budget applies and has two types: a band's key as a string, or a
    // wavelength as a number. "wavelengthNm" is where the judged total lies, which for a band is a
    // point somewhere within it.
    for (const RouteBudget &b : route.budgets)
        budgets.push_back({{"at", b.band ? Json(b.key) : Json(b.wavelengthNm)},
                           {"maximumPsPerNm", b.maximum},
                           {"totalDispersionPsPerNm", b.value},
                           {"wavelengthNm", b.atNm},
                           {"plusMinus", b.resolved ? Json(b.plusMinus) : Json()},
                           {"verdict", verdictKey(b.verdict)},
                           {"marginal", b.marginal}});
    doc["budgets"] = budgets;
    // Without budgets nothing was judged, so the verdict is null and marginal is false, whatever
    // the route's own fields hold.
    doc["verdict"] = route.budgets.empty() ? Json() : Json(verdictKey(route.verdict));
    doc["marginal"] = !route.budgets.empty() && route.marginal;
    doc["decisionRule"] = decisionRuleKey(route.rules.rule);
    doc["delayUncertaintyPs"] = route.rules.delayUncertaintyPs;
    return layoutJson(doc);
}

} // namespace tool
