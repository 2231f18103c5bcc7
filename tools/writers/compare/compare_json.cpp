// The comparison as one JSON document, every number at full precision (null where there is
// none), described by schemas/compare.schema.json.
#include "writers/compare/compare_writers.h"

#include "model/names.h"
#include "model/version.h"
#include "text/json_format.h"

#include <nlohmann/json.hpp>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

Json measurementJson(const FileReport &f) {
    Json out = {{"file", f.path}};
    out["fibreIdentifier"] = f.fibre.identifier.empty() ? Json() : Json(f.fibre.identifier);
    out["date"] = f.fibre.date.empty() ? Json() : Json(f.fibre.date);
    return out;
}

} // namespace

nlohmann::ordered_json comparedQuantityJson(const ComparedQuantity &q) {
    Json item = {{"quantity", q.key}};
    item["wavelengthNm"] = q.atWavelength ? Json(q.wavelengthNm) : Json();
    item["unit"] = comparedUnit(q);
    item["earlier"] = q.earlier;
    item["later"] = q.later;
    item["change"] = q.change;
    item["earlierPlusMinus"] = q.resolved ? Json(q.earlierPlusMinus) : Json();
    item["laterPlusMinus"] = q.resolved ? Json(q.laterPlusMinus) : Json();
    item["combinedPlusMinus"] = q.resolved ? Json(q.combinedPlusMinus) : Json();
    item["withinResolution"] = q.resolved ? Json(q.withinResolution) : Json();
    item["word"] = comparedWord(q);
    item["tolerance"] = q.hasTolerance ? Json(q.tolerance) : Json();
    item["verdict"] = q.hasTolerance ? Json(verdictKey(q.verdict)) : Json();
    item["marginal"] = q.hasTolerance && q.marginal;
    return item;
}

void addComparedQuantities(const Comparison &c, nlohmann::ordered_json &out) {
    Json quantities = Json::array();
    for (const ComparedQuantity &q : c.quantities)
        quantities.push_back(comparedQuantityJson(q));
    out["quantities"] = quantities;
    out["earlierOnlyLevelsNm"] = c.earlierOnlyNm;
    out["laterOnlyLevelsNm"] = c.laterOnlyNm;
}

namespace {

Json pairJson(const CompareReport &r) {
    const Comparison &c = r.comparison;
    Json doc;
    doc["earlier"] = measurementJson(r.earlier);
    doc["later"] = measurementJson(r.later);
    doc["approximation"] = aproxInfo(r.earlier.dispersion.settings.aprox).key;
    doc["combinedPlusMinus"] = "sum";
    addComparedQuantities(c, doc);
    doc["verdict"] = c.toleranced ? Json(verdictKey(c.verdict)) : Json();
    doc["marginal"] = c.toleranced && c.marginal;
    doc["decisionRule"] = decisionRuleKey(c.rules.rule);
    doc["delayUncertaintyPs"] = c.rules.delayUncertaintyPs;
    doc["warnings"] = r.warnings;
    return doc;
}

Json head() {
    Json doc;
    doc["analyzer"] = {{"name", "dar4410"}, {"version", analyzerVersion()}};
    doc["command"] = "compare";
    return doc;
}

} // namespace

std::string compareJson(const CompareReport &r) {
    Json doc = head();
    doc.update(pairJson(r));
    return layoutJson(doc);
}

std::string compareJsonBatchStart() {
    const Json doc = head();
    std::string out = "{\n";
    for (auto it = doc.begin(); it != doc.end(); ++it)
        out += "  " + layoutJsonAt(Json(it.key()), 0) + ": " + layoutJsonAt(it.value(), 2) + ",\n";
    return out + "  \"pairs\": [\n";
}

std::string compareJsonBatchPair(const CompareReport &r, bool first) {
    Json pair;
    if (r.error.empty()) {
        pair = pairJson(r);
    } else {
        pair["earlier"] = measurementJson(r.earlier);
        pair["later"] = measurementJson(r.later);
        pair["error"] = r.error;
    }
    return (first ? "    " : ",\n    ") + layoutJsonAt(pair, 4);
}

std::string compareJsonBatchEnd() {
    return "\n  ]\n}\n";
}

} // namespace tool
