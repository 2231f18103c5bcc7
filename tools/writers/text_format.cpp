#include "writers/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <system_error>
#include <vector>

namespace tool {

std::string format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, args);
        out.assign(text.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

namespace {

// Room for the longest "%.<p>f" of a double: a sign, 309 integral digits, the point and
// up to 80 decimals. Longer requests go to printf.
constexpr int kMaxPrecision = 80;
constexpr size_t kRoom = 1 + 309 + 1 + kMaxPrecision + 8;

void append(std::string &out, double value, std::chars_format style, int precision) {
    char text[kRoom];
    if (precision >= 0 && precision <= kMaxPrecision) {
        const std::to_chars_result r =
            std::to_chars(text, text + sizeof text, value, style, precision);
        if (r.ec == std::errc()) {
            // printf writes "-nan" for a NaN whose sign is set; to_chars may not.
            if (std::isnan(value) && std::signbit(value) && text[0] != '-') out += '-';
            out.append(text, static_cast<size_t>(r.ptr - text));
            return;
        }
    }
    out += style == std::chars_format::fixed     ? format("%.*f", precision, value)
           : style == std::chars_format::general ? format("%.*g", precision, value)
                                                 : format("%.*e", precision, value);
}

} // namespace

void appendFixed(std::string &out, double value, int precision) {
    append(out, value, std::chars_format::fixed, precision);
}

void appendGeneral(std::string &out, double value, int precision) {
    append(out, value, std::chars_format::general, precision);
}

void appendScientific(std::string &out, double value, int precision) {
    append(out, value, std::chars_format::scientific, precision);
}

std::string fixed(double value, int precision) {
    std::string out;
    appendFixed(out, value, precision);
    return out;
}

std::string general(double value, int precision) {
    std::string out;
    appendGeneral(out, value, precision);
    return out;
}

std::string scientific(double value, int precision) {
    std::string out;
    appendScientific(out, value, precision);
    return out;
}

std::string shortestGeneral(double value) {
    for (int digits = 1; digits < 17; ++digits) {
        const std::string text = general(value, digits);
        double back = 0.0;
        const std::from_chars_result r =
            std::from_chars(text.data(), text.data() + text.size(), back);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size() && back == value) return text;
    }
    return general(value, 17);
}

} // namespace tool
