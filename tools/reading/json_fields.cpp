#include "reading/json_fields.h"

#include "common/truncate.h"

#include <cmath>
#include <cstdio>

namespace tool {

namespace {

std::string describe(const Json &value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "the string " + quotedText(value.get_ref<const std::string &>());
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return value.dump();
    }
}

[[noreturn]] void fail(const std::string &path, const std::string &message) {
    throw FieldError{path, message};
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

} // namespace

std::string quotedText(const std::string &text) {
    const size_t shown = shownLength(text);
    // The dump's escaping is strict UTF-8; the parser has checked the text already, and
    // the cut falls where a character starts.
    const std::string quoted = Json(text.substr(0, shown)).dump();
    return shown == text.size() ? quoted : quoted + lengthNote(text);
}

std::string memberPath(const std::string &parent, const char *key) {
    const std::string name = shortText(key);
    return parent.empty() ? name : parent + "." + name;
}

std::string elementPath(const std::string &parent, size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

const Json *findMember(const Json &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json &requireMember(const Json &object, const std::string &path, const char *key) {
    const Json *member = findMember(object, key);
    if (member == nullptr) fail(memberPath(path, key), "missing");
    return *member;
}

void requireObject(const Json &value, const std::string &path) {
    if (!value.is_object()) fail(path, "expected an object, got " + describe(value));
}

void allowOnly(const Json &object, const std::string &path,
               const std::vector<const char *> &allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char *key : allowed)
            known = known || it.key() == key;
        if (!known) fail(memberPath(path, it.key().c_str()), "unknown field");
    }
}

double readNumber(const Json &value, const std::string &path, double lo, double hi,
                  bool loExclusive) {
    if (!value.is_number()) fail(path, "expected a number, got " + describe(value));
    const double v = value.get<double>();
    const bool below = loExclusive ? !(v > lo) : !(v >= lo);
    if (!std::isfinite(v) || below || !(v <= hi)) {
        const std::string expected = "a number " + std::string(loExclusive ? "above " : "from ") +
                                     number(lo) + (loExclusive ? " up to " : " to ") + number(hi);
        throw FieldError{path, "expected " + expected + ", got " + value.dump(), expected};
    }
    return v;
}

int64_t readInteger(const Json &value, const std::string &path, int64_t lo, int64_t hi) {
    // As in JSON Schema, a number with no fractional part is an integer (2.0 as well as 2).
    const bool integral = value.is_number_integer() ||
                          (value.is_number_float() && std::isfinite(value.get<double>()) &&
                           value.get<double>() == std::floor(value.get<double>()));
    if (!integral) fail(path, "expected an integer, got " + describe(value));
    // Compared as doubles: exact for every bound used here (at most 2^31 in magnitude).
    const double v = value.get<double>();
    if (v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
        const std::string expected =
            "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        throw FieldError{path, "expected " + expected + ", got " + value.dump(), expected};
    }
    return dar::truncToInt64(v);
}

bool readBool(const Json &value, const std::string &path) {
    if (!value.is_boolean()) fail(path, "expected true or false, got " + describe(value));
    return value.get<bool>();
}

std::string readString(const Json &value, const std::string &path) {
    if (!value.is_string()) fail(path, "expected a string, got " + describe(value));
    return value.get<std::string>();
}

const Json &readArray(const Json &value, const std::string &path, size_t minCount,
                      size_t maxCount) {
    if (!value.is_array()) fail(path, "expected an array, got " + describe(value));
    if (value.size() < minCount || value.size() > maxCount) {
        const std::string count =
            minCount == maxCount ? std::to_string(minCount)
                                 : std::to_string(minCount) + " to " + std::to_string(maxCount);
        fail(path, "expected " + count + " elements, got " + std::to_string(value.size()));
    }
    return value;
}

std::string fileMessage(const std::string &name, const FieldError &e) {
    return name + ": " + (e.field.empty() ? "" : e.field + ": ") + e.message;
}

void readFormat(const Json &root, const char *format, int64_t version) {
    const std::string given = readString(requireMember(root, "", "format"), "format");
    if (given != format)
        throw FieldError{"format",
                         "expected \"" + std::string(format) + "\", got " + quotedText(given)};
    readInteger(requireMember(root, "", "version"), "version", version, version);
}

} // namespace tool
