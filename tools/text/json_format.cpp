#include "text/json_format.h"

#include "common/truncate.h"

#include <cmath>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// Text that is not UTF-8 (a file name) is written with U+FFFD in place of its bad bytes, so
// that the writer never throws and the document stays valid JSON.
std::string dump(const Json &v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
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
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += pad + dump(Json(it.key())) + ": ";
            layout(it.value(), indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (v.is_array() && !v.empty() && !allPlain(v)) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            layout(v[i], indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    } else if (v.is_array()) {
        out += "[";
        for (size_t i = 0; i < v.size(); ++i)
            out += (i > 0 ? ", " : "") + dump(v[i]);
        out += "]";
    } else {
        out += dump(v);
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
