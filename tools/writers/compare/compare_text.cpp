// The comparison as a table: one line per quantity, its change against the combined
// marker-resolution +- and, with a tolerance, the verdict.
#include "writers/compare/compare_writers.h"

#include "model/names.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/check_words.h"

namespace tool {

std::string comparedLabel(const ComparedQuantity &q) {
    if (q.key == "lambda0") return "lambda0 (nm)";
    if (q.key == "s0") return "S0 (ps/(nm\xC2\xB2 km))";
    return format("D at %.3f nm (ps/(nm km))", q.wavelengthNm);
}

const char *comparedUnit(const ComparedQuantity &q) {
    return q.key == "lambda0" ? "nm" : q.key == "s0" ? "ps/(nm\xC2\xB2 km)" : "ps/(nm km)";
}

// The formats of the text report's results.
const char *comparedFormat(const ComparedQuantity &q) {
    return q.key == "lambda0" ? "%.3f" : q.key == "s0" ? "%.5f" : "%.4f";
}

const char *comparedWord(const ComparedQuantity &q) {
    if (!q.resolved) return "no marker-resolution figure";
    return q.withinResolution ? "within marker resolution" : "changed";
}

namespace {

std::string fileLine(const char *which, const FileReport &f) {
    std::string out = format("%-8s %s", which, printable(f.path).c_str());
    if (!f.fibre.identifier.empty()) out += "  fibre " + printable(f.fibre.identifier);
    if (!f.fibre.date.empty()) out += "  measured " + printable(f.fibre.date);
    return out + "\n";
}

} // namespace

std::string compareText(const CompareReport &r) {
    const Comparison &c = r.comparison;
    std::string out = fileLine("earlier", r.earlier) + fileLine("later", r.later);
    out += format("fit      %s; combined +- = the sum of the two measurements' marker-resolution "
                  "+-\n",
                  aproxInfo(r.earlier.dispersion.settings.aprox).key);
    for (const std::string &w : r.warnings)
        out += "warning  " + printable(w) + "\n";
    out += "\n";
    out += format("  %-30s %13s %13s %13s %13s", "quantity", "earlier", "later", "change",
                  "combined +-");
    out += c.toleranced ? format("  %-27s  %13s  %s\n", "", "tolerance", "verdict") : "\n";
    for (const ComparedQuantity &q : c.quantities) {
        const char *f = comparedFormat(q);
        std::string change = format(f, q.change);
        if (q.change > 0.0) change = "+" + change;
        out += format("  %-30s %13s %13s %13s %13s  %-*s", comparedLabel(q).c_str(),
                      format(f, q.earlier).c_str(), format(f, q.later).c_str(), change.c_str(),
                      q.resolved ? format(f, q.combinedPlusMinus).c_str() : "-",
                      c.toleranced ? 27 : 0, comparedWord(q));
        if (c.toleranced)
            out += q.hasTolerance ? format("  %13s  %s", format(f, q.tolerance).c_str(),
                                           toleranceVerdictText(q.verdict, q.marginal).c_str())
                                  : format("  %13s  %s", "-", "-");
        out += "\n";
    }
    const auto onlyIn = [&out](const char *which, const std::vector<double> &levels) {
        if (levels.empty()) return;
        out += format("levels only the %s measurement has, not compared:", which);
        for (double nm : levels)
            out += format(" %.3f", nm);
        out += " nm\n";
    };
    if (!c.earlierOnlyNm.empty() || !c.laterOnlyNm.empty()) out += "\n";
    onlyIn("earlier", c.earlierOnlyNm);
    onlyIn("later", c.laterOnlyNm);
    if (c.toleranced)
        out += "\ntolerances: " + toleranceVerdictText(c.verdict, c.marginal) + " (" +
               decisionRuleLine(c.rules) + ")\n";
    return out;
}

std::string compareBatchText(const CompareReport &r) {
    std::string out = "\nfibre " + printable(r.earlier.fibre.identifier) + "\n";
    if (r.error.empty()) return out + compareText(r);
    return out + fileLine("earlier", r.earlier) + fileLine("later", r.later) +
           "not compared: " + printable(r.error) + "\n";
}

std::string compareBatchEnd(const CompareTotals &t) {
    std::string out = format("\n%zu %s compared: %zu with a change beyond marker resolution",
                             t.pairs, t.pairs == 1 ? "pair" : "pairs", t.changed);
    if (t.failed > 0) out += format("; %zu not compared", t.failed);
    if (t.toleranced) out += "; tolerances: " + toleranceVerdictText(t.verdict, t.marginal);
    return out + "\n";
}

} // namespace tool
