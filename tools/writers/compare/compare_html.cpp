// The comparison as a page of its own in the report's frame and style: the two measurements,
// then a row per quantity with its change against the combined marker-resolution +- and, with
// tolerances, the verdict. Every number with its full value in data-value, as the report's.
// The batch's page holds every pair: a summary of the changes first, then each pair's part
// of the single page as a section of its own, which starts a printed page as a fibre's
// section of the report does.
#include "writers/compare/compare_writers.h"

#include "model/names.h"
#include "model/version.h"
#include "text/text_format.h"
#include "writers/check_words.h"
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

std::string fitNote(const CompareReport &r) {
    return std::string(aproxInfo(r.earlier.dispersion.settings.aprox).key) +
           " fit; combined &plusmn; = the sum of the two measurements&rsquo; marker-resolution "
           "&plusmn;.";
}

void measurementsTable(std::string &out, const CompareReport &r) {
    out += "<table class=\"measurements\">\n<thead><tr><th></th><th>file</th><th>fibre</th>"
           "<th>measured</th></tr></thead>\n<tbody>\n";
    measurementRow(out, "earlier", r.earlier);
    measurementRow(out, "later", r.later);
    out += "</tbody>\n</table>\n";
}

void warningsList(std::string &out, const std::vector<std::string> &warnings) {
    if (warnings.empty()) return;
    out += "<ul class=\"warnings\">";
    for (const std::string &w : warnings)
        out += "<li data-quantity=\"warning\">" + text(w) + "</li>";
    out += "</ul>\n";
}

// The pair's part of the page after its heading and its fit: the two measurements, the
// warnings, the table of changes, the levels not compared and the tolerances' verdict.
void pairBody(std::string &out, const CompareReport &r) {
    const Comparison &c = r.comparison;
    measurementsTable(out, r);
    warningsList(out, r.warnings);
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
                // Coloured as the summary and the report colour a verdict, a marginal
                // pass amber.
                Qualifiers qualifiers;
                qualifiers.marginal = q.marginal;
                out += std::string("<td class=\"") + html::verdictClass(q.verdict, qualifiers) +
                       "\">" + html::text(toleranceVerdictText(q.verdict, q.marginal)) + "</td>";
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
}

std::string pairAnchor(size_t index) {
    return format("pair-%zu", index + 1);
}

// The summary's cells of a quantity: the change with a sign, the word, with a tolerance
// its verdict, coloured by it.
std::string changeCell(const ComparedQuantity &q) {
    const char *f = comparedFormat(q);
    // A sign on a rise as well, as the text table writes it.
    const std::string shown = (q.change > 0.0 ? "+" : "") + html::shown(f, q.change);
    Qualifiers marginal;
    marginal.marginal = q.marginal;
    std::string out = "<td class=\"num";
    if (q.hasTolerance) out += std::string(" ") + html::verdictClass(q.verdict, marginal);
    out += "\"" + html::valueAttributes(q.key + ".change", q.change);
    if (q.atWavelength) out += " data-at=\"" + general(q.wavelengthNm, 17) + "\"";
    out += std::string(" data-word=\"") + comparedWord(q) + "\"";
    if (q.hasTolerance) out += std::string(" data-verdict=\"") + verdictKey(q.verdict) + "\"";
    // The word in brief, so that the columns keep to the printed page (the paragraph above
    // the table says what it stands for); the verdict on a line of its own.
    const char *brief = !q.resolved          ? "no &plusmn; figure"
                        : q.withinResolution ? "within &plusmn;"
                                             : "changed";
    out += ">" + shown + "<span class=\"note\">" + brief + "</span>";
    if (q.hasTolerance)
        out +=
            "<span class=\"note\">" + text(toleranceVerdictText(q.verdict, q.marginal)) + "</span>";
    return out + "</td>";
}

const ComparedQuantity *findQuantity(const Comparison &c, const std::string &key, double nm) {
    for (const ComparedQuantity &q : c.quantities)
        if (q.key == key && (!q.atWavelength || q.wavelengthNm == nm)) return &q;
    return nullptr;
}

size_t summaryColumns(const CompareBatchPage &page) {
    return 3 + page.levelsNm.size() + (page.toleranced ? 1 : 0);
}

} // namespace

std::string compareHtml(const CompareReport &r) {
    const std::string name = html::fibreName(r.later);
    std::string out = htmlPageStart("Fibre " + name + " against its earlier measurement");
    out += "<h1>Fibre " + text(name) + " against its earlier measurement</h1>\n";
    out += "<p>dar4410 " + text(analyzerVersion()) + "; " + fitNote(r) + "</p>\n";
    pairBody(out, r);
    return out + htmlReportEnd();
}

std::string compareHtmlBatchHead(const CompareBatchPage &page, const CompareTotals &t) {
    std::string out = htmlPageStart("Fibres against their earlier measurements");
    out += "<header>\n<h1>Fibres against their earlier measurements</h1>\n<table class=\"run\">\n";
    out += "<tr><th>Analyzer</th><td data-quantity=\"version\">dar4410 " + text(analyzerVersion()) +
           "</td></tr>\n";
    out += format("<tr><th>Pairs</th><td data-quantity=\"pairs\">%zu: %zu compared, %zu not "
                  "compared; %zu with a change beyond marker resolution</td></tr>\n",
                  t.pairs, t.pairs - t.failed, t.failed, t.changed);
    out += "<tr><th>Combined &plusmn;</th><td>the sum of the two measurements&rsquo; "
           "marker-resolution &plusmn;</td></tr>\n";
    if (page.toleranced) {
        Qualifiers marginal;
        marginal.marginal = t.marginal;
        out += "<tr><th>Tolerances</th><td data-quantity=\"tolerances\"" +
               std::string(t.toleranced
                               ? " data-verdict=\"" + std::string(verdictKey(t.verdict)) + "\""
                               : "") +
               ">" +
               (t.toleranced ? text(toleranceVerdictText(t.verdict, t.marginal))
                             : std::string("no pair compared")) +
               " (" + text(decisionRuleLine(page.rules)) + ")</td></tr>\n";
    }
    out += "</table>\n</header>\n";
    return out;
}

std::string compareHtmlBatchSummaryStart(const CompareBatchPage &page) {
    std::string out = "<h2 id=\"summary\">Changes</h2>\n";
    out += "<p class=\"small\">Each cell: the change, later &minus; earlier, and whether it lies "
           "within the combined marker-resolution &plusmn; of the two measurements (within "
           "&plusmn;) or beyond it (changed)";
    if (page.toleranced) out += ", with a tolerance its verdict";
    out += "; &ndash; where the pair has no such level.</p>\n";
    out += "<table class=\"summary comparisons\">\n<thead><tr><th>Fibre</th>"
           "<th>&lambda;<sub>0</sub> (nm)</th><th>S<sub>0</sub> (" +
           html::unit("ps/(nm^2 km)") + ")</th>";
    for (double nm : page.levelsNm)
        out += "<th>D at " + html::shown("%g", nm) + " nm (ps/(nm km))</th>";
    if (page.toleranced) out += "<th class=\"verdict\">Tolerances</th>";
    return out + "</tr></thead>\n<tbody>\n";
}

std::string compareHtmlBatchRow(const CompareReport &r, size_t index,
                                const CompareBatchPage &page) {
    const std::string &id = r.earlier.fibre.identifier;
    std::string out = "<tr data-fibre=\"" + text(id) + "\" data-status=\"" +
                      (r.error.empty() ? "compared" : "not compared") + "\">";
    out += "<td><a href=\"#" + pairAnchor(index) + "\" data-quantity=\"fibre.identifier\">" +
           text(id) + "</a></td>";
    if (!r.error.empty()) {
        out += format("<td colspan=\"%zu\" class=\"na\">", summaryColumns(page) - 1) +
               "<p class=\"error\" data-quantity=\"error\"><strong>Not compared:</strong> " +
               text(r.error) + "</p></td></tr>\n";
        return out;
    }
    const Comparison &c = r.comparison;
    for (const char *key : {"lambda0", "s0"}) {
        const ComparedQuantity *q = findQuantity(c, key, 0.0);
        out += q != nullptr ? changeCell(*q) : "<td class=\"na\">&ndash;</td>";
    }
    for (double nm : page.levelsNm) {
        const ComparedQuantity *q = findQuantity(c, "dispersion", nm);
        out += q != nullptr ? changeCell(*q) : "<td class=\"na\">&ndash;</td>";
    }
    if (page.toleranced) {
        Qualifiers marginal;
        marginal.marginal = c.marginal;
        out += c.toleranced
                   ? std::string("<td class=\"verdict ") + html::verdictClass(c.verdict, marginal) +
                         "\" data-quantity=\"tolerances\" data-verdict=\"" + verdictKey(c.verdict) +
                         "\">" + text(toleranceVerdictText(c.verdict, c.marginal)) + "</td>"
                   : std::string("<td class=\"na\" data-quantity=\"tolerances\">&ndash;</td>");
    }
    out += "</tr>\n";
    // The warnings on a line of their own under the row, as the report's notes.
    if (!r.warnings.empty()) {
        out += format("<tr class=\"notes\"><td colspan=\"%zu\">", summaryColumns(page));
        warningsList(out, r.warnings);
        out += "</td></tr>\n";
    }
    return out;
}

std::string compareHtmlBatchSummaryEnd() {
    return htmlSummaryEnd();
}

std::string compareHtmlBatchSection(const CompareReport &r, size_t index) {
    const std::string &id = r.earlier.fibre.identifier;
    std::string out = "<section class=\"fibre\" id=\"" + pairAnchor(index) + "\" data-fibre=\"" +
                      text(id) + "\">\n<h2>Fibre " + text(id) + "</h2>\n";
    if (!r.error.empty()) {
        measurementsTable(out, r);
        return out + "<p class=\"failure\"><strong>Not compared:</strong> " + text(r.error) +
               "</p>\n</section>\n";
    }
    out += "<p>" + fitNote(r) + "</p>\n";
    pairBody(out, r);
    return out + "</section>\n";
}

std::string compareHtmlBatchEnd() {
    return htmlReportEnd();
}

} // namespace tool
