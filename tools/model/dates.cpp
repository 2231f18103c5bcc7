/*
 * Parses an ISO 8601 date from left to right and puts two of them in order. The small readers
 * share one position, `at`, moved past what they accept; the first mismatch ends the parse, and
 * text left over fails it too. For the order a date becomes a count of days or seconds from 1970,
 * while the fraction is compared apart as text, so its length costs no precision.
 */
#include "model/dates.h"

#include <cctype>
#include <cstdint>

namespace tool {

namespace {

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

// `month` must be 1 to 12, as it indexes the table; parseIsoDate tests the month before it calls
// this.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// hh:mm of a time or of a zone offset.
bool hoursMinutes(const std::string &text, size_t &at, int &hour, int &minute) {
    return digits(text, at, 2, hour) && hour <= 23 && expect(text, at, ':') &&
           digits(text, at, 2, minute) && minute <= 59;
}

bool time(const std::string &text, size_t &at, IsoDate &date) {
    if (!hoursMinutes(text, at, date.hour, date.minute)) return false;
    date.hasTime = true;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (!digits(text, at, 2, date.second) || date.second > 59) return false;
        if (at < text.size() && text[at] == '.') {
            ++at;
            const size_t first = at;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                ++at;
            if (at == first) return false;
            // Kept as text, since it may have more digits than an int holds.
            date.fraction = text.substr(first, at - first);
        }
    }
    if (at == text.size()) return true;
    date.hasZone = true;
    if (text[at] == 'Z') return ++at == text.size();
    if (text[at] != '+' && text[at] != '-') return false;
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int hour = 0, minute = 0;
    if (!hoursMinutes(text, at, hour, minute) || at != text.size()) return false;
    // Both parts take the sign: -05:30 gives -330.
    date.zoneMinutes = sign * (hour * 60 + minute);
    return true;
}

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar.
int64_t daysFromCivil(int year, int month, int day) {
    // The year is counted from March, so a leap day comes last: 1970-01-01 has y = 1969, era 4,
    // dayOfYear 306 and dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    // Integer division rounds towards zero, so a negative y is shifted first: January of year 0
    // has y = -1 and belongs to era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Seconds since 1970-01-01 00:00 of the date's clock, less its zone's offset when `zoned`.
int64_t seconds(const IsoDate &d, bool zoned) {
    return daysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 +
           d.second - (zoned ? static_cast<int64_t>(d.zoneMinutes) * 60 : 0);
}

// The fractions of two seconds as decimal digits: the shorter one padded with zeros.
bool fractionBefore(std::string a, std::string b) {
    // Digits of equal length sort as text the way they do as numbers: "5" against "25" becomes
    // "50" against "25", and an empty fraction equals "0".
    a.resize(a.size() > b.size() ? a.size() : b.size(), '0');
    b.resize(a.size(), '0');
    return a < b;
}

} // namespace

bool parseIsoDate(const std::string &text, IsoDate &date) {
    // Clears what an earlier parse left; after a failure `date` may be partly filled.
    date = IsoDate{};
    size_t at = 0;
    if (!digits(text, at, 4, date.year) || !expect(text, at, '-') ||
        !digits(text, at, 2, date.month) || date.month < 1 || date.month > 12 ||
        !expect(text, at, '-') || !digits(text, at, 2, date.day) || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month))
        return false;
    if (at == text.size()) return true;
    return expect(text, at, 'T') && time(text, at, date);
}

bool isIsoDate(const std::string &text) {
    IsoDate ignored;
    return parseIsoDate(text, ignored);
}

bool isoDateBefore(const IsoDate &a, const IsoDate &b) {
    const bool zoned = a.hasZone && b.hasZone;
    if (zoned || (a.hasTime && b.hasTime && !a.hasZone && !b.hasZone)) {
        const int64_t first = seconds(a, zoned), second = seconds(b, zoned);
        return first < second || (first == second && fractionBefore(a.fraction, b.fraction));
    }
    // Two dates on the same day come out as not before each other, whichever way round they are
    // asked.
    return daysFromCivil(a.year, a.month, a.day) < daysFromCivil(b.year, b.month, b.day);
}

} // namespace tool
