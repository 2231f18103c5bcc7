// The JSON writer against nlohmann's own serializer: every plain value as dump() writes it
// (numbers of every kind, strings that need escaping or are not UTF-8), laid out by the rules
// of the analyzer's documents, whether the writer lays out a tree or is given the values one
// at a time.
#include "text/json_format.h"
#include "text/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using namespace tool;

// The layout written out plainly over dump(): the rules the writer must follow.
void reference(const Json &v, int indent, std::string &out) {
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    const auto plain = [](const Json &e) { return !e.is_array() && !e.is_object(); };
    const auto dump = [](const Json &e) {
        return e.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    bool allPlain = true;
    if (v.is_array())
        for (const Json &e : v)
            allPlain = allPlain && plain(e);
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += pad + dump(Json(it.key())) + ": ";
            reference(it.value(), indent + 2, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (v.is_array() && !allPlain) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            reference(v[i], indent + 2, out);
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

std::string referenceAt(const Json &v, int indent) {
    std::string out;
    reference(v, indent, out);
    return out;
}

TEST(JsonWriter, WritesEveryPlainValueAsTheSerializerDoes) {
    const double inf = std::numeric_limits<double>::infinity();
    Json values = Json::array();
    for (double d : {0.0, -0.0, 1310.0, -37941.74276611086, 0.1, 1e-7, 5e-324, 1e300, 1e21,
                     123456789012345678.0, std::nan(""), inf, -inf})
        values.push_back(d);
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const uint64_t bits = random();
        double d = 0.0;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
    }
    for (long long n : {0LL, -1LL, 42LL, std::numeric_limits<long long>::min()})
        values.push_back(n);
    values.push_back(std::numeric_limits<uint64_t>::max());
    values.push_back(true);
    values.push_back(nullptr);
    // Plain, escaped, control characters and DEL, UTF-8, and bytes that are not UTF-8: a lone
    // continuation byte, a sequence cut short, an overlong form.
    for (const char *s :
         {"", "plain text 1310 nm", "a quote \" alone", "a reverse solidus \\ alone",
          "tab\tline\ncr\rbs\bff\f", "\x01\x1f\x7f", "ps/(nm\xC2\xB2 km)", "\xF0\x9F\x98\x80",
          "\x80", "a\xC3", "\xE2\x82", "\xC0\xAF", "x\xFFy"})
        values.push_back(s);
    for (const Json &v : values) {
        EXPECT_EQ(v.dump(-1, ' ', false, Json::error_handler_t::replace), layoutJsonAt(v, 0))
            << v.dump(-1, ' ', true, Json::error_handler_t::replace);
    }
}

TEST(JsonWriter, LaysOutATreeAsTheRulesSay) {
    const Json trees[] = {
        Json::object(),
        Json::array(),
        Json::parse(R"([[], {}, [[]], [{}], 1])"),
        Json::parse(R"({"a": [1, 2.5, "x"], "b": {"c": {}, "d": []},
                        "curve": [[1310.0, 1.5], [1625.0, -2.0]], "e": [{"f": null}]})"),
        Json::parse(R"({"bad \u0001 name": 1, "caf\u00e9": [true, false]})"),
        Json(std::vector<double>{1.0, 2.0}),
    };
    for (const Json &t : trees)
        for (int indent : {0, 4}) {
            EXPECT_EQ(referenceAt(t, indent), layoutJsonAt(t, indent)) << t.dump();
        }
    EXPECT_EQ(referenceAt(trees[3], 0) + "\n", layoutJson(trees[3]));
}

// The same document given a value at a time: containers that stay empty, lines of plain
// values, arrays of lines and of objects, names that need escaping.
TEST(JsonWriter, WritesValuesAsTheyComeAsTheTreeIsLaidOut) {
    const Json tree = Json::parse(R"({"empty": {}, "none": [], "range": [1310.0, 1625.0],
        "rows": [{"wavelengthNm": 1310.0, "takesPart": true, "n": 3}, {"x": null}],
        "curve": [[1.0, 2.0], [3.0, -0.0]], "warnings": ["a \"b\"", "c\n"],
        "nested": {"inner": {"deep": [-1]}}, "q\u007f": "\u00e9"})");
    std::string out = "    ";
    JsonWriter w(out, 4);
    w.beginObject();
    w.key("empty").beginObject();
    w.endObject();
    w.key("none").beginArray();
    w.endArray();
    w.key("range").line({1310.0, 1625.0});
    w.key("rows").beginArray();
    w.beginObject();
    w.key("wavelengthNm").value(1310.0);
    w.key("takesPart").value(true);
    w.key("n").value(3);
    w.endObject();
    w.beginObject();
    w.key("x").null();
    w.endObject();
    w.endArray();
    w.key("curve").beginArray();
    w.line({1.0, 2.0});
    w.line({3.0, -0.0});
    w.endArray();
    w.key("warnings").line(std::vector<std::string>{"a \"b\"", "c\n"});
    w.key("nested").beginObject();
    w.key("inner").beginObject();
    w.key("deep").beginLine();
    w.value(-1);
    w.endArray();
    w.endObject();
    w.endObject();
    w.key("q\x7f").value("\xC3\xA9");
    w.endObject();
    EXPECT_EQ("    " + referenceAt(tree, 4), out);
}

} // namespace
