// printf-style formatting into std::string, for the reports.
#ifndef DAR_TOOLS_TEXT_FORMAT_H
#define DAR_TOOLS_TEXT_FORMAT_H

#include <string>

namespace tool {

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace tool

#endif
