#include "model/names.h"

#include "dar4410.h"

namespace tool {

namespace {

const AproxInfo kAprox[] = {
    {"sellmeier3",
     APROX_SELLMEIER3,
     "three-term Sellmeier",
     "tau = A + B*l^2 + C*l^-2",
     3,
     {"A", "B", "C", "-", "-"},
     {"ps/km", "ps/(nm\xC2\xB2 km)", "ps nm\xC2\xB2/km", "", ""}},
    {"quadratic",
     APROX_QUADRATIC,
     "quadratic",
     "tau = A*l^2 + B*l + C",
     3,
     {"A", "B", "C", "-", "-"},
     {"ps/(nm\xC2\xB2 km)", "ps/(nm km)", "ps/km", "", ""}},
    {"sellmeier5",
     APROX_SELLMEIER5,
     "five-term Sellmeier",
     "tau = A*l^4 + B*l^2 + C + D*l^-2 + E*l^-4",
     5,
     {"A", "B", "C", "D", "E"},
     {"ps/(nm\xE2\x81\xB4 km)", "ps/(nm\xC2\xB2 km)", "ps/km", "ps nm\xC2\xB2/km",
      "ps nm\xE2\x81\xB4/km"}},
};

const GraphInfo kGraph[] = {
    {"delay", CD_GRAPH_DELAY, "relative delay", "ps/km", "delay_ps_per_km"},
    {"dispersion", CD_GRAPH_DISPERSION, "dispersion", "ps/(nm km)", "dispersion_ps_per_nm_km"},
    {"slope", CD_GRAPH_SLOPE, "dispersion slope", "ps/(nm\xC2\xB2 km)", "slope_ps_per_nm2_km"},
};

const AxisInfo kAxis[] = {
    {"wavelength", AXIS_WAVELENGTH, "nm", "wavelength_nm"},
    {"frequency", AXIS_FREQUENCY, "THz", "frequency_thz"},
};

template <typename T, size_t N> const T *findKey(const T (&table)[N], const std::string &key) {
    for (const T &entry : table)
        if (key == entry.key) return &entry;
    return nullptr;
}

template <typename T, size_t N> const T &findCode(const T (&table)[N], int code) {
    for (const T &entry : table)
        if (entry.code == code) return entry;
    return table[0];
}

template <typename T, size_t N> std::vector<std::string> keys(const T (&table)[N]) {
    std::vector<std::string> out;
    for (const T &entry : table)
        out.emplace_back(entry.key);
    return out;
}

} // namespace

const AproxInfo *findAprox(const std::string &key) {
    return findKey(kAprox, key);
}
const AproxInfo &aproxInfo(int code) {
    return findCode(kAprox, code);
}
const GraphInfo *findGraph(const std::string &key) {
    return findKey(kGraph, key);
}
const GraphInfo &graphInfo(int code) {
    return findCode(kGraph, code);
}
const AxisInfo *findAxis(const std::string &key) {
    return findKey(kAxis, key);
}
const AxisInfo &axisInfo(int code) {
    return findCode(kAxis, code);
}
std::vector<std::string> aproxKeys() {
    return keys(kAprox);
}
std::vector<std::string> graphKeys() {
    return keys(kGraph);
}
std::vector<std::string> axisKeys() {
    return keys(kAxis);
}

std::string oneOf(const std::vector<std::string> &keys) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += i + 1 == keys.size() ? " or " : ", ";
        out += keys[i];
    }
    return out;
}

} // namespace tool
