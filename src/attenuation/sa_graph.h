// Piecewise-linear attenuation graph.
#ifndef DAR_ATTENUATION_SA_GRAPH_H
#define DAR_ATTENUATION_SA_GRAPH_H

#include <cstdint>

namespace dar {

// Draws `values` (the attenuation at each of `count` output wavelengths, 1 to 100) over
// the 451 positions of `graph`: a flat run of values[0] from position 0 to the first
// wavelength's position, straight lines ((k * (end - start)) / span) + start between the
// positions of consecutive wavelengths (both ends written; a segment whose end does not
// lie after its start writes nothing), and a flat run of values[count - 1] from the last
// wavelength's position to 450. Every position is written. The positions come from
// dg_WavelenToPosition, once per wavelength, in order; at the first one outside 0..450
// the conversion stops and -1 is returned with the graph untouched.
int32_t interpolateSaGraph(double *graph, int32_t count, const void *wavelengths,
                           const double *values);

} // namespace dar

#endif
