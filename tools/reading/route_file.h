// A route file: the spans of a route in their order, each a measurement file and, where the
// span's length differs from the file's fibreLengthKm, its length
// (docs/analyzer.md, schemas/route-file.schema.json).
#ifndef DAR_TOOLS_ROUTE_FILE_H
#define DAR_TOOLS_ROUTE_FILE_H

#include <string>
#include <vector>

namespace tool {

struct RouteFileSpan {
    std::string file; // resolved against the route file's folder when relative
    bool hasLength = false;
    double lengthKm = 0.0; // the span's, replacing the file's fibreLengthKm
};

// Checks the text of a route file named `name` (its relative span paths are resolved against
// the folder that holds `name`). On failure returns false with `error` naming the file and
// the field (or the parse position) and what was wrong: not JSON, another format, no span,
// a span file named twice, a length outside the one a measurement file may give.
bool parseRouteFile(const std::string &name, const std::string &text,
                    std::vector<RouteFileSpan> &out, std::string &error);

} // namespace tool

#endif
