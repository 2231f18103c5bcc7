// printf-style formatting into std::string, for the reports, and the numbers of the hot
// paths (a graph's thousands of points) written as printf would write them, without its cost.
#ifndef DAR_TOOLS_TEXT_FORMAT_H
#define DAR_TOOLS_TEXT_FORMAT_H

#include <cstdarg>
#include <cstddef>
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
// The same appended to `out`, which spares the writers a temporary string a piece.
void appendFormat(std::string &out, const char *fmt, ...)
    __attribute__((format(DAR_PRINTF_FORMAT, 2, 3)));
void appendFormatV(std::string &out, const char *fmt, va_list args);

// `value` appended to `out` byte for byte as "%.<precision>f", "%.<precision>g" and
// "%.<precision>e" write it in the C locale under the default rounding (inf, -inf, nan and
// -nan included), by std::to_chars: glibc's printf formats every double through
// multiple-precision arithmetic, which made a report's charts cost most of its run.
void appendFixed(std::string &out, double value, int precision);
void appendGeneral(std::string &out, double value, int precision);
void appendScientific(std::string &out, double value, int precision);
std::string fixed(double value, int precision);
// "%.<precision>f" of `value` written at `at`, which has room for kFixedRoom bytes, for a
// precision from 0 to 6 (others are taken as the nearer end); the end of what it wrote.
// For the hot loops that put several numbers together before appending them.
constexpr size_t kFixedRoom = 400;
char *writeFixed(char *at, double value, int precision);
std::string general(double value, int precision);
std::string scientific(double value, int precision);

// The shortest "%.<n>g" (n from 1 to 17) that reads back to the same double.
std::string shortestGeneral(double value);

// The columns `text` takes: a character of UTF-8 is one, whatever its bytes.
size_t columns(const std::string &text);
// The text and spaces after it to `width` columns: a character of UTF-8 (the ² of a unit)
// takes one column, whatever its bytes.
std::string padded(const std::string &text, size_t width);

} // namespace tool

#endif
