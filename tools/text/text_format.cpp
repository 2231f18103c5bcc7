#include "text/text_format.h"

#include "common/truncate.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace tool {

namespace {

// One directive, `directive` (a whole "%...c" with its width and precision written out) of a
// value that to_chars does not take, by vsnprintf.
template <typename T> void appendPrinted(std::string &out, const std::string &directive, T value) {
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0) return;
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), directive.c_str(), value);
    out.append(text.data(), static_cast<size_t>(length));
}

void appendFloat(std::string &out, double value, char conversion, int precision);

// `text` padded to `width` as printf pads: on the left, on the right with '-', with zeros
// after the sign with '0' (a finite number only).
void appendPadded(std::string &out, const std::string &text, int width, bool left, bool zeros) {
    const size_t pad = width > 0 && static_cast<size_t>(width) > text.size()
                           ? static_cast<size_t>(width) - text.size()
                           : 0;
    if (left) {
        out += text;
        out.append(pad, ' ');
    } else if (zeros) {
        const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ');
        out.append(text, 0, sign);
        out.append(pad, '0');
        out.append(text, sign, std::string::npos);
    } else {
        out.append(pad, ' ');
        out += text;
    }
}

} // namespace

namespace {

// A whole number's decimal digits, with a '-' before a negative one: "%d" and "%u" of every
// integer type without flags, width or precision, the writers' counts and indices.
void appendWhole(std::string &out, unsigned long long magnitude, bool negative) {
    char digits[24];
    char *at = digits + sizeof digits;
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) *--at = '-';
    out.append(at, static_cast<size_t>(digits + sizeof digits - at));
}

void appendSigned(std::string &out, long long value) {
    // The magnitude in unsigned arithmetic, defined for the most negative value too.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    appendWhole(out, magnitude, value < 0);
}

// A conversion's length modifier; Other for any spelling printf would not take, which
// goes to printf as written.
enum class Length { None, hh, h, l, ll, j, z, t, L, Other };

Length lengthOf(const char *from, const char *to) {
    switch (to - from) {
    case 0:
        return Length::None;
    case 1:
        switch (*from) {
        case 'h':
            return Length::h;
        case 'l':
            return Length::l;
        case 'j':
            return Length::j;
        case 'z':
            return Length::z;
        case 't':
            return Length::t;
        case 'L':
            return Length::L;
        }
        return Length::Other;
    case 2:
        if (from[0] == 'h' && from[1] == 'h') return Length::hh;
        if (from[0] == 'l' && from[1] == 'l') return Length::ll;
        return Length::Other;
    }
    return Length::Other;
}

enum Flag : unsigned { kLeft = 1, kPlus = 2, kSpace = 4, kAlternate = 8, kZeros = 16 };

} // namespace

// printf's own work for everything but the floating-point conversions %f, %e and %g, which
// to_chars writes (the same bytes, a test holds them against printf), and the plain
// conversions of whole numbers and strings, which are copied or written digit by digit.
void appendFormatV(std::string &out, const char *fmt, va_list args) {
    for (const char *p = fmt; *p != '\0';) {
        if (*p != '%') {
            const char *next = std::strchr(p, '%');
            if (next == nullptr) next = p + std::strlen(p);
            out.append(p, static_cast<size_t>(next - p));
            p = next;
            continue;
        }
        ++p;
        const char *flagsFrom = p;
        unsigned flags = 0;
        for (;; ++p) {
            const char c = *p;
            if (c == '-')
                flags |= kLeft;
            else if (c == '+')
                flags |= kPlus;
            else if (c == ' ')
                flags |= kSpace;
            else if (c == '#')
                flags |= kAlternate;
            else if (c == '0')
                flags |= kZeros;
            else
                break;
        }
        const char *flagsTo = p;
        bool starLeft = false; // a negative '*' width: left-justified
        int width = 0;
        if (*p == '*') {
            width = va_arg(args, int);
            ++p;
            if (width < 0) {
                flags |= kLeft;
                starLeft = true;
                width = -width;
            }
        } else {
            while (*p >= '0' && *p <= '9')
                width = width * 10 + (*p++ - '0');
        }
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    precision = precision * 10 + (*p++ - '0');
            }
        }
        const char *lengthFrom = p;
        while (*p == 'h' || *p == 'l' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'L')
            ++p;
        const Length length = lengthOf(lengthFrom, p);
        const char conversion = *p;
        if (conversion == '\0') break;
        ++p;
        const bool left = (flags & kLeft) != 0;
        const bool plain = flags == 0 && width == 0 && precision < 0;
        // The conversion written out whole for printf, its '*'s replaced by their values.
        auto directive = [&]() {
            return "%" + std::string(flagsFrom, static_cast<size_t>(flagsTo - flagsFrom)) +
                   (starLeft ? "-" : "") + (width > 0 ? std::to_string(width) : "") +
                   (precision >= 0 ? "." + std::to_string(precision) : "") +
                   std::string(lengthFrom, static_cast<size_t>(p - 1 - lengthFrom)) + conversion;
        };
        switch (conversion) {
        case '%':
            out += '%';
            break;
        case 'f':
        case 'e':
        case 'g':
            if (length == Length::None && (flags & kAlternate) == 0) {
                const double value = va_arg(args, double);
                if ((flags & (kPlus | kSpace)) == 0 && width == 0) {
                    appendFloat(out, value, conversion, precision < 0 ? 6 : precision);
                    break;
                }
                std::string text;
                if (!std::signbit(value) || std::isnan(value)) {
                    if ((flags & kPlus) != 0)
                        text += '+';
                    else if ((flags & kSpace) != 0)
                        text += ' ';
                }
                appendFloat(text, value, conversion, precision < 0 ? 6 : precision);
                // printf writes "+nan" and "-nan" by the sign bit; to_chars the same.
                if (std::isnan(value) && std::signbit(value) && text.size() > 1 &&
                    (text[0] == '+' || text[0] == ' '))
                    text.erase(0, 1);
                appendPadded(out, text, width, left, (flags & kZeros) != 0 && std::isfinite(value));
            } else if (length == Length::L) {
                appendPrinted(out, directive(), va_arg(args, long double));
            } else {
                appendPrinted(out, directive(), va_arg(args, double));
            }
            break;
        case 'F':
        case 'E':
        case 'G':
        case 'a':
        case 'A':
            if (length == Length::L)
                appendPrinted(out, directive(), va_arg(args, long double));
            else
                appendPrinted(out, directive(), va_arg(args, double));
            break;
        case 's': {
            const char *text = va_arg(args, const char *);
            const size_t size =
                precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
            if (width == 0)
                out.append(text, size);
            else
                appendPadded(out, std::string(text, size), width, left, false);
            break;
        }
        case 'c':
            appendPrinted(out, directive(), va_arg(args, int));
            break;
        case 'p':
            appendPrinted(out, directive(), va_arg(args, void *));
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const bool decimal = conversion == 'd' || conversion == 'i' || conversion == 'u';
            const bool isSigned = conversion != 'u';
            if (length == Length::z) {
                const size_t v = va_arg(args, size_t);
                if (plain && conversion == 'u')
                    appendWhole(out, v, false);
                else
                    appendPrinted(out, directive(), v);
            } else if (length == Length::l) {
                const long v = va_arg(args, long);
                if (plain && decimal)
                    isSigned ? appendSigned(out, v)
                             : appendWhole(out, static_cast<unsigned long>(v), false);
                else
                    appendPrinted(out, directive(), v);
            } else if (length == Length::ll || length == Length::j) {
                const long long v = va_arg(args, long long);
                if (plain && decimal)
                    isSigned ? appendSigned(out, v)
                             : appendWhole(out, static_cast<unsigned long long>(v), false);
                else
                    appendPrinted(out, directive(), v);
            } else if (length == Length::t) {
                appendPrinted(out, directive(), va_arg(args, ptrdiff_t));
            } else {
                const int v = va_arg(args, int);
                if (plain && decimal && length == Length::None)
                    isSigned ? appendSigned(out, v)
                             : appendWhole(out, static_cast<unsigned>(v), false);
                else
                    appendPrinted(out, directive(), v);
            }
            break;
        }
        default: // %n and unknown conversions write nothing
            break;
        }
    }
}

void appendFormat(std::string &out, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    appendFormatV(out, fmt, args);
    va_end(args);
}

std::string format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out;
    appendFormatV(out, fmt, args);
    va_end(args);
    return out;
}

namespace {

// Room for the longest "%.<p>f" of a double: a sign, 309 integral digits, the point and
// up to 80 decimals. Longer requests go to printf.
constexpr int kMaxPrecision = 80;
constexpr size_t kRoom = 1 + 309 + 1 + kMaxPrecision + 8;
static_assert(kFixedRoom >= 1 + 309 + 1 + 6, "room for a %.6f");

// "%.<p>f" for p <= 6 and |value| * 10^p below 2^31, by integer digits: the chart's
// coordinates, most of a report's numbers. value * 10^p is one rounded product, within
// 2^-22 of the exact one below 2^31; its rounding to a whole number is the exact one's
// (printf's) unless its fraction lies within 2^-20 of one half, a tie that the product's
// own rounding could decide, which is left to to_chars with every value beyond the range.
// Written at `at` (at most 12 bytes); the end, or nullptr when it does not apply.
char *fixedDigits(char *at, double value, int precision) {
    static const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static const uint32_t kPower[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
    if (precision < 0 || precision > 6) return nullptr;
    const double scaled = std::fabs(value) * kScale[precision];
    if (!(scaled < 2147483647.0)) return nullptr; // also NaN
    const int32_t whole = dar::truncToInt32(scaled);
    const double fraction = scaled - whole; // exact: both lie below 2^31
    if (std::fabs(fraction - 0.5) <= 0x1p-20) return nullptr;
    uint32_t v = static_cast<uint32_t>(whole) + (fraction > 0.5 ? 1u : 0u);
    if (std::signbit(value)) *at++ = '-'; // printf keeps the sign of a value rounded to zero
    // Digits in all: at least one before the point and p after it.
    int digits = precision + 1;
    while (digits < 10 && v >= kPower[digits])
        ++digits;
    char *const end = at + digits + (precision > 0 ? 1 : 0);
    // Written from the last digit back, two at a time where two are left.
    static const char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                 "25262728293031323334353637383940414243444546474849"
                                 "50515253545556575859606162636465666768697071727374"
                                 "75767778798081828384858687888990919293949596979899";
    char *q = end;
    int decimals = precision;
    for (; decimals >= 2; decimals -= 2, v /= 100) {
        q -= 2;
        std::memcpy(q, kPairs + 2 * (v % 100), 2);
    }
    if (decimals == 1) {
        *--q = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    if (precision > 0) *--q = '.';
    while (q - at >= 2) {
        q -= 2;
        std::memcpy(q, kPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (q > at) *--q = static_cast<char>('0' + v % 10);
    return end;
}

bool appendFixedDigits(std::string &out, double value, int precision) {
    char text[16];
    const char *end = fixedDigits(text, value, precision);
    if (end == nullptr) return false;
    out.append(text, static_cast<size_t>(end - text));
    return true;
}

void append(std::string &out, double value, std::chars_format style, int precision) {
    if (precision < 0) precision = 6; // as printf takes a negative precision
    if (style == std::chars_format::fixed && appendFixedDigits(out, value, precision)) return;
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
    const char conversion = style == std::chars_format::fixed     ? 'f'
                            : style == std::chars_format::general ? 'g'
                                                                  : 'e';
    appendPrinted(out, "%." + std::to_string(precision) + conversion, value);
}

void appendFloat(std::string &out, double value, char conversion, int precision) {
    append(out, value,
           conversion == 'f'   ? std::chars_format::fixed
           : conversion == 'e' ? std::chars_format::scientific
                               : std::chars_format::general,
           precision);
}

} // namespace

char *writeFixed(char *at, double value, int precision) {
    precision = precision < 0 ? 0 : precision > 6 ? 6 : precision;
    if (char *end = fixedDigits(at, value, precision)) return end;
    if (std::isnan(value)) { // printf's spelling, by the sign bit
        const char *text = std::signbit(value) ? "-nan" : "nan";
        const size_t size = std::strlen(text);
        std::memcpy(at, text, size);
        return at + size;
    }
    // The longest, "-" and 309 digits and 7 more, fits: kFixedRoom is the room of kRoom.
    return std::to_chars(at, at + kFixedRoom, value, std::chars_format::fixed, precision).ptr;
}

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

size_t columns(const std::string &text) {
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string padded(const std::string &text, size_t width) {
    const size_t shown = columns(text);
    return shown < width ? text + std::string(width - shown, ' ') : text;
}

} // namespace tool
