#include "analysis/data_library.h"

#include "analysis/analysis.h"
#include "vudu4410.h"
#include "vudu4410_sim.h"

namespace tool {

void loadDispersion(const DispersionInput &in, const DispersionSettings &s, const int32_t marker[4],
                    double lengthFactor) {
    vsim_reset();
    VsimState *sim = vsim_state();
    sim->aprox = s.aprox;
    sim->graph = s.graph;
    sim->wavelenNo = in.reference;
    for (int n = 0; n < 4; ++n) {
        sim->wavelength[n] = in.wavelengthThousandths[n];
        sim->marker[n] = marker[n];
        sim->mark[n] = in.takesPart[n] ? 1 : 0;
    }
    sim->lengthFactor = lengthFactor;
}

void selectDispersionGraph(int graph) {
    vsim_state()->graph = graph;
}

void loadAttenuation(const AttenuationInput &in) {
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

int32_t dataLibraryWavelengthToPosition(double wavelengthNm) {
    return dg_WavelenToPosition(wavelengthNm);
}

double dataLibraryLengthFactor() {
    return vsim_state()->lengthFactor;
}

double dataLibraryDelay(int n) {
    return vsim_state()->delays[n];
}

double dataLibraryCdMax() {
    return vsim_state()->cdMax;
}

double dataLibraryCdMin() {
    return vsim_state()->cdMin;
}

double dataLibrarySaMax() {
    return vsim_state()->saMax;
}

double dataLibrarySaMin() {
    return vsim_state()->saMin;
}

const double *dataLibrarySaGraph() {
    return vsim_state()->saGraph;
}

} // namespace tool
