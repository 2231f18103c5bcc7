#include "reading/fibre.h"

#include "model/dates.h"
#include "model/units.h"

namespace tool {

namespace {

std::string readText(const Json &object, const char *key) {
    const Json *value = findMember(object, key);
    return value == nullptr ? std::string() : readString(*value, memberPath("fibre", key));
}

} // namespace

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
