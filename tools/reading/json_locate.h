// Where in a JSON text the parser gave up: the field's path and the line and column, for
// the errors whose own message names neither (a number beyond the range of a double).
#ifndef DAR_TOOLS_JSON_LOCATE_H
#define DAR_TOOLS_JSON_LOCATE_H

#include <string>

namespace tool {

// "dispersion.fibreLengthKm: the number 1e400 lies beyond the range of a double (line 9,
// column 22)", or the parser's own message for other errors.
std::string locateParseFailure(const std::string &text);

} // namespace tool

#endif
