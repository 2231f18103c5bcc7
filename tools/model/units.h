// Units of the stand-in data library as the analyzer fills it, so that the library's
// results come out in ps/km, ps/(nm·km), ps/(nm²·km) and ps/nm.
//
// The fit turns a marker m into the delay value x = (m * 300) * 0.33356409519815206,
// one marker being 100.0692 ps of round-trip delay (the instrument times the pulse
// there and back), and the relative delay into tau = (x - x_ref) / (L * 0.00002).
// With the length factor L the fibre length in centimetres, L * 0.00002 is twice the
// length in km, so tau is the one-way group delay difference per km in ps/km; the total
// dispersion (D * L) * 0.00001 is then D times the length in km, in ps/nm.
#ifndef DAR_TOOLS_UNITS_H
#define DAR_TOOLS_UNITS_H

namespace tool {

// Round-trip delay of one marker step, ps: the fit's own two factors, in its order.
constexpr double kMarkerRoundTripPs = 300.0 * 0.33356409519815206;
// One-way group delay of one marker step, ps (50.0346 ps).
constexpr double kMarkerGroupDelayPs = kMarkerRoundTripPs / 2.0;
// Marker rounding moves each measured one-way group delay by at most half a step, ps: the
// +- of every result is the spread of the re-fits with each marker moved that far.
constexpr double kHalfMarkerGroupDelayPs = kMarkerGroupDelayPs / 2.0;
// Marker steps of delay that a fit's residual may reach before the fit no longer describes
// the measurement. Rounding each marker moves a relative delay by at most half a step (the
// reference's half step is common to all and taken up by the curve's constant term), so the
// RMS residual that rounding alone leaves is at most half a step and the largest residual at
// most a step for four points; three steps is six times the RMS bound, room for a curve that
// is not exactly a fibre's.
constexpr double kResidualMarkerSteps = 3.0;
// Length factor L per km of fibre: the length in centimetres.
constexpr double kLengthFactorPerKm = 100000.0;
// Shortest fibre length a measurement file may give, km: 1 cm, a length factor of 1. The
// relative delays divide by the length; far below it (1e-300 km) they grow beyond what
// the fit's sums of squares hold in a double, and the fit fails with a cause that is not
// the length's.
constexpr double kMinLengthKm = 0.00001;
// Largest fibre length a measurement file may give, km.
constexpr double kMaxLengthKm = 10000.0;

// The temperatures a measurement file may give (fibre.temperatureC), °C. Water freezes solid
// long before -273.15 °C is reached; the bounds only keep out values that are no
// temperature at all.
constexpr double kMinTemperatureC = -273.15;
constexpr double kMaxTemperatureC = 1000.0;

// Geometry of the dispersion graph's axes: a wavelength axis covers 1250..1700 nm, a
// frequency axis 240..180 THz; one division is 50 positions.
constexpr double kWavelengthAxisStartNm = 1250.0;
constexpr double kWavelengthAxisEndNm = 1700.0;
constexpr double kFrequencyAxisStartThz = 240.0;
constexpr double kFrequencyAxisEndThz = 180.0;
constexpr int kPositionsPerDivision = 50;
constexpr double kDefaultWavelengthScale = 50.0; // nm per division: 451 points
constexpr double kDefaultFrequencyScale = 10.0;  // THz per division: 301 points
// Largest point count of a dispersion graph; the analyzer's buffer holds this many.
constexpr int kMaxGraphPoints = 32767;

// Where fibres are measured: a dispersion wavelength (a measured one that takes part, a level)
// outside this range is most likely written in another unit, and is refused.
constexpr double kLowestPlausibleNm = 600.0, kHighestPlausibleNm = 2000.0;

// The attenuation graph has 451 positions, 0..450.
constexpr int kSaPositions = 451;

} // namespace tool

#endif
