#include "text/json_format.h"

#include "common/truncate.h"

#include <cmath>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// Text that is not UTF-8 (a file name) is written with U+FFFD in place of its bad bytes, so
// that the writer never throws and the document stays valid JSON. The serializer writes into
// the document itself: a value costs no string of its own.
void dump(const Json &v, std::string &out) {
    nlohmann::detail::serializer<Json> s(nlohmann::detail::output_adapter<char>(out), ' ',
                                         Json::error_handler_t::replace);
    s.dump(v, false, false, 0);
}

// A member's name: the names the writers choose are plain ASCII, written as they stand;
// any other goes through the serializer's escaping.
void dumpKey(const std::string &key, std::string &out) {
    for (const char c : key)
        if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x7f) {
            dump(Json(key), out);
            return;
        }
    out += '"';
    out += key;
    out += '"';
}

bool isPlain(const Json &v) {
    return !v.is_array() && !v.is_object();
}

bool allPlain(const Json &array) {
    for (const Json &v : array)
        if (!isPlain(v)) return false;
    return true;
}

void layout(const Json &v, int indent, std::string &out) {
    const size_t pad = static_cast<size_t>(indent) + 2;
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out.append(pad, ' ');
            dumpKey(it.key(), out);
            out += ": ";
            layout(it.value(), indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out.append(static_cast<size_t>(indent), ' ');
        out += '}';
    } else if (v.is_array() && !v.empty() && !allPlain(v)) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out.append(pad, ' ');
            layout(v[i], indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out.append(static_cast<size_t>(indent), ' ');
        out += ']';
    } else if (v.is_array()) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0) out += ", ";
            dump(v[i], out);
        }
        out += ']';
    } else {
        dump(v, out);
    }
}

} // namespace

std::string layoutJsonAt(const Json &value, int indent) {
    std::string out;
    layout(value, indent, out);
    return out;
}

std::string layoutJson(const Json &value) {
    std::string out;
    layout(value, 0, out);
    return out + "\n";
}

Json jsonNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return Json(dar::truncToInt64(value));
    return Json(value);
}

} // namespace tool
