// The attenuation run: loads the four attenuations, the output wavelengths and their
// weights into the stand-in data library, makes the attenuation graph and reads levels.
#include "analysis/analysis.h"

#include "analysis/data_library.h"
#include "dar4410.h"
#include "model/units.h"

#include <cmath>
#include <cstdio>

namespace tool {

namespace {

std::string nm(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g nm", v);
    return text;
}

// The data library's answer for one wavelength, once its rule is loaded.
SaPosition positionOf(double wavelengthNm) {
    SaPosition p;
    p.returned = dataLibraryWavelengthToPosition(wavelengthNm);
    // The low 16 bits as a signed number, as the library reads every position.
    const int32_t bits = p.returned & 0xFFFF;
    p.read = static_cast<int16_t>(bits >= 0x8000 ? bits - 0x10000 : bits);
    return p;
}

std::string graphCause(const AttenuationResult &r, const AttenuationInput &in) {
    for (const OutputRow &row : r.outputs)
        if (!row.position.onGraph())
            return "output wavelength " + nm(row.wavelengthNm) +
                   " lies outside the attenuation graph (" + attenuationGraphSpan(in) + ")";
    return "the library could not allocate its buffer of output wavelengths";
}

} // namespace

std::string attenuationGraphSpan(const AttenuationInput &in) {
    // Positions 0 and 450 by the stand-in's rule.
    char text[96];
    std::snprintf(text, sizeof text, "%g to %g nm", in.graphStartNm,
                  in.graphStartNm + (kSaPositions - 1) * in.graphNmPerPosition);
    return text;
}

std::vector<SaPosition> attenuationPositions(const AttenuationInput &in,
                                             const std::vector<double> &wavelengthsNm) {
    loadAttenuation(in);
    std::vector<SaPosition> out;
    for (double wl : wavelengthsNm)
        out.push_back(positionOf(wl));
    return out;
}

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
    loadAttenuation(in);
    for (int k = 0; k < 4; ++k)
        r.measuredPosition[k] = positionOf(in.measuredNm[k]);
    for (int32_t wl : in.outputNm) {
        OutputRow row;
        row.wavelengthNm = wl;
        row.position = positionOf(wl);
        r.outputs.push_back(row);
    }

    if (a_SAMakeGraph() != DAR_OK) {
        r.failure = {"a_SAMakeGraph", graphCause(r, in)};
        r.outputs.clear();
        return r;
    }
    r.graphMax = dataLibrarySaMax();
    r.graphMin = dataLibrarySaMin();
    r.graph.assign(dataLibrarySaGraph(), dataLibrarySaGraph() + kSaPositions);
    r.graphed = true;

    // The attenuation at an output wavelength is the graph's value at its position.
    for (size_t i = 0; i < r.outputs.size(); ++i) {
        OutputRow &row = r.outputs[i];
        if (a_SACalcLevel(row.wavelengthNm, &row.attenuation) != DAR_OK) {
            r.failure = {"a_SACalcLevel", nm(row.wavelengthNm) +
                                              " lies outside the attenuation graph (" +
                                              attenuationGraphSpan(in) + ")"};
            r.outputs.resize(i);
            return r;
        }
    }
    for (double wl : levelsAtNm) {
        SaLevelRow row;
        row.wavelengthNm = wl;
        row.position = positionOf(wl);
        if (a_SACalcLevel(wl, &row.level) != DAR_OK) {
            r.failure = {"a_SACalcLevel", nm(wl) + " lies outside the attenuation graph (" +
                                              attenuationGraphSpan(in) + ")"};
            return r;
        }
        r.levels.push_back(row);
    }
    r.levelled = true;
    return r;
}

} // namespace tool
