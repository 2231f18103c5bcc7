// The data library as the analyzer reaches it: the stand-in (sim/), loaded with a
// measurement before the library's exports run and read for what the library stored there.
// The one file of the analyzer that includes the data library's headers, so that a
// different data library changes this file only.
#ifndef DAR_TOOLS_DATA_LIBRARY_H
#define DAR_TOOLS_DATA_LIBRARY_H

#include "model/measurement.h"

#include <cstdint>

namespace tool {

// (loadDispersion, declared in analysis/analysis.h, is defined here too.)

// The graph selection alone, the measurement loaded before left as it is.
void selectDispersionGraph(int graph);

// The four attenuations, the graph's wavelength-to-position rule, the output wavelengths
// and their weights, in place of whatever the data library held.
void loadAttenuation(const AttenuationInput &in);

// The data library's answer to dg_WavelenToPosition, as the library receives it.
int32_t dataLibraryWavelengthToPosition(double wavelengthNm);

// What the data library holds after the exports ran: the length factor it answered, the
// relative delay the fit stored for wavelength n (0..3), the dispersion graph's extremes,
// and the attenuation graph's extremes and its positions.
double dataLibraryLengthFactor();
double dataLibraryDelay(int n);
double dataLibraryCdMax();
double dataLibraryCdMin();
double dataLibrarySaMax();
double dataLibrarySaMin();
const double *dataLibrarySaGraph();

} // namespace tool

#endif
