// The page: its style sheets (screen and print), the run's header and the summary
// table, then one section per file. Nothing is loaded from elsewhere: styles inline,
// graphs as inline SVG, and a content security policy that forbids every fetch and
// every script.
#include "writers/report_html.h"

#include "model/names.h"
#include "text/text_format.h"
#include "writers/palette.h"
#include "writers/report_html_parts.h"

namespace tool {

namespace {

using namespace html;

// Print: each fibre on a new page; widths that fit A4 (the narrower sheet) and heights
// that fit Letter (the shorter), so that one layout prints on both.
const char *kStyle = R"(
body { font-family: sans-serif; font-size: 14px; color: var(--ink); background: var(--paper);
       max-width: 1180px; margin: 0 auto; padding: 16px; line-height: 1.35; }
h1 { font-size: 24px; margin: 0 0 8px; }
h2 { font-size: 20px; margin: 0 0 4px; border-bottom: 2px solid var(--ink); padding-bottom: 2px; }
h3 { font-size: 16px; margin: 14px 0 4px; }
table { border-collapse: collapse; margin: 4px 0 8px; }
th, td { border: 1px solid var(--rule); padding: 2px 6px; vertical-align: top; text-align: left; }
th { background: var(--header-ground); font-weight: 600; }
td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.run th { background: none; border: none; padding-left: 0; }
.run td { border: none; }
.summary { font-size: 12px; width: 100%; }
/* Words stay whole: a file name breaks only where its <wbr> allow (after / . - _). */
.summary td, .summary th { overflow-wrap: normal; word-break: normal; hyphens: manual; }
.summary tr.notes td { background: var(--notes-ground); border-top: none; }
.summary tr.notes p, .summary tr.notes ul { display: inline; margin: 0; }
.summary tr.notes li { display: inline; margin-right: 1.2em; }
.summary tr.notes li::before { content: "\26A0\FE0E  "; }
.lv { display: block; white-space: nowrap; }
.summary .lv { text-align: right; }
th .small { display: block; font-weight: normal; }
.small, .spread, .path { font-size: 11px; color: var(--quiet); }
.spread { display: block; white-space: nowrap; }
.note { display: block; font-size: 11px; color: var(--quiet); }
.path { display: block; }
td.pass { color: var(--pass); }
td.fail { background: var(--failure); color: var(--paper); font-weight: 700; }
td.fail .small { color: var(--paper); display: block; font-weight: normal; }
td.fail .note { color: var(--paper); }
td.marginal { background: var(--marginal-ground); color: var(--marginal); font-weight: 700; }
p.error { margin: 0; border-left: 3px solid var(--failure); padding-left: 4px; }
p.error strong { color: var(--failure); }
td.na { color: var(--quiet); }
.failure { border: 2px solid var(--failure); padding: 4px 8px; margin: 6px 0; }
.failure strong { color: var(--failure); }
ul.warnings { margin: 0; padding-left: 16px; }
.warnings li { color: var(--marginal); }
.selected { font-weight: 700; }
tr.selected td { background: var(--selected-ground); }
.desc { margin: 0 0 6px; }
.facts { display: flex; flex-wrap: wrap; gap: 0 16px; align-items: flex-start; }
section.certificate { margin-bottom: 28px; padding-bottom: 8px; border-bottom: 2px solid var(--ink); }
section.certificate h1 .small { display: inline; font-size: 16px; margin-left: 8px; }
table.job th, table.counts th { font-weight: 600; }
ul.noted { columns: 2; column-gap: 24px; margin: 2px 0 6px; padding-left: 16px; font-size: 12px; }
ul.noted li { break-inside: avoid; }
ul.noted strong.fail { color: var(--failure); }
ul.noted strong.marginal { color: var(--marginal); }
table.signoff { display: none; width: 100%; margin-top: 16px; }
table.signoff td { height: 28px; width: 22%; }
.plots { display: grid; grid-template-columns: 1fr 1fr; gap: 8px; }
/* With a band's zoomed graph: quarters, the residual and slope graphs in one beside it. */
.plots.zoomed { grid-template-columns: repeat(4, 1fr); }
.plots.zoomed > figure { grid-column: span 2; }
.plots.zoomed > figure.quarter { grid-column: span 1; }
figure { margin: 0; break-inside: avoid; }
figure svg { width: 100%; height: auto; display: block; }
.chart-title { font-size: 13px; }
figcaption { font-size: 12px; color: var(--caption); }
.key-item { white-space: nowrap; }

.key { display: inline-block; width: 10px; height: 10px; margin: 0 3px 0 8px; }
.key.curve { background: var(--curve); height: 3px; vertical-align: middle; }
.key.point { background: var(--measured); border-radius: 50%; }
.key.zero { border-left: 2px dashed var(--zero-dispersion); width: 0; }
.key.level { border: 2px solid var(--curve); width: 6px; height: 6px; }
.key.shade { background: var(--extrapolated); border: 1px solid var(--extrapolated-edge); width: 12px; }
.key.limit { border-top: 2px dashed var(--limit); height: 0; width: 14px; vertical-align: middle; }
.key.worst { border: 2px solid var(--limit); border-radius: 50%; width: 7px; height: 7px; }
.key.worst.fail { border-color: var(--failure); }
.unavailable { border: 1px dashed var(--unavailable); padding: 16px; color: var(--quiet); }
section.fibre { margin-top: 28px; }
@media print {
  @page { margin: 12mm 8mm; }
  body { max-width: none; padding: 0; font-size: 10px; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  h1 { font-size: 18px; } h2 { font-size: 15px; } h3 { font-size: 12px; margin: 8px 0 2px; }
  .summary { font-size: 8.5px; }
  .small, .spread, .path, .note { font-size: 8px; }
  /* The graphs' own labels print at 7.7 pt (report_html_charts.cpp); their titles and
     keys in the tables' type. */
  .chart-title, figcaption { font-size: 10px; }
  .chart-title .small { font-size: 10px; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  section.fibre { margin-top: 0; break-before: page; }
  /* A certificate is a page of its own, the first the report prints. */
  section.certificate { break-after: page; border-bottom: none; margin: 0; padding: 0; }
  section.certificate h1 .small { font-size: 12px; }
  ul.noted { font-size: 8px; }
  table.signoff { display: table; }
  .attenuation.after-dispersion { break-before: page; }
  .plots { gap: 4px 10px; }
  .facts { flex-wrap: nowrap; }
  .facts > table { max-width: 50%; }
  .facts > table.record { max-width: 58%; }
  .facts > .checks { max-width: 62%; }
  .failure { margin: 3px 0; padding: 2px 6px; }
  .key { width: 7px; height: 7px; }
  .key.level { width: 4px; height: 4px; }
  table { margin: 2px 0 4px; }
  th, td { padding: 1px 4px; }
  /* Twelve columns and more on the narrower sheet, words whole: A4's 194 mm hold them. */
  .summary th, .summary td { padding: 1px 3px; }
  .record td[data-quantity="file"] { font-size: 8px; }
  .record td[data-quantity="fibre.identifier"], .record td[data-quantity="fibre.date"] {
    white-space: nowrap; }
  .approximations .lv { display: inline-block; margin-right: 1.2em; }
  .approximations td.na { font-size: 8px; }
  a { color: inherit; text-decoration: none; }
}
)";

// The palette as the style sheet's custom properties, each colour under its meaning's name.
std::string paletteStyle() {
    std::string out = "\n:root { color-scheme: light;";
    for (const palette::NamedColour &c : palette::kNamed) {
        out += "\n  --";
        out += c.name;
        out += ": ";
        out += c.colour;
        out += ';';
    }
    return out + " }";
}

std::string limitHeading(const LimitResult &l) {
    const bool wavelength = l.kind == LimitKind::Lambda0;
    return std::string(wavelength                ? "Check \xCE\xBB"
                                                   "0"
                       : l.kind == LimitKind::S0 ? "Check S0"
                                                 : "Check " + text(limitName(l))) +
           "<span class=\"small\">" + unit(l.limit) + "</span>";
}

// A verdict's cell: its class, its data attributes and its words.
std::string verdictCell(const std::string &quantity, Verdict v, const Qualifiers &q,
                        const std::string &extra) {
    return std::string("<td class=\"") + verdictClass(v, q) + "\" data-quantity=\"" + quantity +
           "\" data-verdict=\"" + verdictKey(v) + "\"" + qualifierAttribute(q) + ">" +
           cellVerdict(v, q, true) + extra + "</td>";
}

// A list of checks: a cell per check (the category, for auto, with its verdict or why it
// was not checked) and the overall verdict's.
std::string listCells(const FileReport &f, const ReportHeader &header) {
    std::string out;
    for (size_t i = 0; i < header.listTitles.size(); ++i) {
        const std::string quantity = "check." + std::to_string(i);
        if (!f.checked || i >= f.checks.size()) {
            out += "<td class=\"na\" data-quantity=\"" + quantity + "\">not checked</td>";
            continue;
        }
        const CheckResult &c = f.checks[i];
        const std::string why = c.verdict == Verdict::NotChecked     ? c.notChecked
                                : c.verdict == Verdict::NotEvaluated ? c.notEvaluated
                                                                     : std::string();
        // A check not made names no category of its own: its reason says which.
        const std::string title = c.verdict == Verdict::NotChecked ? "" : text(c.title);
        out += verdictCell(quantity, c.verdict, c.qualifiers,
                           " <span class=\"small\">" + title +
                               (why.empty() ? "" : (title.empty() ? "" : ": ") + text(why)) +
                               "</span>");
    }
    return out + (f.checked ? verdictCell("check.overall", f.verdict, f.qualifiers, "")
                            : "<td class=\"na\" data-quantity=\"check.overall\">not checked</td>");
}

std::string checkCells(const FileReport &f, const ReportHeader &header) {
    if (header.checkList) return listCells(f, header);
    std::string out;
    for (size_t i = 0; i < header.limits.limits.size(); ++i) {
        const std::string quantity = "check." + header.limits.limits[i].quantity;
        if (!f.checked || i >= f.check().limits.size()) {
            out += "<td class=\"na\" data-quantity=\"" + quantity + "\">not checked</td>";
            continue;
        }
        const LimitResult &l = f.check().limits[i];
        // No verdict (a failed analysis, a fit that does not determine the value) is not a
        // fibre out of its limits: grey, not red.
        if (l.verdict == Verdict::NotEvaluated) {
            out += "<td class=\"na\" data-quantity=\"" + quantity +
                   "\" data-pass=\"false\" data-verdict=\"not evaluated\">not evaluated</td>";
            continue;
        }
        // A customer's limits show how far inside (or outside) the value lies; a built-in
        // category's margins are in the fibre's section, the summary's columns staying within
        // the printed page.
        const std::string margin = f.check().limitsFile.empty() || !l.available
                                       ? ""
                                       : " <span class=\"small\">margin " +
                                             shown(limitFormat(l.kind), l.margin) + "</span>";
        const bool pass = l.verdict == Verdict::Pass;
        out += "<td class=\"" + std::string(verdictClass(l.verdict, l.qualifiers)) +
               "\" data-quantity=\"" + quantity + "\" data-pass=\"" + (pass ? "true" : "false") +
               "\" data-verdict=\"" + verdictKey(l.verdict) + "\"" +
               qualifierAttribute(l.qualifiers) + ">" + cellVerdict(l.verdict, l.qualifiers, true) +
               margin + "</td>";
    }
    return out;
}

// The file's verdict over every limit, a column of its own after the limits' cells.
std::string verdictCell(const FileReport &f) {
    if (!f.checked)
        return "<td class=\"verdict na\" data-quantity=\"check.verdict\">not checked</td>";
    const CheckResult &c = f.check();
    return std::string("<td class=\"verdict ") + verdictClass(c.verdict, c.qualifiers) +
           "\" data-quantity=\"check.verdict\" data-verdict=\"" + verdictKey(c.verdict) + "\"" +
           qualifierAttribute(c.qualifiers) + ">" + cellVerdict(c.verdict, c.qualifiers, true) +
           "</td>";
}

// The failure and the warnings of a file: a line of their own under its row, across every
// column, so that the row keeps the height of its numbers; empty when there are none.
std::string notesRow(const ReportEntry &e, size_t columns) {
    const FileReport &f = e.file;
    const bool warned = e.hasDispersion && !f.dispersion.warnings.empty();
    if (f.status == Status::Ok && !warned) return "";
    std::string out = "<tr class=\"notes\" data-notes-for=\"" + text(f.path) +
                      format("\"><td colspan=\"%zu\">", columns);
    if (f.status != Status::Ok)
        out += std::string("<p class=\"error\" data-quantity=\"error\"><strong>") +
               (f.status == Status::Invalid ? "Not read:" : "Failed:") + "</strong> " +
               text(f.error) + "</p>";
    if (warned) {
        out += "<ul class=\"warnings\">";
        for (const std::string &w : f.dispersion.warnings)
            out += "<li data-quantity=\"warning\">" + text(w) + "</li>";
        out += "</ul>";
    }
    return out + "</td></tr>\n";
}

// The summary's columns: fibre, description, the seven of the dispersion results, then a
// cell per limit and the verdict, or for several checks a cell per check and the overall
// verdict.
size_t summaryColumns(const ReportHeader &header) {
    if (header.checkList) return 9 + header.listTitles.size() + 1;
    return 9 + (header.checked ? header.limits.limits.size() + 1 : 0);
}

// A row's end: the check's cells, the verdict (for several checks the overall verdict,
// which their cells end with), and the line of notes under it.
std::string rowEnd(const ReportEntry &e, const ReportHeader &header) {
    const bool verdict = header.checked && !header.checkList;
    return checkCells(e.file, header) + (verdict ? verdictCell(e.file) : "") + "</tr>\n" +
           notesRow(e, summaryColumns(header));
}

// Dispersion and total dispersion at each level wavelength, one line each.
std::string levelCells(const DispersionResult &r) {
    if (!r.levelled) return "<td class=\"na\">-</td><td class=\"na\">-</td>";
    std::string dispersion, total;
    for (const LevelRow &l : r.levels) {
        const std::string at = " data-at=\"" + general(l.wavelengthNm, 17) + "\"";
        const std::string mark = extrapolated(r, l.wavelengthNm) ? extrapolatedMark() : "";
        dispersion += "<span class=\"lv\"" + valueAttributes("dispersion", l.dispersion) + at +
                      ">" + shown("%g", l.wavelengthNm) + " nm: " + shown("%.4f", l.dispersion) +
                      mark + "</span>";
        total += "<span class=\"lv\"" + valueAttributes("totalDispersion", l.total) + at + ">" +
                 shown("%g", l.wavelengthNm) + " nm: " + shown("%.3f", l.total) + mark + "</span>";
    }
    return "<td>" + dispersion + "</td><td>" + total + "</td>";
}

} // namespace

// `linked`: the fibre has a section of its own, which the row links to.
std::string htmlSummaryRow(const ReportEntry &e, size_t index, const ReportHeader &header,
                           bool linked) {
    const FileReport &f = e.file;
    std::string out =
        "<tr data-file=\"" + text(f.path) + "\" data-status=\"" + statusKey(f.status) + "\">";
    // A fibre without an identifier goes by its file's name; the path is in its section.
    const std::string quantity =
        f.fibre.identifier.empty() ? "" : " data-quantity=\"fibre.identifier\"";
    out +=
        "<td>" +
        (linked ? "<a href=\"#" + anchor(index) + "\"" + quantity + ">" + fibreNameText(f) + "</a>"
                : "<span" + quantity + ">" + fibreNameText(f) + "</span>") +
        (f.fibre.identifier.empty() ? "" : "<span class=\"path\">" + fileText(f.path) + "</span>") +
        "</td>";
    // A description's long tokens (a path, markup shown as text) may break where a name does:
    // words stay whole, and the table keeps to the page.
    out += "<td data-quantity=\"description\">" + fileText(f.description) + "</td>";
    const int dispersionColumns = 7;
    if (f.status == Status::Invalid) {
        out += format("<td colspan=\"%d\" class=\"na\">no results: the file could not be used</td>",
                      dispersionColumns);
        return out + rowEnd(e, header);
    }
    if (!e.hasDispersion) {
        const AttenuationResult &a = f.attenuation;
        std::string levels;
        for (const SaLevelRow &l : a.levels)
            levels += "<span class=\"lv\"" + valueAttributes("attenuation", l.level) + ">" +
                      shown("%g", l.wavelengthNm) + " nm: " + shown("%.4f", l.level) +
                      " dB/km</span>";
        out += format("<td colspan=\"%d\">spectral attenuation only%s</td>", dispersionColumns,
                      levels.c_str());
        return out + rowEnd(e, header);
    }
    const DispersionResult &r = f.dispersion;
    out += valueCell("fibreLengthKm", "%g", r.lengthKm);
    out += std::string("<td data-quantity=\"approximation\" data-key=\"") +
           aproxInfo(r.settings.aprox).key + "\">" + aproxInfo(r.settings.aprox).title + "</td>";
    if (r.zeroFound && !fitDetermined(r)) {
        out += "<td colspan=\"2\" class=\"na\" data-quantity=\"notDetermined\">not determined by "
               "the measurement (" +
               fitPointsText(r) + ")</td>";
    } else if (r.zeroFound) {
        out += "<td class=\"num\"" + valueAttributes("zeroDispersionWavelength", r.zeroNm) + ">" +
               shown("%.3f", r.zeroNm) + "<span class=\"spread\">" + zeroSpread(r) + "</span></td>";
        out += valueCell("zeroDispersionSlope", "%.5f", r.zeroSlope);
    } else {
        out += "<td class=\"na\">-</td><td class=\"na\">-</td>";
    }
    out += levelCells(r);
    out += rmsCell(r, true);
    return out + rowEnd(e, header);
}

namespace {

std::string summaryStart(const ReportHeader &header) {
    std::string out = "<h2 id=\"summary\">Summary</h2>\n";
    if (header.checked)
        out += "<p class=\"small\" data-quantity=\"qualifiers\">A verdict's qualifiers under "
               "it: marg. (marginal), the limit lies within the value's \u00b1; extrap. "
               "(extrapolated), the limit was judged outside the fitting range, on the "
               "extrapolated curve.</p>\n";
    out += "<table class=\"summary\">\n<thead><tr>";
    out += "<th>Fibre</th><th>Description</th><th>Length (km)</th><th>Model</th>"
           "<th>\xCE\xBB"
           "0 (nm)</th><th>S0 (ps/(nm\xC2\xB2 km))</th>"
           "<th>Dispersion (ps/(nm km))</th><th>Total dispersion (ps/nm)</th>"
           "<th>RMS residual (ps/km)</th>";
    for (const LimitResult &l : header.limits.limits)
        out += "<th>" + limitHeading(l) + "</th>";
    for (const std::string &title : header.listTitles)
        out += "<th>Check " + text(title) + "</th>";
    if (header.checkList)
        out += "<th class=\"verdict\">Overall verdict</th>";
    else if (header.checked)
        out += "<th class=\"verdict\">Verdict</th>";
    return out + "</tr></thead>\n<tbody>\n";
}

std::string runHeader(const ReportHeader &header, const ReportCounts &counts) {
    const size_t ok = counts.ok, failed = counts.failed, invalid = counts.invalid,
                 checked = counts.checked, passed = counts.passed;
    std::string out = "<header>\n<h1>Fibre measurement report</h1>\n<table class=\"run\">\n";
    out += "<tr><th>Date</th><td data-quantity=\"date\">" + text(header.date) + "</td></tr>\n";
    out += "<tr><th>Analyzer</th><td data-quantity=\"version\">dar4410 " + text(header.version) +
           "</td></tr>\n";
    const std::string limits = runLimitsText(header);
    out += "<tr><th>Limits</th><td data-quantity=\"limits\">" + limits + "</td></tr>\n";
    if (header.checked)
        out += "<tr><th>Decision rule</th><td data-quantity=\"decisionRule\" data-key=\"" +
               std::string(decisionRuleKey(header.rules.rule)) + "\">" + runRuleText(header) +
               "</td></tr>\n";
    out += "<tr><th>Selections</th><td>" +
           (header.selections.empty() ? std::string("each file's own")
                                      : text(header.selections) + ", overriding the files'") +
           "</td></tr>\n";
    out += format("<tr><th>Files</th><td>%zu: %zu analyzed, %zu failed, %zu not read",
                  counts.files(), ok, failed, invalid);
    if (header.checked) out += format("; %zu of %zu checked pass every limit", passed, checked);
    // Files whose check has no verdict are not among the checked ones.
    if (header.checked && counts.notEvaluated > 0)
        out += format(", %zu not evaluated", counts.notEvaluated);
    if (header.checked && counts.undecided > 0)
        out += format(", %zu undecided or model-dependent", counts.undecided);
    if (header.checked && counts.notChecked > 0)
        out += format(", %zu not checked", counts.notChecked);
    out += "</td></tr>\n";
    if (!header.pages.empty())
        out += "<tr><th>Sections</th><td data-quantity=\"pages\">" +
               std::string(header.pages == "failing"
                               ? "the failing fibres only (not analyzed, failing the check, or "
                                 "without a clear verdict)"
                               : "none: the summary only") +
               "</td></tr>\n";
    out += "</table>\n";
    if (header.job.present) out += "<h2 id=\"job\">Job</h2>\n" + jobTable(header.job);
    out += "</header>\n";
    return out;
}

} // namespace

void ReportCounts::add(const FileReport &f) {
    add(f.status, f.checked, f.verdict);
}

void ReportCounts::add(Status status, bool isChecked, Verdict verdict) {
    ok += status == Status::Ok;
    failed += status == Status::Failed;
    invalid += status == Status::Invalid;
    if (!isChecked) return;
    // Not checked: no limits were held against the file; counted apart from the checked, as
    // are the files whose check gave no verdict, or none clear.
    switch (verdict) {
    case Verdict::NotChecked:
        ++notChecked;
        return;
    case Verdict::NotEvaluated:
        ++notEvaluated;
        return;
    case Verdict::Undecided:
    case Verdict::ModelDependent:
        ++undecided;
        return;
    default:
        ++checked;
        passed += verdict == Verdict::Pass;
    }
}

std::string htmlReportStart(const ReportHeader &header, const ReportCounts &counts) {
    return htmlReportHead(header, counts) + htmlSummaryStart(header);
}

std::string htmlSummaryStart(const ReportHeader &header) {
    return summaryStart(header);
}

std::string htmlPageStart(const std::string &title, const std::string &paper) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<title>" + text(title) + "</title>\n";
    // A printed copy's sheet, after every other rule, as a user's own @page rule would go.
    const std::string size = paper == "a4" ? "A4" : paper == "letter" ? "letter" : "";
    return out + "<style>" + paletteStyle() + kStyle +
           (size.empty() ? "" : "@page { size: " + size + "; }") + "</style>\n</head>\n<body>\n";
}

std::string htmlReportHead(const ReportHeader &header, const ReportCounts &counts,
                           const BatchStatistics *cables, const std::string &paper) {
    return htmlPageStart("Fibre measurement report, " + header.date, paper) +
           (cables != nullptr && header.checked ? certificatesHtml(header, *cables) : "") +
           runHeader(header, counts);
}

std::string htmlSummaryEnd() {
    return "</tbody>\n</table>\n";
}

std::string htmlFibreSection(const ReportEntry &entry, size_t index, size_t count) {
    return fibreSection(entry, index, count);
}

std::string htmlReportEnd() {
    return "</body>\n</html>\n";
}

std::string htmlReport(const ReportHeader &header, const std::vector<ReportEntry> &entries) {
    ReportCounts counts;
    for (const ReportEntry &e : entries)
        counts.add(e.file);
    std::string out = htmlReportStart(header, counts);
    for (size_t i = 0; i < entries.size(); ++i)
        out += htmlSummaryRow(entries[i], i, header, true);
    out += htmlSummaryEnd();
    for (size_t i = 0; i < entries.size(); ++i)
        out += fibreSection(entries[i], i, entries.size());
    return out + htmlReportEnd();
}

} // namespace tool
