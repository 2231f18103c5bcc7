// The analysis of one measurement through the library's exports, in the application's
// order, and everything it returned or published. The analyzer computes no result of
// its own: the numbers here are the exports' answers and what they published in the
// data library; only the likely cause of a failure, the warnings and the statistics over
// the answers (residual sizes, the spread of the re-fits) are the analyzer's.
#ifndef DAR_TOOLS_ANALYSIS_H
#define DAR_TOOLS_ANALYSIS_H

#include "model/limits.h"
#include "model/measurement.h"
#include "model/results.h"

#include <string>
#include <vector>

namespace tool {

// Loads a dispersion measurement into the stand-in data library under the run's selections,
// with these markers and this length factor (the file's own, or the re-fits' doubled ones).
void loadDispersion(const DispersionInput &in, const DispersionSettings &s, const int32_t marker[4],
                    double lengthFactor);

// The library's steps, then the re-fits at half a marker step (at the wavelengths the
// categories' limits are judged at, spreadWavelengths) and the warnings.
DispersionResult runDispersion(const DispersionInput &input, const DispersionSettings &settings,
                               const std::vector<Category> &categories = {});
// The library's steps and the fit quality alone, without the re-fits at half a marker step
// and the warnings that rest on them: what a run shows under another graph or
// approximation beside the file's own (the HTML report), at a seventeenth of the cost.
DispersionResult runDispersionSteps(const DispersionInput &input,
                                    const DispersionSettings &settings);
// Those steps but the graph and its vertical scale: the fit, the zero-dispersion wavelength,
// the levels and the fit quality, for a table beside the file's own run that draws no graph
// (the HTML report's approximations). The scale's count of points is checked all the same.
DispersionResult runDispersionFit(const DispersionInput &input, const DispersionSettings &settings);

// One dispersion graph of `input` under `settings` into `values`, sized to the graph's points,
// and the positions' wavelengths or frequencies into `axis` unless it is null: what a graph
// under other selections than the analysis' needs. `fitted`: the library's last work was a
// graph of this measurement under these settings but the graph's, so that its coefficients
// and the data library's record are still this measurement's: no new load, no new fit. False with
// the failed step (the library's steps run again to say which export failed and why; no cause
// when they did not fail); the library's bound buffer and record are released either way.
bool drawDispersionGraph(const DispersionInput &input, const DispersionSettings &settings,
                         bool fitted, std::vector<double> &values, std::vector<double> *axis,
                         StepFailure &failure);

// The analyzer's own statistics over the library's answers, which runDispersion adds once
// its steps are done: the residuals' size, the re-fits at half a marker step either way
// (they reload the data library, so they come last), and the warnings on a doubtful
// measurement.
FitQuality fitQuality(const DispersionResult &result);
// Whether the fit describes the measurement: its RMS residual at most --max-rms
// (`maxRmsPsPerKm` > 0) or three marker steps of delay per km, each half step widened by
// `delayUncertaintyPs`. A fit through its points, or not determined, is not tested.
FitGate fitGate(const DispersionResult &result, double delayUncertaintyPs, double maxRmsPsPerKm);
ResolutionSpread resolutionSpread(const DispersionInput &input, const DispersionResult &nominal);
void addMeasurementWarnings(DispersionResult &result);

// The one place the analyzer asks the data library for attenuation-graph positions: each
// wavelength's dg_WavelenToPosition under the file's rule (graphStartNm,
// graphNmPerPosition), loaded into the data library first.
std::vector<SaPosition> attenuationPositions(const AttenuationInput &input,
                                             const std::vector<double> &wavelengthsNm);
// The wavelengths the attenuation graph covers, for messages: "1200 to 1650 nm".
std::string attenuationGraphSpan(const AttenuationInput &input);

AttenuationResult runAttenuation(const AttenuationInput &input,
                                 const std::vector<double> &levelsAtNm);

} // namespace tool

#endif
