// One dispersion graph under other selections than its analysis': the measurement loaded,
// the fit made again only when the library's coefficients are no longer the measurement's,
// the graph drawn into a buffer of exactly its points.
#include "analysis/analysis.h"

#include "analysis/data_library.h"
#include "analysis/graph_size.h"
#include "dar4410.h"
#include "model/units.h"

namespace tool {

bool drawDispersionGraph(const DispersionInput &in, const DispersionSettings &s, bool fitted,
                         std::vector<double> &values, std::vector<double> *axis,
                         StepFailure &failure) {
    values.clear();
    // Fitted, the data library still holds the measurement under these selections (the
    // library's last work was a graph of it): only the graph changes.
    if (fitted)
        selectDispersionGraph(s.graph);
    else
        loadDispersion(in, s, in.marker, in.lengthKm * kLengthFactorPerKm);
    // The axis record first, with a scratch buffer: its point count is the library's
    // position of the axis' far end, plus one.
    CdGraphPos pos{};
    pos.axisKind = static_cast<int16_t>(s.axisKind);
    pos.scale = s.scale;
    double scratch[1] = {0.0};
    a_SetCdGraphDataPos(scratch, &pos);
    const double expected = graphPointCount(s.axisKind, s.scale);
    const int points = boundPointCount(s.axisKind);
    bool failed =
        !(expected >= 1.0 && expected <= kMaxGraphPoints) || points < 1 || points > kMaxGraphPoints;
    if (!failed) {
        values.assign(static_cast<size_t>(points), 0.0);
        a_SetCdGraphDataPos(values.data(), &pos);
        if (!fitted) failed = a_CDCalcCoef() != DAR_OK;
        failed = failed || a_CDMakeGraph() != DAR_OK;
    }
    if (!failed && axis != nullptr) {
        axis->clear();
        for (int p = 0; p < points; ++p) {
            const int16_t position = static_cast<int16_t>(p);
            axis->push_back(s.axisKind == AXIS_WAVELENGTH ? a_PositionToWlen(position)
                                                          : a_PositionToFreq(position));
        }
    }
    // The library keeps the pointers it was given: nothing of this call stays bound (the
    // record is a local, the buffer the caller's).
    a_SetCdGraphDataPos(nullptr, nullptr);
    if (!failed) return true;
    // The analysis' own steps say which export failed and why.
    values.clear();
    const DispersionResult r = runDispersionSteps(in, s);
    failure = r.failure.step.empty() ? StepFailure{"a_CDMakeGraph", "", true} : r.failure;
    return false;
}

} // namespace tool
