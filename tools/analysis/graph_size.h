// The size of the dispersion graph a scale gives, known before any integer is made of it.
#ifndef DAR_TOOLS_GRAPH_SIZE_H
#define DAR_TOOLS_GRAPH_SIZE_H

#include <string>

namespace tool {

// Point count of the dispersion graph on the axis `axisKind` at `scale` per division: the
// library's 1 + trunc((span / scale) * 50), in double precision, so that a fine scale
// gives a large number instead of an overflow. NaN for a scale that is not positive.
double graphPointCount(int axisKind, double scale);

// Point count of the bound axis, asked of the library: the position of the axis' far end
// plus one, which is the library's own count 1 + trunc((span / scale) * 50).
int boundPointCount(int axisKind);

// The count for a message: whole, or in exponent form when it is very large.
std::string pointCountText(double count);

} // namespace tool

#endif
