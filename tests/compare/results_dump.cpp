// Every result of a fixed set of measurements, through the exports, one line each:
// "<group> <label>[<index>] <hex float>". The same program on Linux and on Windows; their
// outputs are compared by compare_results.sh. The group says which powers of the
// run-time's pow a result depends on: "sellmeier3" and "sellmeier5" powers of the
// wavelength, "pow10" only powers of ten (conversions with digits, positions across the
// axis kinds, the vertical scale), "nopow" none (quadratic curves, attenuation graph).
#include "dar4410.h"
#include "vudu4410_sim.h"

#include <cstdio>
#include <vector>

namespace {

void put(const char *group, const char *label, int index, double value) {
    std::printf("%s %s[%d] %a\n", group, label, index, value);
}

const char *groupOf(int kind) {
    return kind == APROX_QUADRATIC    ? "nopow"
           : kind == APROX_SELLMEIER3 ? "sellmeier3"
                                      : "sellmeier5";
}

struct Measurement {
    const char *name;
    int32_t wavelength[4];
    int32_t marker[4];
    double lengthFactor;
};

// The measurements of the test suite: the standard single-mode fibre of the analysis
// tests and the short markers of the fit tests.
const Measurement kMeasurements[] = {
    {"smf", {1310000, 1490000, 1550000, 1625000}, {1000000, 1000616, 1001061, 1001759}, 2.5e6},
    {"fit", {1310000, 1490000, 1550000, 1625000}, {1000, 1040, 1170, 1390}, 50000.0},
};

void dumpDispersion(const Measurement &m, int kind) {
    VsimState &s = *vsim_state();
    vsim_reset();
    for (int n = 0; n < 4; ++n) {
        s.wavelength[n] = m.wavelength[n];
        s.marker[n] = m.marker[n];
        s.mark[n] = 1;
    }
    s.lengthFactor = m.lengthFactor;
    s.aprox = kind;
    const char *g = groupOf(kind);
    char label[64];
    if (a_CDCalcCoef() != DAR_OK) return;
    double coef[5];
    a_CDGetCoef(coef);
    for (int i = 0; i < 5; ++i) {
        std::snprintf(label, sizeof label, "%s.coef", m.name);
        put(g, label, i, coef[i]);
    }
    for (int nm = 1250; nm <= 1700; ++nm) {
        double v[3];
        if (a_CDCalcLevel(nm, &v[0], &v[1], &v[2]) != DAR_OK) continue;
        for (int q = 0; q < 3; ++q) {
            std::snprintf(label, sizeof label, "%s.level%d.%d", m.name, q, nm);
            put(g, label, 0, v[q]);
        }
    }
    const struct {
        int16_t axis;
        double scale;
        int points;
    } axes[] = {{AXIS_WAVELENGTH, 50.0, 451}, {AXIS_FREQUENCY, 10.0, 301}};
    for (const auto &a : axes) {
        for (int graph : {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE}) {
            std::vector<double> buffer(a.points, 0.0);
            CdGraphPos pos = {};
            pos.axisKind = a.axis;
            pos.scale = a.scale;
            a_SetCdGraphDataPos(buffer.data(), &pos);
            s.graph = graph;
            if (a_CDMakeGraph() != DAR_OK) continue;
            std::snprintf(label, sizeof label, "%s.graph%d.axis%d", m.name, graph, a.axis);
            for (int i = 0; i < a.points; ++i)
                put(g, label, i, buffer[i]);
            double division = 0, offset = 0;
            a_CDGetVertScale(&division, &offset);
            std::snprintf(label, sizeof label, "%s.scale%d.axis%d", m.name, graph, a.axis);
            const char *scaleGroup = kind == APROX_QUADRATIC ? "pow10" : g;
            put(scaleGroup, label, 0, division);
            put(scaleGroup, label, 1, offset);
        }
    }
    double zero = 0, total = 0;
    std::snprintf(label, sizeof label, "%s.zero", m.name);
    if (a_CDGetZeroDispWavelen(&zero) == DAR_OK) put(g, label, 0, zero);
    std::snprintf(label, sizeof label, "%s.total1550", m.name);
    if (a_CDGetTotalDispersion(1550.0, &total) == DAR_OK) put(g, label, 0, total);
}

void dumpConversions() {
    CdGraphPos pos = {};
    a_SetCdGraphDataPos(nullptr, &pos);
    for (int16_t digits = -2; digits <= 8; ++digits) {
        for (int nm = 1250; nm <= 1700; nm += 5) {
            put("pow10", "wlenToFreq", digits * 10000 + nm, a_WlenToFreq(nm + 0.1234, digits));
            put("pow10", "freqToWlen", digits * 10000 + nm, a_FreqToWlen(nm * 0.15, digits));
        }
    }
    const struct {
        int16_t axis;
        double scale;
    } axes[] = {{AXIS_WAVELENGTH, 50.0},
                {AXIS_WAVELENGTH, 40.0},
                {AXIS_FREQUENCY, 10.0},
                {AXIS_FREQUENCY, 5.0}};
    for (const auto &a : axes) {
        pos.axisKind = a.axis;
        pos.scale = a.scale;
        for (int16_t p = -50; p <= 600; ++p) {
            put("pow10", "positionToWlen", a.axis * 100000 + p, a_PositionToWlen(p));
            put("pow10", "positionToFreq", a.axis * 100000 + p, a_PositionToFreq(p));
        }
    }
}

void dumpAttenuation() {
    vsim_reset();
    const double A[4] = {0.35, 0.31, 0.19, 0.21};
    for (int k = 0; k < 4; ++k)
        vsim_state()->attenuation[k] = A[k];
    vsim_sa_set_count(5);
    const int32_t wavelengths[5] = {1260, 1310, 1383, 1550, 1625};
    for (int i = 0; i < 5; ++i) {
        vsim_sa_set_wavelength(i, wavelengths[i]);
        for (int k = 0; k < 4; ++k)
            vsim_sa_set_weight(k, i, 0.1 * (k + 1) + 0.05 * i);
    }
    if (a_SAMakeGraph() != DAR_OK) return;
    for (int i = 0; i < VSIM_SA_POSITIONS; ++i)
        put("nopow", "saGraph", i, vsim_state()->saGraph[i]);
}

} // namespace

int main() {
    for (const Measurement &m : kMeasurements)
        for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5})
            dumpDispersion(m, kind);
    dumpConversions();
    dumpAttenuation();
    return 0;
}
