// Reading and checking of route files, through the one JSON reader and its limits.
#include "reading/route_file.h"

#include "model/route.h"
#include "model/units.h"
#include "reading/json_fields.h"
#include "reading/json_reader.h"

namespace tool {

namespace {

constexpr const char *kFormat = "dar4410-route";
constexpr int kVersion = 1;
// The reader's own bound on an array would refuse more first, without naming spans.
static_assert(kMaxRouteSpans <= kMaxJsonElements, "a route file could not hold every span");

const std::vector<const char *> kRootKeys{"$schema", "format", "version", "description", "spans"};
const std::vector<const char *> kSpanKeys{"file", "lengthKm"};

struct Shapes {
    JsonShape value, span{JsonShape::Object, {}, nullptr}, spans{JsonShape::Array, {}, &span},
        root{JsonShape::Object, {}, nullptr};
    Shapes() {
        for (const char *key : kRootKeys)
            root.members.emplace_back(key, std::string(key) == "spans" ? &spans : &value);
        for (const char *key : kSpanKeys)
            span.members.emplace_back(key, &value);
    }
};

void readRoute(const Json &root, const SpanPath &spanPath, std::vector<RouteFileSpan> &out) {
    requireObject(root, "(top level)");
    // A measurement file given here by mistake is named as such.
    readFormat(root, kFormat, kVersion);
    allowOnly(root, "", kRootKeys);
    if (const Json *text = findMember(root, "description")) readString(*text, "description");
    const Json &spans = readArray(requireMember(root, "", "spans"), "spans", 1, kMaxRouteSpans);
    for (size_t i = 0; i < spans.size(); ++i) {
        const std::string path = elementPath("spans", i);
        requireObject(spans[i], path);
        allowOnly(spans[i], path, kSpanKeys);
        RouteFileSpan span;
        const std::string field = memberPath(path, "file");
        const std::string file = readString(requireMember(spans[i], path, "file"), field);
        if (file.empty()) throw FieldError{field, "expected a file name, got \"\""};
        span.file = spanPath(file);
        // The same measurement twice is taken for a copying slip: a route that passes one
        // fibre twice names two files.
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].file == span.file)
                throw FieldError{field, "the file of spans[" + std::to_string(k) +
                                            "] again; each span's measurement once"};
        // The bounds of a measurement file's own fibreLengthKm, with its messages.
        if (const Json *length = findMember(spans[i], "lengthKm")) {
            span.lengthKm =
                readNumber(*length, memberPath(path, "lengthKm"), kMinLengthKm, kMaxLengthKm);
            span.hasLength = true;
        }
        out.push_back(span);
    }
}

} // namespace

bool parseRouteFile(const std::string &name, const std::string &text, const SpanPath &spanPath,
                    std::vector<RouteFileSpan> &out, std::string &error) {
    out.clear();
    static const Shapes shapes;
    if (parseDocument(
            name, text, shapes.root, [&](const Json &root) { readRoute(root, spanPath, out); },
            error))
        return true;
    out.clear();
    return false;
}

} // namespace tool
