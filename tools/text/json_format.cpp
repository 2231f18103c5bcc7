#include "text/json_format.h"

#include "common/truncate.h"
#include "text/json_writer.h"

#include <cmath>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

bool isPlain(const Json &v) {
    return !v.is_array() && !v.is_object();
}

bool allPlain(const Json &array) {
    for (const Json &v : array)
        if (!isPlain(v)) return false;
    return true;
}

// A tree to the writer, which lays it out.
void emit(const Json &v, JsonWriter &w) {
    switch (v.type()) {
    case Json::value_t::object:
        w.beginObject();
        for (auto it = v.begin(); it != v.end(); ++it) {
            w.key(it.key());
            emit(it.value(), w);
        }
        w.endObject();
        return;
    case Json::value_t::array:
        if (allPlain(v))
            w.beginLine();
        else
            w.beginArray();
        for (const Json &element : v)
            emit(element, w);
        w.endArray();
        return;
    case Json::value_t::string:
        w.value(v.get_ref<const std::string &>());
        return;
    case Json::value_t::number_float:
        w.value(v.get<double>());
        return;
    case Json::value_t::number_integer:
        w.value(static_cast<long long>(v.get<int64_t>()));
        return;
    case Json::value_t::number_unsigned:
        w.value(static_cast<unsigned long long>(v.get<uint64_t>()));
        return;
    case Json::value_t::boolean:
        w.value(v.get<bool>());
        return;
    case Json::value_t::null:
        w.null();
        return;
    default:
        w.raw(v.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
}

} // namespace

std::string layoutJsonAt(const Json &value, int indent) {
    std::string out;
    JsonWriter w(out, indent);
    emit(value, w);
    return out;
}

std::string layoutJson(const Json &value) {
    return layoutJsonAt(value, 0) + "\n";
}

Json jsonNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return Json(dar::truncToInt64(value));
    return Json(value);
}

} // namespace tool
