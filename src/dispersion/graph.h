// Filling routines of the dispersion graph.
#ifndef DAR_DISPERSION_GRAPH_H
#define DAR_DISPERSION_GRAPH_H

#include <cstdint>

namespace dar {

// Each writes elements 0..count-1 of `graph` with its quantity at the wavelength of each
// position (a_PositionToWlen), in increasing order, then scans them for the maximum and
// minimum. -1, with nothing written, for a kind other than 0, 1 or 2 (count >= 1).
int32_t makeDelayGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count);
int32_t makeDispGraph(int16_t kind, double *graph, double *maximum, double *minimum, int16_t count);
int32_t makeSlopeGraph(int16_t kind, double *graph, double *maximum, double *minimum,
                       int16_t count);

// The point count of the bound axis, 1 + trunc((S / scale) * 50) with S = 450 nm on a
// wavelength axis and 60 THz on a frequency axis; 0 when the record is missing or the
// scale is not a finite positive number giving 1 to 32767 points.
int16_t graphPointCount();

} // namespace dar

#endif
