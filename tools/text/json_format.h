// JSON text laid out for people: objects one member per line, arrays of plain values on
// one line, arrays of arrays one inner array per line.
#ifndef DAR_TOOLS_JSON_FORMAT_H
#define DAR_TOOLS_JSON_FORMAT_H

#include <nlohmann/json.hpp>

#include <string>

namespace tool {

std::string layoutJson(const nlohmann::ordered_json &value);
// The same layout for a value nested `indent` spaces deep, without the line end: the part of
// a document that layoutJson would write for it there.
std::string layoutJsonAt(const nlohmann::ordered_json &value, int indent);

// A number for a file: integral values of moderate size written without a fraction.
nlohmann::ordered_json jsonNumber(double value);

} // namespace tool

#endif
