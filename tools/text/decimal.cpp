#include "text/decimal.h"

#include <cerrno>
#include <cstdlib>

namespace tool {

namespace {

const char *const kSpaces = " \t";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// [+-] digits [. digits] [e [+-] digits], or [+-] . digits [e ...]: at least one digit
// in the mantissa.
bool decimalForm(const std::string &t) {
    size_t at = 0;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    size_t digits = 0;
    while (at < t.size() && isDigit(t[at]))
        ++at, ++digits;
    if (at < t.size() && t[at] == '.') {
        ++at;
        while (at < t.size() && isDigit(t[at]))
            ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
        ++at;
        if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
        const size_t first = at;
        while (at < t.size() && isDigit(t[at]))
            ++at;
        if (at == first) return false;
    }
    return at == t.size();
}

} // namespace

std::string trimmedBlanks(const std::string &text) {

    const size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

bool parseDecimal(const std::string &text, double &value) {
    const std::string t = trimmedBlanks(text);
    if (!decimalForm(t)) return false;
    // The form is checked: strtod reads all of it (HUGE_VAL beyond a double, refused by
    // the range; 0 below the smallest double, also refused where 0 is).
    value = std::strtod(t.c_str(), nullptr);
    return true;
}

bool parseDecimalInteger(const std::string &text, long long &value) {
    const std::string t = trimmedBlanks(text);
    size_t at = t.empty() || (t[0] != '+' && t[0] != '-') ? 0 : 1;
    if (at == t.size()) return false;
    for (size_t i = at; i < t.size(); ++i)
        if (!isDigit(t[i])) return false;
    errno = 0;
    value = std::strtoll(t.c_str(), nullptr, 10);
    return errno == 0;
}

} // namespace tool
