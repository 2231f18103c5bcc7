// printf-style formatting into std::string, for the reports.
#ifndef DAR_TOOLS_TEXT_FORMAT_H
#define DAR_TOOLS_TEXT_FORMAT_H

#include <string>

// The dialect that vsnprintf speaks: on mingw-w64 its own C99 printf (%zu among others),
// not msvcrt.dll's.
#ifdef __MINGW_PRINTF_FORMAT
#define DAR_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define DAR_PRINTF_FORMAT printf
#endif

namespace tool {

std::string format(const char *fmt, ...) __attribute__((format(DAR_PRINTF_FORMAT, 1, 2)));

} // namespace tool

#endif
