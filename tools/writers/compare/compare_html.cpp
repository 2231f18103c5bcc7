// The comparison as a page of its own in the report's frame and style: the two measurements,
// then a row per quantity with its change against the combined marker-resolution +- and, with
// tolerances, the verdict. Every number with its full value in data-value, as the report's.
#include "writers/compare/compare_writers.h"

#include "model/names.h"
#include "model/version.h"
#include "text/text_format.h"
#include "writers/report_html.h"
#include "writers/report_html_parts.h"

namespace tool {

namespace {

using html::text;

std::string orDash(const std::string &raw) {
    return raw.empty() ? "&ndash;" : text(raw);
}

void measurementRow(std::string &out, const char *which, const FileReport &f) {
    out += std::string("<tr><th scope=\"row\">") + which + "</th><td class=\"path\">" +
           html::fileText(f.path) + "</td><td>" + orDash(f.fibre.identifier) + "</td><td>" +
           orDash(f.fibre.date) + "</td></tr>\n";
}

// A quantity's label with its unit, as the text table's, in markup.
std::string label(const ComparedQuantity &q) {
    if (q.key == "lambda0") return "&lambda;<sub>0</sub> (nm)";
    if (q.key == "s0") return "S<sub>0</sub> (" + html::unit("ps/(nm^2 km)") + ")";
    return "D at " + html::shown("%.3f", q.wavelengthNm) + " nm (ps/(nm km))";
}

} // namespace

std::string compareHtml(const CompareReport &r) {
    const Comparison &c = r.comparison;
    const std::string name = html::fibreName(r.later);
    std::string out = htmlPageStart("Fibre " + name + " against its earlier measurement");
    out += "<h1>Fibre " + text(name) + " against its earlier measurement</h1>\n";
    out += "<p>dar4410 " + text(analyzerVersion()) + "; " +
           aproxInfo(r.earlier.dispersion.settings.aprox).key +
           " fit; combined &plusmn; = the sum of the two measurements&rsquo; marker-resolution "
           "&plusmn;.</p>\n";
    out += "<table class=\"measurements\">\n<thead><tr><th></th><th>file</th><th>fibre</th>"
           "<th>measured</th></tr></thead>\n<tbody>\n";
    measurementRow(out, "earlier", r.earlier);
    measurementRow(out, "later", r.later);
    out += "</tbody>\n</table>\n";
    if (!r.warnings.empty()) {
        out += "<ul class=\"warnings\">";
        for (const std::string &w : r.warnings)
            out += "<li data-quantity=\"warning\">" + text(w) + "</li>";
        out += "</ul>\n";
    }
    out += "<table class=\"comparison\">\n<thead><tr><th>quantity</th><th>earlier</th>"
           "<th>later</th><th>change</th><th>combined &plusmn;</th><th>marker resolution</th>";
    if (c.toleranced) out += "<th>tolerance</th><th>verdict</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const ComparedQuantity &q : c.quantities) {
        const char *f = comparedFormat(q);
        out += "<tr><th scope=\"row\">" + label(q) + "</th>";
        html::appendValueCell(out, "earlier", f, q.earlier);
        html::appendValueCell(out, "later", f, q.later);
        html::appendValueCell(out, "change", f, q.change);
        if (q.resolved)
            html::appendValueCell(out, "combinedPlusMinus", f, q.combinedPlusMinus);
        else
            out += "<td>&ndash;</td>";
        out += std::string("<td>") + comparedWord(q) + "</td>";
        if (c.toleranced) {
            if (q.hasTolerance) {
                html::appendValueCell(out, "tolerance", f, q.tolerance);
                out += std::string("<td class=\"") + verdictKey(q.verdict) + "\">" +
                       html::text(toleranceVerdictText(q.verdict, q.marginal)) + "</td>";
            } else {
                out += "<td>&ndash;</td><td>&ndash;</td>";
            }
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
    const auto onlyIn = [&out](const char *which, const std::vector<double> &levels) {
        if (levels.empty()) return;
        out += std::string("<p>Levels only the ") + which + " measurement has, not compared:";
        for (double nm : levels)
            out += " " + html::shown("%.3f", nm);
        out += " nm.</p>\n";
    };
    onlyIn("earlier", c.earlierOnlyNm);
    onlyIn("later", c.laterOnlyNm);
    if (c.toleranced) {
        out += "<p>Tolerances: <strong>" + html::text(toleranceVerdictText(c.verdict, c.marginal)) +
               "</strong></p>\n";
    }
    return out + htmlReportEnd();
}

} // namespace tool
