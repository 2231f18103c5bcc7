// The date of a measurement (fibre.date): an ISO 8601 calendar date, optionally with a time
// and a zone, as a measurement file writes it, and the order of two such dates.
#ifndef DAR_TOOLS_MODEL_DATES_H
#define DAR_TOOLS_MODEL_DATES_H

#include <string>

namespace tool {

struct IsoDate {
    int year = 0, month = 0, day = 0;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;
    std::string fraction; // the digits after the seconds' point, as written
    bool hasZone = false;
    int zoneMinutes = 0; // ahead of UTC: +01:00 is 60
};

// Reads `text` as YYYY-MM-DD, optionally followed by a time Thh:mm, Thh:mm:ss or
// Thh:mm:ss.fraction and a zone Z or +hh:mm / -hh:mm, every field in its calendar range
// (29 February only in a leap year); false for anything else.
bool parseIsoDate(const std::string &text, IsoDate &date);
bool isIsoDate(const std::string &text);

// Whether `a` lies before `b` as far as the two tell: as instants where both give a time
// and a zone; by the date and time as written where both give a time without a zone (the
// clock of one place); by the calendar day as written otherwise (a day alone gives no order
// within it).
bool isoDateBefore(const IsoDate &a, const IsoDate &b);

} // namespace tool

#endif
