// One file's section of the report: the fibre record, the check, the measurement with
// fitted delays and residuals, the three approximations side by side, the levels and
// the graphs; for an attenuation measurement its graph and levels. A file that could not
// be used, or whose analysis failed, gets its section with the failure in words.
#include "model/names.h"
#include "text/text_format.h"
#include "writers/check_words.h"
#include "writers/markup_escape.h"
#include "writers/report_html_parts.h"

namespace tool {
namespace html {

namespace {

// A cell for one text member of the record. An empty string counts as not given. The value is
// escaped here but the quantity is written as it stands, so callers pass plain key names. Both
// forms must begin with "<td": fibreRecord() inserts an attribute right after it.
std::string given(const std::string &quantity, const std::string &value) {
    if (value.empty()) return "<td class=\"na\">not given</td>";
    return "<td data-quantity=\"" + quantity + "\">" + text(value) + "</td>";
}

// The record two members a row (its file and notes, which run long, a row each), so that
// the section keeps its height for the graphs; the pairs are laid out by hand, not in the
// order of fibreTextFields().
std::string fibreRecord(const FileReport &f) {
    std::string out = "<table class=\"record\">\n";
    // The tag is left open, so that each use adds its own attributes and the closing bracket.
    const std::string wide = "<td colspan=\"3\"";
    out +=
        "<tr><th>File</th>" + wide + " data-quantity=\"file\">" + fileText(f.path) + "</td></tr>\n";
    const FibreInfo &fi = f.fibre;
    // Without a record the table ends here with one row saying so, and none of the members below
    // is read.
    if (!fi.present)
        return out + "<tr><th>Fibre record</th>" + wide +
               " class=\"na\">not given in the file</td></tr>\n</table>\n";
    // The temperature has a flag of its own, since 0 is a reading like any other and given() could
    // only test for an empty string. The literal is split before the C because a hex escape runs
    // on through every hex digit after it: B0 and C would be read as one escape.
    const std::string temperature =
        fi.hasTemperature ? "<td" + valueAttributes("fibre.temperatureC", fi.temperatureC) + ">" +
                                shown("%g", fi.temperatureC) +
                                " \xC2\xB0"
                                "C</td>"
                          : std::string("<td class=\"na\">not given</td>");
    out += "<tr><th>Identifier</th>" + given("fibre.identifier", fi.identifier) + "<th>Cable</th>" +
           given("fibre.cable", fi.cable) + "</tr>\n";
    out += "<tr><th>Date</th>" + given("fibre.date", fi.date) + "<th>Operator</th>" +
           given("fibre.operator", fi.operatorName) + "</tr>\n";
    out += "<tr><th>Instrument</th>" + given("fibre.instrument", fi.instrument) +
           "<th>Temperature</th>" + temperature + "</tr>\n";
    std::string notes = given("fibre.notes", fi.notes);
    // The category (--check auto's choice of limits) only where the file names one, beside
    // the notes: a row of its own would push a full section past its printed page.
    if (fi.category.empty()) {
        // Offset 3 lies just behind "<td", with which both forms of given() begin: <td class="na">
        // becomes <td colspan="3" class="na">. The three columns fill the row, as the category's
        // two cells do in the other branch.
        notes.insert(3, " colspan=\"3\"");
        out += "<tr><th>Notes</th>" + notes + "</tr>\n";
    } else {
        out += "<tr><th>Notes</th>" + notes + "<th>Category</th>" +
               given("fibre.category", fi.category) + "</tr>\n";
    }
    return out + "</table>\n";
}

std::string checkTable(const CheckResult &c);

// Each check's table; with several, the overall verdict after them.
std::string checkTables(const FileReport &f) {
    // Nothing at all for an unchecked file, so the record stands alone in its row.
    if (!f.checked) return "";
    // One column beside the fibre's record, however many checks: the row keeps to the page.
    std::string out = "<div class=\"checks\">\n";
    for (const CheckResult &c : f.checks)
        out += checkTable(c);
    // The flag checkList decides on this line, not the number of checks in the file.
    if (f.checkList)
        out += "<p class=\"verdict\" data-quantity=\"check.overall\" data-verdict=\"" +
               std::string(verdictKey(f.verdict)) + "\"" + qualifierAttribute(f.qualifiers) +
               ">Overall verdict: " + text(verdictText(f.verdict, f.qualifiers)) + "</p>\n";
    return out + "</div>\n";
}

std::string checkTable(const CheckResult &c) {
    // A check that was not made has only its reason to show. The table then carries no decision
    // rule attribute and no rows of limits.
    if (c.verdict == Verdict::NotChecked)
        return "<table class=\"check\">\n<tr><th>Not checked: " + text(c.notChecked) +
               "</th></tr>\n</table>\n";
    // The rule is written twice, as a key in the attribute for programs and in words in the
    // heading for readers. The reason in brackets goes with NotEvaluated alone. The conditional
    // needs its own parentheses, because + binds tighter than ?: and would otherwise take the
    // whole text before it as the condition.
    std::string out =
        "<table class=\"check\" data-decision-rule=\"" +
        std::string(decisionRuleKey(c.rules.rule)) + "\">\n<tr><th colspan=\"3\">Check against " +
        text(c.title) + "<span class=\"small\">" + text(verdictText(c.verdict, c.qualifiers)) +
        (c.verdict == Verdict::NotEvaluated ? " (" + text(c.notEvaluated) + ")" : std::string()) +
        "; " + text(decisionRuleLine(c.rules)) + "</span></th></tr>\n";
    for (const LimitResult &l : c.limits) {
        // Collected ahead of the row, since the notes come last in the verdict's cell, below the
        // margin.
        std::string notes;
        for (const std::string &n : limitNotes(l, false))
            notes += "<span class=\"note\">" + text(n) + "</span>";
        // The limit under its quantity, the value's +- and a band's worst wavelength under
        // the value, the margin (in the value's unit) under the verdict: three narrow columns
        // beside the fibre's record.
        const std::string worst = limitWorstText(l), plusMinus = limitPlusMinusText(l),
                          judgedMargin = limitMarginText(l, false);
        // Empty pieces drop their whole span, so that no blank line is left in the cell. The
        // verdict appears in three forms: a class for the style, a key in data-verdict, and the
        // words. cellVerdict() returns finished markup and so is not passed through text(), which
        // would show its tags as characters. In this loop plusMinus is the local string and hides
        // the function of that name.
        out += "<tr><td>" + text(limitName(l)) + "<span class=\"note\">" + unit(l.limit) +
               "</span></td><td class=\"num\">" + unit(limitValueText(l, false)) +
               (plusMinus.empty() ? "" : "<span class=\"spread\">" + text(plusMinus) + "</span>") +
               (worst.empty() ? "" : "<span class=\"spread\">" + text(worst) + "</span>") +
               "</td><td class=\"" + verdictClass(l.verdict, l.qualifiers) + "\" data-verdict=\"" +
               verdictKey(l.verdict) + "\"" + qualifierAttribute(l.qualifiers) + ">" +
               cellVerdict(l.verdict, l.qualifiers, false) +
               (judgedMargin.empty()
                    ? ""
                    : "<span class=\"note\">margin " + text(judgedMargin) + "</span>") +
               notes + "</td></tr>\n";
    }
    return out + "</table>\n";
}

// The reason is escaped but the lead-in is not, so the lead-in must be markup or plain words of
// the program's own.
std::string failureBox(const std::string &what, const std::string &reason) {
    return "<p class=\"failure\"><strong>" + what + "</strong> " + text(reason) + "</p>\n";
}

// Every row gets its five cells whatever stage the analysis reached. A dash holds the place of a
// value that does not exist, so the columns stay in line.
void measuredTable(std::string &out, const DispersionResult &r) {
    out += "<table class=\"measured\">\n<thead><tr><th>Wavelength (nm)</th>"
           "<th>Takes part</th><th>Relative delay (ps/km)</th>"
           "<th>Fitted delay (ps/km)</th><th>Residual (ps/km)</th></tr></thead>\n";
    for (const MeasuredRow &m : r.measured) {
        out += "<tr>";
        appendValueCell(out, "wavelength", "%.3f", m.wavelengthNm);
        out += m.takesPart ? "<td>yes</td>" : "<td>no</td>";
        // The relative delay needs the fit as well as a wavelength taking part.
        if (m.takesPart && r.fitted)
            appendValueCell(out, "relativeDelay", "%.3f", m.relativeDelay);
        else
            out += "<td class=\"na\">-</td>";
        // The curve also has a value at a wavelength left out of the fit, so its fitted delay is
        // shown as long as the wavelength is a positive number.
        if (r.levelled && (m.takesPart || m.wavelengthNm > 0.0))
            appendValueCell(out, "fittedDelay", "%.3f", m.fittedDelay);
        else
            out += "<td class=\"na\">-</td>";
        // Only a point taking part has a residual. The difference is measured minus fitted, the
        // same sign as in residualChart(): 12.500 measured and 12.200 fitted give 0.300.
        if (r.levelled && m.takesPart)
            appendValueCell(out, "residual", "%.3f", m.relativeDelay - m.fittedDelay);
        else
            out += "<td class=\"na\">-</td>";
        out += "</tr>\n";
    }
    out += "</table>\n";
}

// How far to trust the results: the fit quality, and the ± of marker resolution with the
// extremes of the re-fits it comes from.
std::string trust(const DispersionResult &r) {
    // The first case that holds wins, so the order matters: a fit the measurement does not
    // determine is reported as such before the test for a curve through its points, and only what
    // is left shows its RMS as a quality figure. rmsCell() decides in the same order; keep the two
    // in step, or the sentence and the table will disagree. The undetermined case writes no
    // number, so no data-value can be picked up from it.
    std::string out = "<p class=\"trust\">Fit quality: ";
    if (r.quality.available && !fitDetermined(r))
        out += "not determined by the measurement (" + fitPointsText(r) +
               "): the residuals are rounding's";
    else if (r.quality.available && fitThroughPoints(r))
        out += "the curve passes through the points (" + fitPointsText(r) +
               "): RMS residual <span" + valueAttributes("rmsResidual", r.quality.rmsResidual) +
               ">" + shown("%.3f", r.quality.rmsResidual) + "</span> ps/km is no quality figure";
    else if (r.quality.available)
        out += "RMS residual <span" + valueAttributes("rmsResidual", r.quality.rmsResidual) + ">" +
               shown("%.3f", r.quality.rmsResidual) + "</span> ps/km, largest residual " +
               shown("%.3f", r.quality.maxAbsResidual) + " ps/km";
    else
        out += "not available";
    // Each branch leaves its sentence open; the full stop is added here, and for the second
    // sentence in the return.
    out += ".<br>\nMarker resolution: ";
    const ResolutionSpread &s = r.spread;
    if (s.available) {
        out += "\xCE\xBB"
               "0 " +
               plusMinus("markerResolution.zeroDispersionWavelength", "%.3f", s.zeroPlusMinusNm,
                         "nm") +
               " (" + shown("%.3f", s.zeroLowNm) + " to " + shown("%.3f", s.zeroHighNm) + "), S0 " +
               plusMinus("markerResolution.zeroDispersionSlope", "%.5f", s.slopePlusMinus,
                         "ps/(nm\xC2\xB2 km)") +
               " (" + shown("%.5f", s.slopeLow) + " to " + shown("%.5f", s.slopeHigh) + ")";
        // The spread of the total dispersion differs from level to level, so the sentence only
        // points to levelTable(), which prints it row by row.
        out += format(", total dispersion in the table of levels. Each \xC2\xB1 is the largest "
                      "distance from the fit's value of %d of 16 re-fits with every marker moved "
                      "by half a step either way",
                      s.fits);
    } else {
        out += "not available (" + text(s.reason) + ")";
    }
    return out + ".</p>\n";
}

// One row of the five-column table. Whatever the outcome, the cells after the title must fill four
// columns, by number or by colspan.
void approximationRow(std::string &out, const DispersionResult &r, bool selected) {
    const AproxInfo &a = aproxInfo(r.settings.aprox);
    out += "<tr data-approximation=\"";
    out += a.key;
    out += "\"";
    if (selected) out += " class=\"selected\"";
    out += "><td>";
    out += a.title;
    if (selected) out += " <span class=\"small\">(the run's selection)</span>";
    out += "<span class=\"path\">";
    out += unit(a.formula);
    out += "</span></td>";
    // A failed fit has no coefficients, zero or RMS to show, so its cause spans the four remaining
    // columns and the row ends here.
    if (!r.fitted) {
        out += "<td colspan=\"4\">failed: ";
        appendEscapedMarkup(out, r.failure.cause);
        out += "</td></tr>\n";
        return;
    }
    out += "<td>";
    // The number of coefficients depends on the approximation. Names, units and values share the
    // index i, and only the first a.coefficients entries are read.
    for (int i = 0; i < a.coefficients; ++i) {
        out += "<span class=\"lv\"";
        // The joined name is a temporary that lives until the end of this statement, long enough
        // for the call to use its characters.
        appendValueAttributes(out, (std::string("coefficient.") + a.names[i]).c_str(), r.coef[i]);
        out += '>';
        out += a.names[i];
        out += " = ";
        appendFormat(out, "%.10e", r.coef[i]);
        out += ' ';
        out += unit(a.units[i]);
        out += "</span>";
    }
    // The coefficients stay visible with this remark after them, while the zero and its slope are
    // replaced by it altogether below.
    if (!fitDetermined(r)) {
        out += "<span class=\"small\" data-quantity=\"notDetermined\">not determined by the "
               "measurement (";
        out += fitPointsText(r);
        out += ")</span>";
    }
    out += "</td>";
    // Tested before the plain zeroFound case: a zero can be found on a curve that the points do
    // not determine, and its numbers would then look like a result.
    if (r.zeroFound && !fitDetermined(r)) {
        out += "<td colspan=\"2\" class=\"na\" data-quantity=\"notDetermined\">not determined by "
               "the measurement (";
        out += fitPointsText(r);
        out += ")</td>";
    } else if (r.zeroFound) {
        appendValueCell(out, "zeroDispersionWavelength", "%.3f", r.zeroNm);
        appendValueCell(out, "zeroDispersionSlope", "%.5f", r.zeroSlope);
    } else {
        // The cause is given when the run recorded a failed step; without one the text is "not
        // reached".
        out += "<td colspan=\"2\" class=\"na\">no zero: ";
        appendEscapedMarkup(out,
                            r.failure.step.empty() ? std::string("not reached") : r.failure.cause);
        out += "</td>";
    }
    out += rmsCell(r);
    out += "</tr>\n";
}

// Each row comes from a run of its own, so one approximation can fail while the others show their
// results. The row whose approximation equals that of the file's own run is marked as selected.
void approximationTable(std::string &out, const ReportEntry &e) {
    out += "<table class=\"approximations\">\n<thead><tr><th>Approximation</th>"
           "<th>Coefficients (l in nm)</th><th>\xCE\xBB"
           "0 (nm)</th>"
           "<th>S0 (ps/(nm\xC2\xB2 km))</th><th>RMS residual (ps/km)</th></tr></thead>\n";
    for (const DispersionResult &r : e.approximations)
        approximationRow(out, r, r.settings.aprox == e.file.dispersion.settings.aprox);
    out += "</table>\n";
}

void levelTable(std::string &out, const DispersionResult &r) {
    // No heading without rows: the table is left out when the levels were not reached or none was
    // asked for.
    if (!r.levelled || r.levels.empty()) return;
    out += "<table class=\"levels\">\n<thead><tr><th>Wavelength (nm)</th>"
           "<th>Delay (ps/km)</th><th>Dispersion (ps/(nm km))</th>"
           "<th>Slope (ps/(nm\xC2\xB2 km))</th><th>Total dispersion (ps/nm)</th>"
           "<th>Marker resolution (ps/nm)</th></tr></thead>\n";
    const ResolutionSpread &s = r.spread;
    // Counted by index because s.totalPlusMinus runs parallel to r.levels: entry i belongs to
    // level i.
    for (size_t i = 0; i < r.levels.size(); ++i) {
        const LevelRow &l = r.levels[i];
        // Built by hand instead of with appendValueCell(), as the mark for an extrapolated
        // wavelength has to go inside the cell, behind the number.
        out += "<tr><td class=\"num\"";
        appendValueAttributes(out, "wavelength", l.wavelengthNm);
        out += '>';
        appendShown(out, "%.3f", l.wavelengthNm);
        if (extrapolated(r, l.wavelengthNm)) out += extrapolatedMark();
        out += "</td>";
        appendValueCell(out, "delay", "%.3f", l.delay);
        appendValueCell(out, "dispersion", "%.4f", l.dispersion);
        appendValueCell(out, "slope", "%.6f", l.slope);
        appendValueCell(out, "totalDispersion", "%.3f", l.total);
        // The length is tested too, so a level without an entry of its own reads "not available".
        if (s.available && i < s.totalPlusMinus.size()) {
            out += "<td class=\"num\">";
            // The empty unit leaves the number bare, since the column's heading names the unit.
            appendPlusMinus(out, "markerResolution.totalDispersion", "%.3f", s.totalPlusMinus[i],
                            "");
            out += "</td>";
        } else {
            out += "<td class=\"na\">not available</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
}

// The text and tables come from the file's own run, the table of approximations from
// e.approximations and the graphs from e.graphs.
void dispersionPart(std::string &out, const ReportEntry &e, size_t index) {
    const DispersionResult &r = e.file.dispersion;
    const AproxInfo &a = aproxInfo(r.settings.aprox);
    out += "<div class=\"dispersion\">\n<h3>Chromatic dispersion</h3>\n";
    out += "<p class=\"small\">";
    out += a.title;
    // r.reference is printed and also used as an index into r.measured, so it counts from 0 and
    // must name an existing row. That holds for a failed run too, as this line comes before the
    // failure is looked at.
    appendFormat(out,
                 " fit over %.3f to %.3f nm, %d of 4 wavelengths taking part; reference "
                 "wavelength %d (%.3f nm); fibre length %g km</p>\n",
                 r.rangeLowNm, r.rangeHighNm, r.takingPart, r.reference,
                 r.measured[r.reference].wavelengthNm, r.lengthKm);
    // A failure does not end the part. The tables and charts below test how far their run came and
    // show dashes or "not available" for the rest.
    if (!e.dispersionError.empty()) out += failureBox("The analysis failed:", e.dispersionError);
    if (!r.warnings.empty()) {
        out += "<ul class=\"warnings\">";
        for (const std::string &w : r.warnings)
            out += "<li>" + text(w) + "</li>";
        out += "</ul>\n";
    }
    out += "<div class=\"facts\">\n";
    measuredTable(out, r);
    levelTable(out, r);
    out += "</div>\n";
    out += trust(r);
    approximationTable(out, e);
    // A band's zoomed graph takes a quarter of the width beside the residual graph, a second
    // beside the slope graph, further ones a row of quarters under them: the section keeps
    // its height with one or two bands.
    const std::vector<BandZoom> zooms = bandZooms(e);
    out += zooms.empty() ? "<div class=\"plots\">\n" : "<div class=\"plots zoomed\">\n";
    // The figures are written in the order in which they fill the rows. The first band has to
    // follow the residual graph directly, and the second the slope graph, to stand beside them.
    delayChart(out, e, anchor(index, "-delay"));
    residualChart(out, e, anchor(index, "-residual"), !zooms.empty());
    if (!zooms.empty()) bandChart(out, e, zooms[0], anchor(index, "-band-1"));
    dispersionChart(out, e, anchor(index, "-dispersion"));
    // The slope graph gives up half its width only for a second band; with a single one it stays
    // as wide as the dispersion graph.
    slopeChart(out, e, anchor(index, "-slope"), zooms.size() > 1);
    // Starts at 1 because zooms[0] is already drawn. The ids count from 1, so zooms[1] of the
    // first file becomes fibre-1-band-2.
    for (size_t k = 1; k < zooms.size(); ++k)
        bandChart(out, e, zooms[k], anchor(index, ("-band-" + std::to_string(k + 1)).c_str()));
    out += "</div>\n</div>\n";
}

void attenuationPart(std::string &out, const ReportEntry &e, size_t index) {
    const AttenuationResult &r = e.file.attenuation;
    out += "<div class=\"attenuation";
    // Set when the same file's dispersion part stands above this one, so that the style can tell
    // the two cases apart.
    if (e.hasDispersion) out += " after-dispersion";
    out += "\">\n<h3>Spectral attenuation</h3>\n";
    appendFormat(out,
                 "<p class=\"small\">%zu output wavelengths; graph of 451 positions from %g nm, "
                 "%g nm per position</p>\n",
                 r.outputs.size(), r.graphStartNm, r.graphNmPerPosition);
    if (!e.attenuationError.empty()) out += failureBox("The analysis failed:", e.attenuationError);
    out += "<div class=\"facts\">\n<table class=\"measured\">\n<thead><tr><th>Measured at (nm)"
           "</th><th>Attenuation (dB/km)</th></tr></thead>\n";
    for (int k = 0; k < 4; ++k)
        out += "<tr>" + valueCell("wavelength", "%g", r.measuredNm[k]) +
               valueCell("measuredAttenuation", "%.3f", r.measuredDbPerKm[k]) + "</tr>\n";
    out += "</table>\n";
    // Levels and graph have separate flags, so either table can be missing without the other.
    if (r.levelled) {
        out += "<table class=\"levels\">\n<thead><tr><th>Level at (nm)</th><th>Attenuation "
               "(dB/km)</th></tr></thead>\n";
        for (const SaLevelRow &l : r.levels)
            out += "<tr>" + valueCell("wavelength", "%g", l.wavelengthNm) +
                   valueCell("attenuation", "%.4f", l.level) + "</tr>\n";
        out += "</table>\n";
    }
    if (r.graphed)
        out += "<table>\n<tr><th>Graph maximum</th>" +
               valueCell("graphMaximum", "%.4f", r.graphMax) +
               "<td>dB/km</td></tr>\n<tr><th>Graph minimum</th>" +
               valueCell("graphMinimum", "%.4f", r.graphMin) + "<td>dB/km</td></tr>\n</table>\n";
    out += "</div>\n<div class=\"plots\">\n";
    // Called without a test of r.graphed, since attenuationChart() writes its own "not available"
    // figure.
    attenuationChart(out, e, anchor(index, "-attenuation"));
    out += "</div>\n</div>\n";
}

} // namespace

// The index counts from 0 and is shown from 1: index 0 of 3 gives "1 of 3" and the id fibre-1,
// which also begins the ids of the section's graphs.
std::string fibreSection(const ReportEntry &e, size_t index, size_t count) {
    const FileReport &f = e.file;
    std::string out;
    // About what a measurement's section takes with its five charts.
    out.reserve(48 * 1024);
    // The path goes through text() here, not fileText(), because the break tags of the latter
    // cannot stand in an attribute.
    out += "<section class=\"fibre\" id=\"" + anchor(index) + "\" data-file=\"" + text(f.path) +
           "\">\n";
    // The name is joined on after format() has run, so a percent sign in it is never read as a
    // conversion. It is already escaped.
    out += format("<h2><span class=\"small\">%zu of %zu</span> ", index + 1, count) +
           fibreNameText(f) + "</h2>\n";
    if (!f.description.empty()) out += "<p class=\"desc\">" + text(f.description) + "</p>\n";
    // An unusable file ends here, before its record, checks or results are read. The section must
    // still be closed, or the next file's would be nested in it.
    if (f.status == Status::Invalid)
        return out + failureBox("The file could not be used:", f.error) + "</section>\n";
    out += "<div class=\"facts\">\n" + fibreRecord(f) + checkTables(f) + "</div>\n";
    if (e.hasDispersion) dispersionPart(out, e, index);
    if (e.hasAttenuation) attenuationPart(out, e, index);
    return out + "</section>\n";
}

} // namespace html
} // namespace tool
