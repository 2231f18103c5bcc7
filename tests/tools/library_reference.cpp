/*
 * Fills the simulator state from a measurement's JSON, calls the library's exports on it and
 * gathers what they return as reference results. Both functions begin with vsim_reset, then write
 * through the one state that vsim_state returns, so the settings must be in place before the first
 * calculation. Required members are read with at(), which throws when one is missing.
 */
#include "library_reference.h"

#include "dar4410.h"
#include "vudu4410_sim.h"

#include <cmath>

DispersionReference libraryDispersion(const nlohmann::json &file, int aprox, int graph,
                                      int axisKind, double scale, const std::vector<double> &at) {
    const nlohmann::json &cd = file.at("dispersion");
    vsim_reset();
    VsimState *sim = vsim_state();
    sim->aprox = aprox;
    sim->graph = graph;
    sim->wavelenNo = cd.at("referenceIndex").get<int>();
    for (int n = 0; n < 4; ++n) {
        // Rounded, not truncated: the product can land just below a whole number, and a plain cast
        // would then lose one unit. 1550.12 nm becomes 1550120.
        sim->wavelength[n] =
            static_cast<int32_t>(std::llround(cd.at("wavelengthsNm")[n].get<double>() * 1000.0));
        sim->marker[n] = cd.at("markers")[n].get<int32_t>();
        sim->mark[n] = cd.at("takesPart")[n].get<bool>() ? 1 : 0;
    }
    sim->lengthFactor = cd.at("fibreLengthKm").get<double>() * 100000.0;

    static double buffer[32767];
    static CdGraphPos pos;
    pos = CdGraphPos{};
    pos.axisKind = static_cast<int16_t>(axisKind);
    pos.scale = scale;
    a_SetCdGraphDataPos(buffer, &pos);
    // The buffer is static and still holds the previous call's points; without this refill, a
    // shorter graph would seem to run on into them.
    for (double &b : buffer)
        b = std::nan("");

    DispersionReference r;
    r.fit = a_CDCalcCoef();
    for (int n = 0; n < 4; ++n)
        r.delays[n] = sim->delays[n];
    r.coefKind = a_CDGetCoef(r.coef);
    r.graphStatus = a_CDMakeGraph();
    r.max = sim->cdMax;
    r.min = sim->cdMin;
    // The points written are the ones before the first untouched (NaN) element.
    for (double b : buffer) {
        if (std::isnan(b)) break;
        r.graph.push_back(b);
    }
    a_CDGetVertScale(&r.division, &r.offset);
    r.zeroStatus = a_CDGetZeroDispWavelen(&r.zero);
    double scratch;
    // Needs r.zero from the call before; delay and dispersion both go to scratch because only the
    // slope is kept.
    a_CDCalcLevel(r.zero, &scratch, &scratch, &r.zeroSlope);
    for (double wl : at) {
        std::array<double, 4> level{};
        a_CDCalcLevel(wl, &level[0], &level[1], &level[2]);
        a_CDGetTotalDispersion(wl, &level[3]);
        r.levels.push_back(level);
    }
    return r;
}

AttenuationReference libraryAttenuation(const nlohmann::json &file, const std::vector<double> &at) {
    const nlohmann::json &sa = file.at("attenuation");
    vsim_reset();
    VsimState *sim = vsim_state();
    for (int k = 0; k < 4; ++k)
        sim->attenuation[k] = sa.at("attenuationDbPerKm")[k].get<double>();
    sim->saStartNm = sa.value("graphStartNm", 1200.0);
    sim->saNmPerPosition = sa.value("graphNmPerPosition", 1.0);
    const nlohmann::json &outputs = sa.at("outputWavelengthsNm");
    vsim_sa_set_count(static_cast<int16_t>(outputs.size()));
    for (size_t i = 0; i < outputs.size(); ++i) {
        vsim_sa_set_wavelength(static_cast<int32_t>(i), outputs[i].get<int32_t>());
        // The file orders weights by output wavelength, then by k; the setter takes k first.
        for (int k = 0; k < 4; ++k)
            vsim_sa_set_weight(k, static_cast<int32_t>(i), sa.at("weights")[i][k].get<double>());
    }
    AttenuationReference r;
    r.status = a_SAMakeGraph();
    r.max = sim->saMax;
    r.min = sim->saMin;
    r.graph.assign(sim->saGraph, sim->saGraph + VSIM_SA_POSITIONS);
    for (const nlohmann::json &wl : outputs) {
        // Starts as NaN so that a level the call leaves unwritten cannot pass for a result.
        double level = std::nan("");
        a_SACalcLevel(wl.get<double>(), &level);
        r.outputs.push_back(level);
    }
    for (double wl : at) {
        double level = std::nan("");
        a_SACalcLevel(wl, &level);
        r.levels.push_back(level);
    }
    return r;
}
