// A route file: the spans of a route in their order, each a measurement file and, where the
// span's length differs from the file's fibreLengthKm, its length
// (docs/analyzer.md, schemas/route-file.schema.json).
#ifndef DAR_TOOLS_ROUTE_FILE_H
#define DAR_TOOLS_ROUTE_FILE_H

#include <functional>
#include <string>
#include <vector>

namespace tool {

struct RouteFileSpan {
    std::string file; // as the span path gave it
    bool hasLength = false;
    double lengthKm = 0.0; // the span's, replacing the file's fibreLengthKm
};

// A span's file as the analyzer opens it, from the name the route file gives.
using SpanPath = std::function<std::string(const std::string &file)>;

// Checks the text of a route file named `name` (for messages), each span's file as `spanPath`
// gives it (the form in which a file named twice is found). On failure returns false with
// `error` naming the file and the field (or the parse position) and what was wrong: not JSON,
// another format, no span, a span file named twice, a length outside the one a measurement file may
// give.
bool parseRouteFile(const std::string &name, const std::string &text, const SpanPath &spanPath,
                    std::vector<RouteFileSpan> &out, std::string &error);

} // namespace tool

#endif
