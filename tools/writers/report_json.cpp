// The JSON report: one document, one object per file, every number at full precision
// (shortest text that reads back to the same double).
#include "writers/report.h"

#include "model/fibre.h"
#include "model/names.h"
#include "model/version.h"
#include "text/json_format.h"

#include <nlohmann/json.hpp>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

Json range(double nominal, double low, double high, double plusMinus) {
    return {{"nominal", nominal}, {"low", low}, {"high", high}, {"plusMinus", plusMinus}};
}

Json spreadJson(const DispersionResult &r) {
    const ResolutionSpread &s = r.spread;
    if (!s.available) return {{"available", false}, {"reason", s.reason}};
    Json totals = Json::array();
    for (size_t i = 0; i < r.levels.size(); ++i) {
        Json total = {{"wavelengthNm", r.levels[i].wavelengthNm}};
        total.update(range(r.levels[i].total, s.totalLow[i], s.totalHigh[i], s.totalPlusMinus[i]));
        totals.push_back(total);
    }
    return {{"available", true},
            {"refits", s.fits},
            {"combinations", 16},
            {"zeroDispersionWavelengthNm",
             range(r.zeroNm, s.zeroLowNm, s.zeroHighNm, s.zeroPlusMinusNm)},
            {"slopePsPerNm2Km", range(r.zeroSlope, s.slopeLow, s.slopeHigh, s.slopePlusMinus)},
            {"totalDispersionPsPerNm", totals}};
}

Json qualifiersJson(const Qualifiers &q) {
    return Json(qualifierKeys(q));
}

// A limit's bounds as its file gives them, for a reader who plots them.
Json boundsJson(const LimitResult &l) {
    Json out = Json::object();
    switch (l.kind) {
    case LimitKind::Band:
        if (!l.lower.empty()) {
            Json curve = Json::array();
            for (const Breakpoint &b : l.lower)
                curve.push_back({b.nm, b.value});
            out["lower"] = curve;
        }
        if (!l.upper.empty()) {
            Json curve = Json::array();
            for (const Breakpoint &b : l.upper)
                curve.push_back({b.nm, b.value});
            out["upper"] = curve;
        }
        break;
    case LimitKind::MinAbsDispersion:
        out["minAbs"] = l.minAbs;
        break;
    case LimitKind::MaxAbsDispersion:
        out["maxAbs"] = l.maxAbs;
        break;
    case LimitKind::DispersionSpread:
        out["maxSpread"] = l.maxSpread;
        break;
    default:
        if (l.hasMin) out["min"] = l.min;
        if (l.hasMax) out["max"] = l.max;
        break;
    }
    return out;
}

// One check: the category, its source, the decision rule, its verdict and each limit's
// value, +-, margin, verdict and qualifiers.
Json checkJson(const CheckResult &c) {
    Json limits = Json::array();
    for (const LimitResult &l : c.limits) {
        const bool shown = l.available && l.verdict != Verdict::NotEvaluated;
        Json limit = {{"quantity", l.quantity}, {"kind", limitKindKey(l.kind)}, {"limit", l.limit}};
        limit["bounds"] = boundsJson(l);
        if (!bandKind(l.kind) && l.kind != LimitKind::Lambda0 && l.kind != LimitKind::S0)
            limit["wavelengthNm"] = l.wavelengthNm;
        if (l.banded) {
            limit["fromNm"] = l.fromNm;
            limit["toNm"] = l.toNm;
        }
        limit["value"] = l.available ? Json(l.value) : Json(nullptr);
        limit["plusMinus"] = shown && l.plusMinusKnown ? Json(l.plusMinus) : Json(nullptr);
        limit["margin"] = shown ? Json(l.margin) : Json(nullptr);
        if (l.banded) limit["worstWavelengthNm"] = shown ? Json(l.worstNm) : Json(nullptr);
        limit["pass"] = l.verdict == Verdict::Pass;
        limit["verdict"] = verdictKey(l.verdict);
        limit["qualifiers"] = qualifiersJson(l.qualifiers);
        Json parts = Json::array();
        for (const auto &p : l.extrapolatedParts)
            parts.push_back({p.first, p.second});
        limit["extrapolatedNm"] = parts;
        if (!l.models.empty()) {
            Json models = Json::array();
            for (const ModelVerdict &m : l.models)
                models.push_back({{"approximation", m.aprox},
                                  {"value", m.value},
                                  {"margin", m.margin},
                                  {"verdict", verdictKey(m.verdict)}});
            limit["models"] = models;
        }
        if (!l.notEvaluated.empty()) limit["note"] = l.notEvaluated;
        limits.push_back(limit);
    }
    Json out = {{"standard", c.standard},
                {"title", c.title},
                {"pass", passes(c)},
                {"verdict", verdictKey(c.verdict)},
                {"qualifiers", qualifiersJson(c.qualifiers)},
                {"decisionRule", decisionRuleKey(c.rules.rule)},
                {"delayUncertaintyPs", c.rules.delayUncertaintyPs}};
    if (c.verdict == Verdict::NotEvaluated) out["notEvaluated"] = c.notEvaluated;
    if (c.verdict == Verdict::NotChecked) out["notChecked"] = c.notChecked;
    if (!c.limitsFile.empty()) out["limitsFile"] = c.limitsFile;
    const LimitsSource &src = c.source;
    if (!src.recommendation.empty()) {
        Json source = {{"recommendation", src.recommendation}};
        for (const auto &field :
             {std::make_pair("edition", &src.edition), std::make_pair("table", &src.table),
              std::make_pair("url", &src.url), std::make_pair("reference", &src.reference)})
            if (!field.second->empty()) source[field.first] = *field.second;
        out["source"] = source;
    }
    out["limits"] = limits;
    return out;
}

// The job's fields as its file names them, those it gives.
Json jobJson(const Job &job) {
    Json out = {{"file", job.file}};
    const auto put = [&out](Json &into, const char *key, const std::string &value) {
        if (!value.empty()) into[key] = value;
        (void)out;
    };
    put(out, "customer", job.customer);
    put(out, "project", job.project);
    put(out, "order", job.order);
    put(out, "cable", job.cable);
    put(out, "drum", job.drum);
    Json specification = Json::object(), instrument = Json::object();
    put(specification, "name", job.specification);
    put(specification, "revision", job.specificationRevision);
    put(instrument, "model", job.instrumentModel);
    put(instrument, "serialNumber", job.instrumentSerial);
    put(instrument, "calibrationDate", job.calibrationDate);
    if (!specification.empty()) out["specification"] = specification;
    if (!instrument.empty()) out["instrument"] = instrument;
    put(out, "operator", job.operatorName);
    put(out, "testSite", job.testSite);
    put(out, "remarks", job.remarks);
    return out;
}

Json fibreJson(const FibreInfo &fibre) {
    Json out = Json::object();
    for (const FibreTextField &f : fibreTextFields())
        if (!(fibre.*f.member).empty()) out[f.key] = fibre.*f.member;
    if (fibre.hasTemperature) out["temperatureC"] = fibre.temperatureC;
    if (!fibre.notes.empty()) out["notes"] = fibre.notes;
    if (!fibre.category.empty()) out["category"] = fibre.category;
    return out;
}

Json dispersionJson(const FileReport &f) {
    const DispersionResult &r = f.dispersion;
    const AproxInfo &aprox = aproxInfo(r.settings.aprox);
    Json out;
    out["approximation"] = {{"key", aprox.key}, {"name", aprox.title}, {"formula", aprox.formula}};
    out["fittingRangeNm"] = {r.rangeLowNm, r.rangeHighNm};
    out["wavelengthsTakingPart"] = r.takingPart;
    out["fit"] = {{"coefficients", aprox.coefficients},
                  {"wavelengths", r.takingPart},
                  {"determined", fitDetermined(r)},
                  {"throughThePoints", fitThroughPoints(r)}};
    out["reference"] = {{"index", r.reference},
                        {"wavelengthNm", r.measured[r.reference].wavelengthNm},
                        {"fibreLengthKm", r.lengthKm},
                        {"lengthFactor", r.lengthFactor}};
    if (r.fitted) {
        Json coef = Json::array();
        for (int i = 0; i < aprox.coefficients; ++i)
            coef.push_back(
                {{"name", aprox.names[i]}, {"value", r.coef[i]}, {"unit", aprox.units[i]}});
        out["coefficients"] = {{"kind", r.coefKind},
                               {"array", Json(std::vector<double>(r.coef, r.coef + 5))},
                               {"terms", coef}};
        Json rows = Json::array();
        for (const MeasuredRow &m : r.measured) {
            Json row = {{"wavelengthNm", m.wavelengthNm}, {"takesPart", m.takesPart}};
            row["relativeDelayPsPerKm"] = m.relativeDelay;
            if (r.levelled && (m.takesPart || m.wavelengthNm > 0.0))
                row["fittedDelayPsPerKm"] = m.fittedDelay;
            if (r.levelled && m.takesPart) row["residualPsPerKm"] = m.relativeDelay - m.fittedDelay;
            rows.push_back(row);
        }
        out["measured"] = rows;
    }
    if (r.graphed) {
        const GraphInfo &graph = graphInfo(r.settings.graph);
        const AxisInfo &axis = axisInfo(r.settings.axisKind);
        out["graph"] = {{"quantity", graph.key},  {"unit", graph.unit},
                        {"axis", axis.key},       {"scalePerDivision", r.settings.scale},
                        {"scaleUnit", axis.unit}, {"points", r.graph.value.size()},
                        {"maximum", r.graphMax},  {"minimum", r.graphMin}};
    }
    if (r.scaled) out["verticalScale"] = {{"division", r.division}, {"offset", r.offset}};
    if (r.zeroFound)
        out["zeroDispersion"] = {{"wavelengthNm", r.zeroNm}, {"slopePsPerNm2Km", r.zeroSlope}};
    if (r.levelled) {
        Json levels = Json::array();
        for (const LevelRow &l : r.levels)
            levels.push_back({{"wavelengthNm", l.wavelengthNm},
                              {"delayPsPerKm", l.delay},
                              {"dispersionPsPerNmKm", l.dispersion},
                              {"slopePsPerNm2Km", l.slope},
                              {"totalDispersionPsPerNm", l.total},
                              {"extrapolated", extrapolated(r, l.wavelengthNm)}});
        out["levels"] = levels;
    }
    if (r.quality.available)
        out["fitQuality"] = {{"rmsResidualPsPerKm", r.quality.rmsResidual},
                             {"maxAbsResidualPsPerKm", r.quality.maxAbsResidual},
                             {"wavelengths", r.takingPart}};
    if (r.fitted) out["markerResolution"] = spreadJson(r);
    out["warnings"] = r.warnings;
    if (f.checked && !f.checkList) out["check"] = checkJson(f.check());
    // A list of checks: each, in the order --check names them, and the overall verdict.
    if (f.checked && f.checkList) {
        Json checks = Json::array();
        for (const CheckResult &c : f.checks)
            checks.push_back(checkJson(c));
        out["checks"] = checks;
        out["verdict"] = verdictKey(f.verdict);
        out["qualifiers"] = qualifiersJson(f.qualifiers);
    }
    return out;
}

Json attenuationJson(const FileReport &f) {
    const AttenuationResult &r = f.attenuation;
    Json out;
    out["graph"] = {{"startNm", r.graphStartNm}, {"nmPerPosition", r.graphNmPerPosition}};
    if (r.graphed) {
        out["graph"]["maximum"] = r.graphMax;
        out["graph"]["minimum"] = r.graphMin;
    }
    if (r.levelled) {
        Json outputs = Json::array();
        for (const OutputRow &o : r.outputs)
            outputs.push_back(
                {{"wavelengthNm", o.wavelengthNm}, {"attenuationDbPerKm", o.attenuation}});
        out["outputs"] = outputs;
        Json levels = Json::array();
        for (const SaLevelRow &l : r.levels)
            levels.push_back({{"wavelengthNm", l.wavelengthNm}, {"attenuationDbPerKm", l.level}});
        out["levels"] = levels;
    }
    return out;
}

Json fileJson(Command command, const FileReport &f) {
    Json file = {{"file", f.path}, {"description", f.description}};
    if (f.fibre.present) file["fibre"] = fibreJson(f.fibre);
    file["status"] = statusKey(f.status);
    if (f.status != Status::Ok) file["error"] = f.error;
    if (f.status != Status::Invalid) {
        if (command == Command::Dispersion)
            file["dispersion"] = dispersionJson(f);
        else
            file["attenuation"] = attenuationJson(f);
    }
    return file;
}

Json documentHead(Command command, const Job &job) {
    Json doc;
    doc["analyzer"] = {{"name", "dar4410"}, {"version", analyzerVersion()}};
    doc["command"] = command == Command::Dispersion ? "cd" : "sa";
    if (job.present) doc["job"] = jobJson(job);
    return doc;
}

} // namespace

// The document's members laid out as layoutJson lays out the whole: the results array, of
// objects, one element a line at two levels of indent.
std::string jsonReportStart(Command command, const Job &job) {
    const Json doc = documentHead(command, job);
    std::string out = "{\n";
    for (auto it = doc.begin(); it != doc.end(); ++it)
        out += "  " + layoutJsonAt(Json(it.key()), 0) + ": " + layoutJsonAt(it.value(), 2) + ",\n";
    return out + "  \"results\": [\n";
}

std::string jsonReportFile(Command command, const FileReport &file, bool first) {
    return (first ? "    " : ",\n    ") + layoutJsonAt(fileJson(command, file), 4);
}

std::string jsonReportEnd() {
    return "\n  ]\n}\n";
}

std::string jsonReport(Command command, const std::vector<FileReport> &files, const Job &job) {
    if (files.empty()) {
        Json doc = documentHead(command, job);
        doc["results"] = Json::array();
        return layoutJson(doc);
    }
    std::string out = jsonReportStart(command, job);
    for (size_t i = 0; i < files.size(); ++i)
        out += jsonReportFile(command, files[i], i == 0);
    return out + jsonReportEnd();
}

} // namespace tool
