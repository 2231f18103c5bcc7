// The JSON report: one document, one object per file, every number at full precision
// (shortest text that reads back to the same double).
#include "writers/report.h"

#include "model/fibre.h"
#include "model/names.h"
#include "model/version.h"
#include "text/json_writer.h"

namespace tool {

namespace {

// Each part is written as it is made (text/json_writer.h), members in the order a reader
// finds them documented; the bytes are those of laying out the same tree.

void range(JsonWriter &w, const char *name, double nominal, double low, double high,
           double plusMinus) {
    w.key(name).beginObject();
    w.key("nominal").value(nominal);
    w.key("low").value(low);
    w.key("high").value(high);
    w.key("plusMinus").value(plusMinus);
    w.endObject();
}

void spreadJson(JsonWriter &w, const DispersionResult &r) {
    const ResolutionSpread &s = r.spread;
    w.key("markerResolution").beginObject();
    w.key("available").value(s.available);
    if (!s.available) {
        w.key("reason").value(s.reason);
        w.endObject();
        return;
    }
    w.key("refits").value(s.fits);
    w.key("combinations").value(16);
    range(w, "zeroDispersionWavelengthNm", r.zeroNm, s.zeroLowNm, s.zeroHighNm, s.zeroPlusMinusNm);
    range(w, "slopePsPerNm2Km", r.zeroSlope, s.slopeLow, s.slopeHigh, s.slopePlusMinus);
    w.key("totalDispersionPsPerNm").beginArray();
    for (size_t i = 0; i < r.levels.size(); ++i) {
        w.beginObject();
        w.key("wavelengthNm").value(r.levels[i].wavelengthNm);
        w.key("nominal").value(r.levels[i].total);
        w.key("low").value(s.totalLow[i]);
        w.key("high").value(s.totalHigh[i]);
        w.key("plusMinus").value(s.totalPlusMinus[i]);
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

void qualifiersJson(JsonWriter &w, const Qualifiers &q) {
    w.key("qualifiers").line(qualifierKeys(q));
}

void curveJson(JsonWriter &w, const char *name, const std::vector<Breakpoint> &curve) {
    w.key(name).beginArray();
    for (const Breakpoint &b : curve)
        w.line({b.nm, b.value});
    w.endArray();
}

// A limit's bounds as its file gives them, for a reader who plots them.
void boundsJson(JsonWriter &w, const LimitResult &l) {
    w.key("bounds").beginObject();
    switch (l.kind) {
    case LimitKind::Band:
        if (!l.lower.empty()) curveJson(w, "lower", l.lower);
        if (!l.upper.empty()) curveJson(w, "upper", l.upper);
        break;
    case LimitKind::MinAbsDispersion:
        w.key("minAbs").value(l.minAbs);
        break;
    case LimitKind::MaxAbsDispersion:
        w.key("maxAbs").value(l.maxAbs);
        break;
    case LimitKind::DispersionSpread:
        w.key("maxSpread").value(l.maxSpread);
        break;
    default:
        if (l.hasMin) w.key("min").value(l.min);
        if (l.hasMax) w.key("max").value(l.max);
        break;
    }
    w.endObject();
}

// A number, or null where there is none.
void maybe(JsonWriter &w, const char *name, bool known, double value) {
    w.key(name);
    if (known)
        w.value(value);
    else
        w.null();
}

void limitJson(JsonWriter &w, const LimitResult &l) {
    const bool shown = l.available && l.verdict != Verdict::NotEvaluated;
    w.beginObject();
    w.key("quantity").value(l.quantity);
    w.key("kind").value(limitKindKey(l.kind));
    w.key("limit").value(l.limit);
    boundsJson(w, l);
    if (!bandKind(l.kind) && l.kind != LimitKind::Lambda0 && l.kind != LimitKind::S0)
        w.key("wavelengthNm").value(l.wavelengthNm);
    if (l.banded) {
        w.key("fromNm").value(l.fromNm);
        w.key("toNm").value(l.toNm);
    }
    maybe(w, "value", l.available, l.value);
    maybe(w, "plusMinus", shown && l.plusMinusKnown, l.plusMinus);
    maybe(w, "margin", shown, l.margin);
    if (l.banded) maybe(w, "worstWavelengthNm", shown, l.worstNm);
    w.key("pass").value(l.verdict == Verdict::Pass);
    w.key("verdict").value(verdictKey(l.verdict));
    qualifiersJson(w, l.qualifiers);
    w.key("extrapolatedNm").beginArray();
    for (const auto &p : l.extrapolatedParts)
        w.line({p.first, p.second});
    w.endArray();
    if (!l.models.empty()) {
        w.key("models").beginArray();
        for (const ModelVerdict &m : l.models) {
            w.beginObject();
            w.key("approximation").value(m.aprox);
            w.key("value").value(m.value);
            w.key("margin").value(m.margin);
            w.key("verdict").value(verdictKey(m.verdict));
            w.endObject();
        }
        w.endArray();
    }
    if (!l.notEvaluated.empty()) w.key("note").value(l.notEvaluated);
    w.endObject();
}

// One check: the category, its source, the decision rule, its verdict and each limit's
// value, +-, margin, verdict and qualifiers.
void checkJson(JsonWriter &w, const CheckResult &c) {
    w.beginObject();
    w.key("standard").value(c.standard);
    w.key("title").value(c.title);
    w.key("pass").value(passes(c));
    w.key("verdict").value(verdictKey(c.verdict));
    qualifiersJson(w, c.qualifiers);
    w.key("decisionRule").value(decisionRuleKey(c.rules.rule));
    w.key("delayUncertaintyPs").value(c.rules.delayUncertaintyPs);
    if (c.verdict == Verdict::NotEvaluated) w.key("notEvaluated").value(c.notEvaluated);
    if (c.verdict == Verdict::NotChecked) w.key("notChecked").value(c.notChecked);
    if (!c.limitsFile.empty()) w.key("limitsFile").value(c.limitsFile);
    const LimitsSource &src = c.source;
    if (!src.recommendation.empty()) {
        w.key("source").beginObject();
        w.key("recommendation").value(src.recommendation);
        for (const auto &field :
             {std::make_pair("edition", &src.edition), std::make_pair("table", &src.table),
              std::make_pair("url", &src.url), std::make_pair("reference", &src.reference)})
            if (!field.second->empty()) w.key(field.first).value(*field.second);
        w.endObject();
    }
    w.key("limits").beginArray();
    for (const LimitResult &l : c.limits)
        limitJson(w, l);
    w.endArray();
    w.endObject();
}

// The job's fields as its file names them, those it gives.
void jobJson(JsonWriter &w, const Job &job) {
    const auto put = [&w](const char *key, const std::string &value) {
        if (!value.empty()) w.key(key).value(value);
    };
    w.key("job").beginObject();
    w.key("file").value(job.file);
    put("customer", job.customer);
    put("project", job.project);
    put("order", job.order);
    put("cable", job.cable);
    put("drum", job.drum);
    if (!job.requirements.empty() || !job.requirementsRevision.empty()) {
        w.key("requirements").beginObject();
        put("name", job.requirements);
        put("revision", job.requirementsRevision);
        w.endObject();
    }
    if (!job.instrumentModel.empty() || !job.instrumentSerial.empty() ||
        !job.calibrationDate.empty()) {
        w.key("instrument").beginObject();
        put("model", job.instrumentModel);
        put("serialNumber", job.instrumentSerial);
        put("calibrationDate", job.calibrationDate);
        w.endObject();
    }
    put("operator", job.operatorName);
    put("testSite", job.testSite);
    put("remarks", job.remarks);
    w.endObject();
}

void fibreJson(JsonWriter &w, const FibreInfo &fibre) {
    w.key("fibre").beginObject();
    for (const FibreTextField &f : fibreTextFields())
        if (!(fibre.*f.member).empty()) w.key(f.key).value(fibre.*f.member);
    if (fibre.hasTemperature) w.key("temperatureC").value(fibre.temperatureC);
    if (!fibre.notes.empty()) w.key("notes").value(fibre.notes);
    if (!fibre.category.empty()) w.key("category").value(fibre.category);
    w.endObject();
}

void dispersionJson(JsonWriter &w, const FileReport &f) {
    const DispersionResult &r = f.dispersion;
    const AproxInfo &aprox = aproxInfo(r.settings.aprox);
    w.key("dispersion").beginObject();
    w.key("approximation").beginObject();
    w.key("key").value(aprox.key);
    w.key("name").value(aprox.title);
    w.key("formula").value(aprox.formula);
    w.endObject();
    w.key("fittingRangeNm").line({r.rangeLowNm, r.rangeHighNm});
    w.key("wavelengthsTakingPart").value(r.takingPart);
    w.key("fit").beginObject();
    w.key("coefficients").value(aprox.coefficients);
    w.key("wavelengths").value(r.takingPart);
    w.key("determined").value(fitDetermined(r));
    w.key("throughThePoints").value(fitThroughPoints(r));
    w.endObject();
    w.key("reference").beginObject();
    w.key("index").value(r.reference);
    w.key("wavelengthNm").value(r.measured[r.reference].wavelengthNm);
    w.key("fibreLengthKm").value(r.lengthKm);
    w.key("lengthFactor").value(r.lengthFactor);
    w.endObject();
    if (r.fitted) {
        w.key("coefficients").beginObject();
        w.key("kind").value(r.coefKind);
        w.key("array").line(std::vector<double>(r.coef, r.coef + 5));
        w.key("terms").beginArray();
        for (int i = 0; i < aprox.coefficients; ++i) {
            w.beginObject();
            w.key("name").value(aprox.names[i]);
            w.key("value").value(r.coef[i]);
            w.key("unit").value(aprox.units[i]);
            w.endObject();
        }
        w.endArray();
        w.endObject();
        w.key("measured").beginArray();
        for (const MeasuredRow &m : r.measured) {
            w.beginObject();
            w.key("wavelengthNm").value(m.wavelengthNm);
            w.key("takesPart").value(m.takesPart);
            w.key("relativeDelayPsPerKm").value(m.relativeDelay);
            if (r.levelled && (m.takesPart || m.wavelengthNm > 0.0))
                w.key("fittedDelayPsPerKm").value(m.fittedDelay);
            if (r.levelled && m.takesPart)
                w.key("residualPsPerKm").value(m.relativeDelay - m.fittedDelay);
            w.endObject();
        }
        w.endArray();
    }
    if (r.graphed) {
        const GraphInfo &graph = graphInfo(r.settings.graph);
        const AxisInfo &axis = axisInfo(r.settings.axisKind);
        w.key("graph").beginObject();
        w.key("quantity").value(graph.key);
        w.key("unit").value(graph.unit);
        w.key("axis").value(axis.key);
        w.key("scalePerDivision").value(r.settings.scale);
        w.key("scaleUnit").value(axis.unit);
        w.key("points").value(r.graph.value.size());
        w.key("maximum").value(r.graphMax);
        w.key("minimum").value(r.graphMin);
        w.endObject();
    }
    if (r.scaled) {
        w.key("verticalScale").beginObject();
        w.key("division").value(r.division);
        w.key("offset").value(r.offset);
        w.endObject();
    }
    if (r.zeroFound) {
        w.key("zeroDispersion").beginObject();
        w.key("wavelengthNm").value(r.zeroNm);
        w.key("slopePsPerNm2Km").value(r.zeroSlope);
        w.endObject();
    }
    if (r.levelled) {
        w.key("levels").beginArray();
        for (const LevelRow &l : r.levels) {
            w.beginObject();
            w.key("wavelengthNm").value(l.wavelengthNm);
            w.key("delayPsPerKm").value(l.delay);
            w.key("dispersionPsPerNmKm").value(l.dispersion);
            w.key("slopePsPerNm2Km").value(l.slope);
            w.key("totalDispersionPsPerNm").value(l.total);
            w.key("extrapolated").value(extrapolated(r, l.wavelengthNm));
            w.endObject();
        }
        w.endArray();
    }
    if (r.quality.available) {
        w.key("fitQuality").beginObject();
        w.key("rmsResidualPsPerKm").value(r.quality.rmsResidual);
        w.key("maxAbsResidualPsPerKm").value(r.quality.maxAbsResidual);
        w.key("wavelengths").value(r.takingPart);
        w.endObject();
    }
    if (r.fitted) spreadJson(w, r);
    w.key("warnings").line(r.warnings);
    if (f.checked && !f.checkList) {
        w.key("check");
        checkJson(w, f.check());
    }
    // A list of checks: each, in the order --check names them, and the overall verdict.
    if (f.checked && f.checkList) {
        w.key("checks").beginArray();
        for (const CheckResult &c : f.checks)
            checkJson(w, c);
        w.endArray();
        w.key("verdict").value(verdictKey(f.verdict));
        qualifiersJson(w, f.qualifiers);
    }
    w.endObject();
}

void attenuationJson(JsonWriter &w, const FileReport &f) {
    const AttenuationResult &r = f.attenuation;
    w.key("attenuation").beginObject();
    w.key("graph").beginObject();
    w.key("startNm").value(r.graphStartNm);
    w.key("nmPerPosition").value(r.graphNmPerPosition);
    if (r.graphed) {
        w.key("maximum").value(r.graphMax);
        w.key("minimum").value(r.graphMin);
    }
    w.endObject();
    if (r.levelled) {
        w.key("outputs").beginArray();
        for (const OutputRow &o : r.outputs) {
            w.beginObject();
            w.key("wavelengthNm").value(o.wavelengthNm);
            w.key("attenuationDbPerKm").value(o.attenuation);
            w.endObject();
        }
        w.endArray();
        w.key("levels").beginArray();
        for (const SaLevelRow &l : r.levels) {
            w.beginObject();
            w.key("wavelengthNm").value(l.wavelengthNm);
            w.key("attenuationDbPerKm").value(l.level);
            w.endObject();
        }
        w.endArray();
    }
    w.endObject();
}

void fileJson(JsonWriter &w, Command command, const FileReport &f) {
    w.beginObject();
    w.key("file").value(f.path);
    w.key("description").value(f.description);
    if (f.fibre.present) fibreJson(w, f.fibre);
    w.key("status").value(statusKey(f.status));
    if (f.status != Status::Ok) w.key("error").value(f.error);
    if (f.status != Status::Invalid) {
        if (command == Command::Dispersion)
            dispersionJson(w, f);
        else
            attenuationJson(w, f);
    }
    w.endObject();
}

// The document's members before its results, each followed by its comma.
void documentHead(JsonWriter &w, Command command, const Job &job) {
    w.key("analyzer").beginObject();
    w.key("name").value("dar4410");
    w.key("version").value(analyzerVersion());
    w.endObject();
    w.key("command").value(command == Command::Dispersion ? "cd" : "sa");
    if (job.present) jobJson(w, job);
}

} // namespace

// The document's start, as far as its results array, of objects, one element a line at two
// levels of indent: the document's end closes them.
std::string jsonReportStart(Command command, const Job &job) {
    std::string out;
    JsonWriter w(out);
    w.beginObject();
    documentHead(w, command, job);
    return out + ",\n  \"results\": [\n";
}

std::string jsonReportFile(Command command, const FileReport &file, bool first) {
    std::string out = first ? "    " : ",\n    ";
    JsonWriter w(out, 4);
    fileJson(w, command, file);
    return out;
}

std::string jsonReportEnd() {
    return "\n  ]\n}\n";
}

std::string jsonReport(Command command, const std::vector<FileReport> &files, const Job &job) {
    if (files.empty()) {
        std::string out;
        JsonWriter w(out);
        w.beginObject();
        documentHead(w, command, job);
        w.key("results").beginArray();
        w.endArray();
        w.endObject();
        return out + "\n";
    }
    std::string out = jsonReportStart(command, job);
    for (size_t i = 0; i < files.size(); ++i)
        out += jsonReportFile(command, files[i], i == 0);
    return out + jsonReportEnd();
}

} // namespace tool
