// The route as CSV (quoted as RFC 4180 says, lines ending in LF): a row per level, then a row
// per band extreme, an empty cell where there is no value.
#include "writers/route/route_writers.h"

#include "writers/csv_cells.h"

namespace tool {

std::string routeCsv(const RouteReport &r) {
    const Route &route = r.route;
    std::string out = "where,extreme,wavelength_nm,total_dispersion_ps_per_nm,plus_minus_ps_per_nm,"
                      "slope_ps_per_nm2,slope_plus_minus_ps_per_nm2\n";
    for (const RouteLevel &l : route.levels)
        out += "level,," + csvWavelengthField(l.wavelengthNm) + "," + csvNumberField(l.total) +
               "," + (l.resolved ? csvNumberField(l.totalPlusMinus) : "") + "," +
               csvNumberField(l.slope) + "," +
               (l.resolved ? csvNumberField(l.slopePlusMinus) : "") + "\n";
    for (const RouteBand &b : route.bands) {
        const std::string band = std::string(b.key) + "_band";
        for (const RouteExtreme *e : {&b.minTotal, &b.maxTotal})
            out += band + "," + (e == &b.minTotal ? "minimum_total" : "maximum_total") + "," +
                   csvWavelengthField(e->wavelengthNm) + "," + csvNumberField(e->value) + "," +
                   (e->resolved ? csvNumberField(e->plusMinus) : "") + ",,\n";
        for (const RouteExtreme *e : {&b.minSlope, &b.maxSlope})
            out += band + "," + (e == &b.minSlope ? "minimum_slope" : "maximum_slope") + "," +
                   csvWavelengthField(e->wavelengthNm) + ",,," + csvNumberField(e->value) + "," +
                   (e->resolved ? csvNumberField(e->plusMinus) : "") + "\n";
    }
    return out;
}

} // namespace tool
