// The attenuation run: loads the four attenuations, the output wavelengths and their
// weights into the stand-in data library, makes the attenuation graph and reads levels.
#include "analysis/analysis.h"

#include "analysis/units.h"
#include "dar4410.h"
#include "vudu4410_sim.h"

#include <cmath>
#include <cstdio>

namespace tool {

namespace {

std::string nm(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g nm", v);
    return text;
}

void loadDataLibrary(const AttenuationInput &in) {
    vsim_reset();
    VsimState *sim = vsim_state();
    for (int k = 0; k < 4; ++k)
        sim->attenuation[k] = in.attenuationDbPerKm[k];
    sim->saStartNm = in.graphStartNm;
    sim->saNmPerPosition = in.graphNmPerPosition;
    vsim_sa_set_count(static_cast<int16_t>(in.outputNm.size()));
    for (size_t i = 0; i < in.outputNm.size(); ++i) {
        vsim_sa_set_wavelength(static_cast<int32_t>(i), in.outputNm[i]);
        for (int k = 0; k < 4; ++k)
            vsim_sa_set_weight(k, static_cast<int32_t>(i), in.weights[i][k]);
    }
}

// The wavelengths the graph covers, for messages: positions 0 and 450 by the stand-in's
// rule.
std::string graphSpan(const AttenuationInput &in) {
    char text[96];
    std::snprintf(text, sizeof text, "%g to %g nm", in.graphStartNm,
                  in.graphStartNm + (kSaPositions - 1) * in.graphNmPerPosition);
    return text;
}

bool onGraph(const AttenuationInput &in, double wavelengthNm) {
    const double position =
        std::floor((wavelengthNm - in.graphStartNm) / in.graphNmPerPosition + 0.5);
    return position >= 0.0 && position <= kSaPositions - 1;
}

std::string graphCause(const AttenuationInput &in) {
    for (int32_t wl : in.outputNm)
        if (!onGraph(in, wl))
            return "output wavelength " + nm(wl) + " lies outside the attenuation graph (" +
                   graphSpan(in) + ")";
    return "the library could not allocate its buffer of output wavelengths";
}

} // namespace

AttenuationResult runAttenuation(const AttenuationInput &in,
                                 const std::vector<double> &levelsAtNm) {
    AttenuationResult r;
    r.levelsAtNm = levelsAtNm;
    r.graphStartNm = in.graphStartNm;
    r.graphNmPerPosition = in.graphNmPerPosition;
    for (int k = 0; k < 4; ++k) {
        r.measuredNm[k] = in.measuredNm[k];
        r.measuredDbPerKm[k] = in.attenuationDbPerKm[k];
    }
    loadDataLibrary(in);

    if (a_SAMakeGraph() != DAR_OK) {
        r.failure = {"a_SAMakeGraph", graphCause(in)};
        return r;
    }
    const VsimState *sim = vsim_state();
    r.graphMax = sim->saMax;
    r.graphMin = sim->saMin;
    r.graph.assign(sim->saGraph, sim->saGraph + kSaPositions);
    r.graphed = true;

    // The attenuation at an output wavelength is the graph's value at its position.
    for (int32_t wl : in.outputNm) {
        OutputRow row;
        row.wavelengthNm = wl;
        if (a_SACalcLevel(wl, &row.attenuation) != DAR_OK) {
            r.failure = {"a_SACalcLevel",
                         nm(wl) + " lies outside the attenuation graph (" + graphSpan(in) + ")"};
            return r;
        }
        r.outputs.push_back(row);
    }
    for (double wl : levelsAtNm) {
        SaLevelRow row;
        row.wavelengthNm = wl;
        if (a_SACalcLevel(wl, &row.level) != DAR_OK) {
            r.failure = {"a_SACalcLevel",
                         nm(wl) + " lies outside the attenuation graph (" + graphSpan(in) + ")"};
            return r;
        }
        r.levels.push_back(row);
    }
    r.levelled = true;
    return r;
}

} // namespace tool
