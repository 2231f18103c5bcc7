#include "reading/fibre.h"

#include <cctype>

namespace tool {

namespace {

// Water freezes solid long before -273.15 °C is reached; the bounds only keep out values
// that are no temperature at all.
constexpr double kMinTemperatureC = -273.15;
constexpr double kMaxTemperatureC = 1000.0;

// Reads `count` digits at `at` as a number; false when one is not a digit.
bool digits(const std::string &text, size_t &at, size_t count, int &value) {
    value = 0;
    for (size_t i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool expect(const std::string &text, size_t &at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// hh:mm of a time or of a zone offset.
bool hoursMinutes(const std::string &text, size_t &at) {
    int hour = 0, minute = 0;
    return digits(text, at, 2, hour) && hour <= 23 && expect(text, at, ':') &&
           digits(text, at, 2, minute) && minute <= 59;
}

bool time(const std::string &text, size_t &at) {
    if (!hoursMinutes(text, at)) return false;
    if (at < text.size() && text[at] == ':') {
        int second = 0;
        ++at;
        if (!digits(text, at, 2, second) || second > 59) return false;
        if (at < text.size() && text[at] == '.') {
            ++at;
            const size_t first = at;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                ++at;
            if (at == first) return false;
        }
    }
    if (at == text.size()) return true;
    if (text[at] == 'Z') return ++at == text.size();
    if (text[at] != '+' && text[at] != '-') return false;
    ++at;
    return hoursMinutes(text, at) && at == text.size();
}

std::string readText(const Json &object, const char *key) {
    const Json *value = findMember(object, key);
    return value == nullptr ? std::string() : readString(*value, memberPath("fibre", key));
}

} // namespace

bool isIsoDate(const std::string &text) {
    size_t at = 0;
    int year = 0, month = 0, day = 0;
    if (!digits(text, at, 4, year) || !expect(text, at, '-') || !digits(text, at, 2, month) ||
        month < 1 || month > 12 || !expect(text, at, '-') || !digits(text, at, 2, day) || day < 1 ||
        day > daysInMonth(year, month))
        return false;
    if (at == text.size()) return true;
    return expect(text, at, 'T') && time(text, at);
}

FibreInfo readFibre(const Json &object) {
    const std::string path = "fibre";
    requireObject(object, path);
    allowOnly(object, path, fibreKeys());
    FibreInfo fibre;
    fibre.present = true;
    for (const FibreTextField &f : fibreTextFields()) {
        fibre.*f.member = readText(object, f.key);
        if (f.member == &FibreInfo::date && findMember(object, "date") != nullptr &&
            !isIsoDate(fibre.date))
            throw FieldError{
                memberPath(path, "date"),
                "expected an ISO 8601 date such as 2026-03-14 or 2026-03-14T09:30:00Z, "
                "got " +
                    quotedText(fibre.date)};
    }
    if (const Json *t = findMember(object, "temperatureC")) {
        fibre.temperatureC =
            readNumber(*t, memberPath(path, "temperatureC"), kMinTemperatureC, kMaxTemperatureC);
        fibre.hasTemperature = true;
    }
    fibre.notes = readText(object, "notes");
    fibre.category = readText(object, "category");
    return fibre;
}

} // namespace tool
