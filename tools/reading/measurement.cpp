// Reading and checking of measurement files. Every value the data library will be given
// is checked here, so that a bad file is refused with a message that names the field.
#include "reading/measurement.h"

#include "common/truncate.h"

#include "model/names.h"
#include "model/units.h"
#include "reading/fibre.h"
#include "reading/json_fields.h"
#include "reading/json_reader.h"

#include <cmath>

namespace tool {

namespace {

constexpr const char *kFormat = "dar4410-measurement";
constexpr int kVersion = 1;
// Wavelengths go to the data library in thousandths of a nanometre, as 32-bit integers.
constexpr double kMaxWavelengthNm = 2147483.647;
constexpr size_t kMaxLevels = 100;
constexpr size_t kMaxOutputWavelengths = 100;
constexpr double kMaxScale = 1e6;
constexpr double kMaxAttenuation = 1e6;

const std::vector<const char *> kRootKeys{"$schema", "format",     "version",     "description",
                                          "fibre",   "dispersion", "attenuation", "model"};
const std::vector<const char *> kDispersionKeys{
    "wavelengthsNm", "markers", "takesPart", "referenceIndex", "fibreLengthKm",
    "approximation", "graph",   "axis",      "scale",          "levelsAtNm"};
const std::vector<const char *> kAttenuationKeys{
    "measuredWavelengthsNm", "attenuationDbPerKm", "outputWavelengthsNm", "weights",
    "graphStartNm",          "graphNmPerPosition", "levelsAtNm"};

// The shape the reader builds: every member above, the arrays of values and the rows of
// weights; `model` is not read.
struct Shapes {
    JsonShape value, unread{JsonShape::Unread, {}, nullptr}, values{JsonShape::Array, {}, &value},
        rows{JsonShape::Array, {}, &values}, fibre{JsonShape::Object, {}, nullptr},
        dispersion = fibre, attenuation = fibre, root = fibre;

    Shapes() {
        // Every member a single value unless named here.
        auto members =
            [this](JsonShape &object, const std::vector<const char *> &keys,
                   std::initializer_list<std::pair<const char *, const JsonShape *>> containers) {
                for (const char *key : keys) {
                    const JsonShape *shape = &value;
                    for (const auto &c : containers)
                        if (std::string(key) == c.first) shape = c.second;
                    object.members.emplace_back(key, shape);
                }
            };
        members(root, kRootKeys,
                {{"fibre", &fibre},
                 {"dispersion", &dispersion},
                 {"attenuation", &attenuation},
                 {"model", &unread}});
        members(fibre, fibreKeys(), {});
        members(dispersion, kDispersionKeys,
                {{"wavelengthsNm", &values},
                 {"markers", &values},
                 {"takesPart", &values},
                 {"levelsAtNm", &values}});
        members(attenuation, kAttenuationKeys,
                {{"measuredWavelengthsNm", &values},
                 {"attenuationDbPerKm", &values},
                 {"outputWavelengthsNm", &values},
                 {"weights", &rows},
                 {"levelsAtNm", &values}});
    }
};

std::vector<double> readLevels(const Json &object, const std::string &path) {
    std::vector<double> out;
    const Json *levels = findMember(object, "levelsAtNm");
    if (levels == nullptr) return out;
    const std::string field = memberPath(path, "levelsAtNm");
    readArray(*levels, field, 1, kMaxLevels);
    for (size_t i = 0; i < levels->size(); ++i) {
        const double wl =
            readNumber((*levels)[i], elementPath(field, i), 0.0, kMaxWavelengthNm, true);
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k] == wl)
                throw FieldError{elementPath(field, i), "the wavelength of element " +
                                                            std::to_string(k) +
                                                            " again; each level wavelength once"};
        out.push_back(wl);
    }
    return out;
}

template <typename Info>
int readSelection(const Json &object, const std::string &path, const char *key,
                  const Info *(*find)(const std::string &), const std::vector<std::string> &keys,
                  int fallback) {
    const Json *value = findMember(object, key);
    if (value == nullptr) return fallback;
    const std::string field = memberPath(path, key);
    const std::string name = readString(*value, field);
    const Info *info = find(name);
    if (info == nullptr)
        throw FieldError{field, "expected " + oneOf(keys) + ", got " + quotedText(name)};
    return info->code;
}

void readDispersion(const Json &section, DispersionInput &cd) {
    const std::string path = "dispersion";
    requireObject(section, path);
    allowOnly(section, path, kDispersionKeys);
    const Json &wl = readArray(requireMember(section, path, "wavelengthsNm"),
                               memberPath(path, "wavelengthsNm"), 4, 4);
    const Json &markers =
        readArray(requireMember(section, path, "markers"), memberPath(path, "markers"), 4, 4);
    const Json &marks =
        readArray(requireMember(section, path, "takesPart"), memberPath(path, "takesPart"), 4, 4);
    for (size_t n = 0; n < 4; ++n) {
        cd.takesPart[n] = readBool(marks[n], elementPath(memberPath(path, "takesPart"), n));
        const std::string field = elementPath(memberPath(path, "wavelengthsNm"), n);
        // A wavelength that takes part must be a real one; one that does not is never used.
        cd.wavelengthNm[n] = readNumber(wl[n], field, 0.0, kMaxWavelengthNm, cd.takesPart[n]);
        cd.wavelengthThousandths[n] = dar::truncToInt32(std::round(cd.wavelengthNm[n] * 1000.0));
        cd.marker[n] = static_cast<int32_t>(readInteger(
            markers[n], elementPath(memberPath(path, "markers"), n), INT32_MIN, INT32_MAX));
    }
    cd.reference = static_cast<int32_t>(readInteger(requireMember(section, path, "referenceIndex"),
                                                    memberPath(path, "referenceIndex"), 0, 3));
    cd.lengthKm = readNumber(requireMember(section, path, "fibreLengthKm"),
                             memberPath(path, "fibreLengthKm"), kMinLengthKm, kMaxLengthKm);
    cd.aprox = readSelection(section, path, "approximation", findAprox, aproxKeys(), cd.aprox);
    cd.graph = readSelection(section, path, "graph", findGraph, graphKeys(), cd.graph);
    cd.axisKind = readSelection(section, path, "axis", findAxis, axisKeys(), cd.axisKind);
    if (const Json *scale = findMember(section, "scale"))
        cd.scale = readNumber(*scale, memberPath(path, "scale"), 0.0, kMaxScale, true);
    cd.levelsAtNm = readLevels(section, path);
    cd.present = true;
}

void readAttenuation(const Json &section, AttenuationInput &sa) {
    const std::string path = "attenuation";
    requireObject(section, path);
    allowOnly(section, path, kAttenuationKeys);
    const std::string wlField = memberPath(path, "measuredWavelengthsNm");
    const Json &wl =
        readArray(requireMember(section, path, "measuredWavelengthsNm"), wlField, 4, 4);
    const std::string attField = memberPath(path, "attenuationDbPerKm");
    const Json &att = readArray(requireMember(section, path, "attenuationDbPerKm"), attField, 4, 4);
    for (size_t k = 0; k < 4; ++k) {
        sa.measuredNm[k] = readNumber(wl[k], elementPath(wlField, k), 0.0, kMaxWavelengthNm, true);
        sa.attenuationDbPerKm[k] =
            readNumber(att[k], elementPath(attField, k), -kMaxAttenuation, kMaxAttenuation);
    }
    const std::string outField = memberPath(path, "outputWavelengthsNm");
    const Json &out = readArray(requireMember(section, path, "outputWavelengthsNm"), outField, 1,
                                kMaxOutputWavelengths);
    for (size_t i = 0; i < out.size(); ++i)
        sa.outputNm.push_back(
            static_cast<int32_t>(readInteger(out[i], elementPath(outField, i), 1, INT32_MAX)));
    const std::string wField = memberPath(path, "weights");
    const Json &weights = requireMember(section, path, "weights");
    if (weights.is_array() && weights.size() != out.size())
        throw FieldError{wField, "expected " + std::to_string(out.size()) +
                                     " rows, one per output wavelength, got " +
                                     std::to_string(weights.size())};
    readArray(weights, wField, out.size(), out.size());
    for (size_t i = 0; i < weights.size(); ++i) {
        const std::string rowField = elementPath(wField, i);
        const Json &row = readArray(weights[i], rowField, 4, 4);
        std::array<double, 4> w{};
        for (size_t k = 0; k < 4; ++k)
            w[k] = readNumber(row[k], elementPath(rowField, k), -kMaxAttenuation, kMaxAttenuation);
        sa.weights.push_back(w);
    }
    if (const Json *start = findMember(section, "graphStartNm"))
        sa.graphStartNm = readNumber(*start, memberPath(path, "graphStartNm"), -kMaxWavelengthNm,
                                     kMaxWavelengthNm);
    if (const Json *step = findMember(section, "graphNmPerPosition"))
        sa.graphNmPerPosition =
            readNumber(*step, memberPath(path, "graphNmPerPosition"), 0.0, kMaxWavelengthNm, true);
    sa.levelsAtNm = readLevels(section, path);
    sa.present = true;
}

void readMeasurement(const Json &root, Section needed, Measurement &out) {
    requireObject(root, "(top level)");
    readFormat(root, kFormat, kVersion);
    allowOnly(root, "", kRootKeys);
    if (const Json *text = findMember(root, "description"))
        out.description = readString(*text, "description");
    if (const Json *fibre = findMember(root, "fibre")) out.fibre = readFibre(*fibre);
    if (const Json *model = findMember(root, "model")) requireObject(*model, "model");
    if (const Json *cd = findMember(root, "dispersion")) readDispersion(*cd, out.dispersion);
    if (const Json *sa = findMember(root, "attenuation")) readAttenuation(*sa, out.attenuation);
    if (needed == Section::Dispersion && !out.dispersion.present)
        throw FieldError{"dispersion", "missing (the cd command analyzes this section)"};
    if (needed == Section::Attenuation && !out.attenuation.present)
        throw FieldError{"attenuation", "missing (the sa command analyzes this section)"};
    if (needed == Section::Either && !out.dispersion.present && !out.attenuation.present)
        throw FieldError{"dispersion", "missing, and so is attenuation: the file holds no "
                                       "measurement"};
}

} // namespace

bool parseMeasurement(const std::string &name, const std::string &text, Section needed,
                      Measurement &out, std::string &error) {
    out = Measurement{};
    out.path = name;
    static const Shapes shapes;
    return parseDocument(
        name, text, shapes.root, [&](const Json &root) { readMeasurement(root, needed, out); },
        error);
}

} // namespace tool
