// Typed reading of JSON fields for the measurement loader: each reader either returns
// the value or throws FieldError naming the field's path ("dispersion.markers[2]") and
// what was expected.
#ifndef DAR_TOOLS_JSON_FIELDS_H
#define DAR_TOOLS_JSON_FIELDS_H

#include "text/printable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tool {

struct FieldError {
    FieldError(std::string f = "", std::string m = "", std::string e = "")
        : field(std::move(f)), message(std::move(m)), expected(std::move(e)) {}
    std::string field;
    std::string message;
    // What the field takes, where a reader of a number refused one: "a number from 0.00001
    // to 10000" (for a number the text gave but no double holds).
    std::string expected;
};

// The message of a refusal in file `name`: "name: field: message", or "name: message" for
// a refusal of the whole document.
std::string fileMessage(const std::string &name, const FieldError &e);

using Json = nlohmann::json;

// A text from the file for a message, as a JSON string in quotes: "abc", or, cut as
// shortText (text/printable.h) cuts it, "abc..." (50000000 bytes in all).
std::string quotedText(const std::string &text);

std::string memberPath(const std::string &parent, const char *key);
std::string elementPath(const std::string &parent, size_t index);

// The member, or null when absent.
const Json *findMember(const Json &object, const char *key);
// The member; FieldError "missing" when absent.
const Json &requireMember(const Json &object, const std::string &path, const char *key);

void requireObject(const Json &value, const std::string &path);
// The document's `format` (exactly `format`) and `version` (exactly `version`), the format
// first, so that a file of another kind is named as such and not by its first field.
void readFormat(const Json &root, const char *format, int64_t version);
// Refuses members other than `allowed` (a misspelt name would otherwise be ignored).
void allowOnly(const Json &object, const std::string &path,
               const std::vector<const char *> &allowed);

// A finite number with lo <= value <= hi (lo excluded when loExclusive).
double readNumber(const Json &value, const std::string &path, double lo, double hi,
                  bool loExclusive = false);
// An integer (written without fraction or exponent) with lo <= value <= hi.
int64_t readInteger(const Json &value, const std::string &path, int64_t lo, int64_t hi);
bool readBool(const Json &value, const std::string &path);
std::string readString(const Json &value, const std::string &path);
// An array of minCount..maxCount elements.
const Json &readArray(const Json &value, const std::string &path, size_t minCount, size_t maxCount);

} // namespace tool

#endif
