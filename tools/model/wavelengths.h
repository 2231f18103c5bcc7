// Where fibres are measured, and what a wavelength outside that range most likely is: the one
// rule for every wavelength a file or an option gives in nm (a measured one that takes part,
// a level, a limit's).
#ifndef DAR_TOOLS_MODEL_WAVELENGTHS_H
#define DAR_TOOLS_MODEL_WAVELENGTHS_H

#include <string>

namespace tool {

// True for a wavelength within kLowestPlausibleNm..kHighestPlausibleNm.
bool plausibleNm(double nm);
// Why `shown` is refused as a wavelength, after `where` (the field or the option): "--at:
// 1.55 nm lies outside 600 to 2000 nm, where fibres are measured; wavelengths are given in
// nm; it looks like micrometres: 1.55 um is written 1550". `note` follows the value; an
// empty `where` leaves the text to begin with the value (a field's message).
std::string implausibleNmText(const std::string &where, double shown, const std::string &note = "");

} // namespace tool

#endif
