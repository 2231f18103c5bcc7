// The route as a report: its spans, the accumulated values at each level, each band's
// extremes, and the budgets' verdicts.
#include "writers/route/route_writers.h"

#include "model/names.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/check_words.h"

namespace tool {

namespace {

// `shown` must be a format for exactly one double. Totals use the default of three decimals,
// slopes pass "%.4f" to match the digits of the value they stand beside. An unresolved value gives
// "-", so the column is not left blank.
std::string plusMinus(bool resolved, double value, const char *shown = "%.3f") {
    return resolved ? "\u00b1 " + format(shown, value) : std::string("-");
}

} // namespace

// An index beyond the flags means "file", so routes built without a route file need no flags. The
// results are string literals and stay valid after the report is gone.
const char *lengthFrom(const RouteReport &r, size_t i) {
    return i < r.lengthFromRouteFile.size() && r.lengthFromRouteFile[i] ? "route file" : "file";
}

// Needs at least one span, because the heading takes the fit's name from the first. The budget
// table and the closing verdict appear only if budgets were given.
std::string routeText(const RouteReport &r) {
    const Route &route = r.route;
    std::string out = format("route: %zu %s, %.3f km, %s fit\n", r.spans.size(),
                             r.spans.size() == 1 ? "span" : "spans", route.lengthKm,
                             aproxInfo(r.spans.front().dispersion.settings.aprox).key);
    if (!r.routeFile.empty()) out += "route file: " + printable(r.routeFile) + "\n";
    out += "  span  length (km)  length from  fibre             file\n";
    for (size_t i = 0; i < r.spans.size(); ++i) {
        const FileReport &s = r.spans[i];
        const std::string fibre = s.fibre.identifier.empty() ? "-" : printable(s.fibre.identifier);
        // Spans are numbered from 1. The path is appended after the formatted columns and comes
        // last, so its length cannot disturb them.
        out += format("  %4zu  %11.3f  %-11s  %-16s  ", i + 1, s.dispersion.lengthKm,
                      lengthFrom(r, i), fibre.c_str()) +
               printable(s.path) + "\n";
    }
    // The note holds for the route as a whole, so it is printed once, at the first span whose
    // length was replaced, and the loop stops there. The std::string makes this a comparison of
    // text; two const char pointers would be compared by address.
    for (size_t i = 0; i < r.spans.size(); ++i)
        if (std::string(lengthFrom(r, i)) != "file") {
            // The delays are the whole measured fibre's: its total dispersion does not depend
            // on the length it is divided by, only the per-km values do.
            out += "  a length from the route file replaces the file's fibreLengthKm: the "
                   "totals are the measurement's, the per-km values the length's\n";
            break;
        }
    out += "\n  accumulated at each level (the sum of the spans' marker-resolution +-)\n";
    out +=
        "    wavelength (nm)    total (ps/nm)  marker resolution  slope (ps/nm\xC2\xB2)   marker "
        "resolution\n";
    for (const RouteLevel &l : route.levels)
        out += format("    %15.3f  %15.3f  %-17s  %15.4f  %s\n", l.wavelengthNm, l.total,
                      plusMinus(l.resolved, l.totalPlusMinus).c_str(), l.slope,
                      plusMinus(l.resolved, l.slopePlusMinus, "%.4f").c_str());
    // Each extreme is followed by the wavelength at which it was found. Total and slope are
    // searched separately, so their minima can lie at different wavelengths.
    for (const RouteBand &b : route.bands) {
        out += format("\n  %s (%g to %g nm, every 0.1 nm)\n", b.name, b.fromNm, b.toNm);
        out += format(
            "    total (ps/nm)    minimum %10.3f %-9s at %.1f nm   maximum %10.3f %-9s "
            "at %.1f nm\n",
            b.minTotal.value, plusMinus(b.minTotal.resolved, b.minTotal.plusMinus).c_str(),
            b.minTotal.wavelengthNm, b.maxTotal.value,
            plusMinus(b.maxTotal.resolved, b.maxTotal.plusMinus).c_str(), b.maxTotal.wavelengthNm);
        out += format(
            "    slope (ps/nm\xC2\xB2)   minimum %10.4f %-9s at %.1f nm   maximum %10.4f %-9s "
            "at %.1f nm\n",
            b.minSlope.value, plusMinus(b.minSlope.resolved, b.minSlope.plusMinus, "%.4f").c_str(),
            b.minSlope.wavelengthNm, b.maxSlope.value,
            plusMinus(b.maxSlope.resolved, b.maxSlope.plusMinus, "%.4f").c_str(),
            b.maxSlope.wavelengthNm);
    }
    if (!route.budgets.empty()) {
        out += "\n  budget on |total|   maximum (ps/nm)    total (ps/nm)  marker resolution  "
               "at (nm)    verdict\n";
        for (const RouteBudget &b : route.budgets) {
            // Only "c" is tested: any other band key is shown as the L band, so a further band
            // needs a case here. A budget at a single level shows its wavelength instead.
            const std::string where =
                b.band ? (b.key == "c" ? "C band" : "L band") : format("%.3f nm", b.wavelengthNm);
            // atNm is where the judged total lies. For a level budget that repeats the level, for
            // a band it tells which point in the band decided.
            out += format("  %-18s %16.3f %16.3f  %-17s  %9.1f  %s\n", where.c_str(), b.maximum,
                          b.value, plusMinus(b.resolved, b.plusMinus).c_str(), b.atNm,
                          toleranceVerdictText(b.verdict, b.marginal).c_str());
        }
        // The route's overall verdict, with the decision rule that was applied to reach it.
        out += "\nbudget: " + toleranceVerdictText(route.verdict, route.marginal) + " (" +
               decisionRuleLine(route.rules) + ")\n";
    }
    return out;
}

} // namespace tool
