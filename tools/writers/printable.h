// Text from a file or a file name made safe for a message, a report and a JSON string.
#ifndef DAR_TOOLS_PRINTABLE_H
#define DAR_TOOLS_PRINTABLE_H

#include <string>

namespace tool {

// `text` with every byte that is not part of well-formed UTF-8, and every control
// character, written as \xHH; everything else as it was.
std::string printable(const std::string &text);

} // namespace tool

#endif
