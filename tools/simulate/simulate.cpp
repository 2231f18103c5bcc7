#include "simulate/simulate.h"

#include "model/fibre.h"
#include "model/units.h"
#include "simulate/fibre_model.h"
#include "text/json_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// The instrument reads attenuation to 0.001 dB/km; its weight tables carry six decimals.
// The double nearest the rounded decimal, so that the file shows the decimal itself.
double roundTo(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    const double rounded = std::strtod(text, nullptr);
    return rounded == 0.0 ? 0.0 : rounded;
}

Json numbers(const std::vector<double> &values) {
    Json out = Json::array();
    for (double v : values)
        out.push_back(jsonNumber(v));
    return out;
}

bool dispersionSection(const SimulateOptions &o, Json &doc, std::string &error) {
    int32_t markers[4];
    if (!fibreMarkers(o.wavelengthsNm.data(), o.reference, o.lambda0Nm, o.slope, o.lengthKm,
                      o.groupIndex, o.markerStep, markers)) {
        error = "the markers of this fibre do not fit 32-bit integers (shorten the fibre)";
        return false;
    }
    Json cd;
    cd["wavelengthsNm"] = numbers(o.wavelengthsNm);
    cd["markers"] = Json(std::vector<int32_t>(markers, markers + 4));
    Json part = Json::array();
    for (int p : o.takesPart)
        part.push_back(p != 0);
    cd["takesPart"] = part;
    cd["referenceIndex"] = o.reference;
    cd["fibreLengthKm"] = jsonNumber(o.lengthKm);
    cd["approximation"] = o.aprox;
    cd["graph"] = o.graph;
    cd["axis"] = o.axis;
    if (o.scale > 0.0) cd["scale"] = jsonNumber(o.scale);
    doc["dispersion"] = cd;
    return true;
}

bool attenuationSection(const SimulateOptions &o, Json &doc, Json &model, std::string &error) {
    std::vector<double> outputs;
    for (int wl = o.saFromNm; wl <= o.saToNm; wl += o.saStepNm)
        outputs.push_back(wl);
    std::vector<std::array<double, 4>> weights;
    if (!attenuationWeights(o.saWavelengthsNm.data(), outputs, weights)) {
        error = "the four attenuation wavelengths do not determine the attenuation model "
                "(choose four different wavelengths)";
        return false;
    }
    Json sa;
    sa["measuredWavelengthsNm"] = numbers(o.saWavelengthsNm);
    Json measured = Json::array();
    for (double wl : o.saWavelengthsNm)
        measured.push_back(roundTo(attenuationModel(wl), 3));
    sa["attenuationDbPerKm"] = measured;
    sa["outputWavelengthsNm"] = numbers(outputs);
    Json rows = Json::array();
    for (const std::array<double, 4> &w : weights)
        rows.push_back({roundTo(w[0], 6), roundTo(w[1], 6), roundTo(w[2], 6), roundTo(w[3], 6)});
    sa["weights"] = rows;
    doc["attenuation"] = sa;
    Json truth = Json::array();
    for (double wl : outputs)
        truth.push_back(roundTo(attenuationModel(wl), 6));
    model["attenuation"] = "Rayleigh, constant, water peak at 1383 nm, infrared tail";
    model["attenuationAtOutputsDbPerKm"] = truth;
    return true;
}

} // namespace

std::string simulateMeasurement(const SimulateOptions &o, std::string &error) {
    Json doc;
    doc["format"] = "dar4410-measurement";
    doc["version"] = 1;
    if (!o.description.empty()) doc["description"] = o.description;
    Json fibre = Json::object();
    for (const FibreTextField &f : fibreTextFields())
        if (!(o.fibre.*f.member).empty()) fibre[f.key] = o.fibre.*f.member;
    if (o.fibre.hasTemperature) fibre["temperatureC"] = jsonNumber(o.fibre.temperatureC);
    if (!o.fibre.notes.empty()) fibre["notes"] = o.fibre.notes;
    if (!o.fibre.category.empty()) fibre["category"] = o.fibre.category;
    if (!fibre.empty()) doc["fibre"] = fibre;
    Json model;
    model["generator"] = "dar4410 simulate";
    const bool cd = o.measure != "sa", sa = o.measure != "cd";
    if (cd) {
        model["delay"] = "three-term Sellmeier";
        model["zeroDispersionWavelengthNm"] = jsonNumber(o.lambda0Nm);
        model["zeroDispersionSlopePsPerNm2Km"] = jsonNumber(o.slope);
        model["fibreLengthKm"] = jsonNumber(o.lengthKm);
        model["groupIndex"] = jsonNumber(o.groupIndex);
        model["markerStep"] = o.markerStep;
        model["markerResolutionPs"] = roundTo(o.markerStep * kMarkerGroupDelayPs, 6);
        if (!dispersionSection(o, doc, error)) return "";
    }
    if (sa && !attenuationSection(o, doc, model, error)) return "";
    doc["model"] = model;
    return layoutJson(doc);
}

} // namespace tool
