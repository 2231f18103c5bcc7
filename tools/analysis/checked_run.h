// The dispersion run of one measurement file with its checks: the run's own fit, its
// re-fits at the wavelengths the limits are judged at, and the other fits that describe the
// measurement, whose verdicts are set beside the run's own.
#ifndef DAR_TOOLS_ANALYSIS_CHECKED_RUN_H
#define DAR_TOOLS_ANALYSIS_CHECKED_RUN_H

#include "model/file_report.h"
#include "model/measurement.h"
#include "model/results.h"
#include "model/run_options.h"

namespace tool {

// The run of `input` under `settings` into report.dispersion and, when the options check,
// its checks and overall verdict into the report (report.fibre chooses --check auto's
// category). Another approximation whose fit is tested by its residual (more wavelengths
// than coefficients) and describes the measurement is run too, and a limit whose verdict
// differs under it is model-dependent.
void runCheckedDispersion(const RunOptions &options, const DispersionInput &input,
                          const DispersionSettings &settings, FileReport &report);

} // namespace tool

#endif
