// The graph array as CSV: one row per position, its axis value, the graph's value.
#include "writers/report.h"

#include "model/names.h"
#include "text/text_format.h"

namespace tool {

namespace {

// "%zu,%.17g,%.17g\n": every value as the double it is.
void row(std::string &out, size_t position, double axis, double value) {
    out += std::to_string(position);
    out += ',';
    appendGeneral(out, axis, 17);
    out += ',';
    appendGeneral(out, value, 17);
    out += '\n';
}

} // namespace

std::string csvGraph(Command command, const FileReport &f) {
    std::string out;
    if (command == Command::Dispersion) {
        const DispersionResult &r = f.dispersion;
        out = format("position,%s,%s\n", axisInfo(r.settings.axisKind).csvColumn,
                     graphInfo(r.settings.graph).csvColumn);
        for (size_t p = 0; p < r.graph.value.size(); ++p)
            row(out, p, r.graph.axisValue[p], r.graph.value[p]);
    } else {
        const AttenuationResult &r = f.attenuation;
        out = "position,wavelength_nm,attenuation_db_per_km\n";
        // The stand-in's rule: position p lies at start + p * step.
        for (size_t p = 0; p < r.graph.size(); ++p)
            row(out, p, r.graphStartNm + p * r.graphNmPerPosition, r.graph[p]);
    }
    return out;
}

} // namespace tool
