// The readable report: every number as the exports gave it, rounded for display, with
// its unit.
#include "model/fibre.h"
#include "writers/report.h"

#include "dar4410.h"
#include "model/names.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/check_words.h"

namespace tool {

namespace {

// The superscript two is given as its two UTF-8 bytes. A hex escape runs on for as long as hex
// digits follow, so the space after \xB2 is what ends it here.
const char *kSlopeUnit = "ps/(nm\xC2\xB2 km)";

// Used in two places of textReport: straight after the header for an invalid file, and after the
// results for one that failed later. The error goes through printable because it may quote bytes
// from the file.
std::string failureLine(const FileReport &f) {
    return "  failed: " + printable(f.error) + "\n";
}

std::string dispersionFit(const DispersionResult &r) {
    const AproxInfo &aprox = aproxInfo(r.settings.aprox);
    std::string out = format("  Chromatic dispersion: %s fit (%s)\n", aprox.title, aprox.key);
    out += format("    fitting range     %.3f to %.3f nm, %d of 4 wavelengths take part\n",
                  r.rangeLowNm, r.rangeHighNm, r.takingPart);
    out += format("    reference         wavelength %d (%.3f nm), fibre length %g km "
                  "(length factor %.10g)\n",
                  r.reference, r.measured[r.reference].wavelengthNm, r.lengthKm, r.lengthFactor);
    if (!r.fitted) return out;
    out += format("    curve             %s   (tau in ps/km, l in nm)\n", aprox.formula);
    // Only the first row carries the label. The later ones print an empty string in the same 17
    // columns, which keeps the names and values lined up.
    for (int i = 0; i < aprox.coefficients; ++i)
        out += format("    %-17s %s = %.10e %s\n", i == 0 ? "coefficients" : "", aprox.names[i],
                      r.coef[i], aprox.units[i]);
    if (!fitDetermined(r))
        out += "                      not determined by the measurement (" + fitPointsText(r) +
               "): the library's fit completes, its coefficients decided by rounding\n";
    out += "\n    wavelength  takes  relative delay  fitted delay    residual\n";
    out += "          (nm)   part         (ps/km)       (ps/km)     (ps/km)\n";
    for (const MeasuredRow &m : r.measured) {
        // A wavelength left out of the fit has no relative delay to show and so no residual, but
        // the curve can still be evaluated there. Its fitted delay is printed when the result is
        // levelled, "-" otherwise.
        if (!m.takesPart) {
            // The string made by the inner format lives until the end of this whole statement, so
            // its c_str() is still valid while the outer format reads it. Kept in a pointer first,
            // it would dangle.
            out += format("    %10.3f     no               -  %12s           -\n", m.wavelengthNm,
                          r.levelled ? format("%.3f", m.fittedDelay).c_str() : "-");
            continue;
        }
        // The residual is measured minus fitted, so a positive one means the point lies above the
        // curve: 12.500 against 12.480 prints 0.020. Before levelling there is no fitted delay,
        // and both columns get "-".
        if (r.levelled)
            out += format("    %10.3f    yes  %14.3f  %12.3f  %10.3f\n", m.wavelengthNm,
                          m.relativeDelay, m.fittedDelay, m.relativeDelay - m.fittedDelay);
        else
            out += format("    %10.3f    yes  %14.3f             -           -\n", m.wavelengthNm,
                          m.relativeDelay);
    }
    return out;
}

// "± 0.123" right-aligned in `width` characters (the sign is two bytes in UTF-8).
std::string plusMinusCell(double value, size_t width) {
    const std::string number = format("%.3f", value);
    // Counts columns, not bytes: the digits plus the sign and the space after it. For 0.123 in a
    // width of 17 that is 5 + 2 = 7, so 10 spaces go in front. The comparison below keeps the
    // unsigned subtraction from wrapping when the number is wider than the cell, which is then
    // printed without padding.
    const size_t shown = number.size() + 2;
    return std::string(shown < width ? width - shown : 0, ' ') + "\u00b1 " + number;
}

// Tests the cases from the weakest result up: no quality figures gives nothing, an undetermined
// fit gives a sentence without figures, and a curve forced through its points gives the figures
// with a caveat. The order matters, because the figures must not be printed for an undetermined
// fit.
std::string fitQualityLine(const DispersionResult &r) {
    if (!r.quality.available) return "";
    if (!fitDetermined(r))
        return "\n    fit quality       not determined by the measurement (" + fitPointsText(r) +
               "): the residuals are rounding's\n";
    const std::string line =
        format("\n    fit quality       RMS residual %.3f ps/km, largest %.3f ps/km, over %d "
               "wavelengths\n",
               r.quality.rmsResidual, r.quality.maxAbsResidual, r.takingPart);
    if (!fitThroughPoints(r)) return line;
    return line + "                      the curve passes through the points (" + fitPointsText(r) +
           "): the RMS is no figure of the fit's quality\n";
}

// Four independent blocks, each printed under its own flag: the zero, the level table, the graph
// and the vertical scale. With an undetermined fit the zero and its slope are withheld, while the
// level table is still printed with a note beneath it.
std::string dispersionResults(const DispersionResult &r) {
    const ResolutionSpread &s = r.spread;
    std::string out;
    if (r.zeroFound && !fitDetermined(r)) {
        out += "\n    zero-dispersion wavelength  not determined by the measurement (" +
               fitPointsText(r) + ")\n";
        out += "    slope there                 not determined by the measurement\n";
    } else if (r.zeroFound) {
        const std::string zeroSpread =
            s.available ? format(" \u00b1 %.3f (marker resolution)", s.zeroPlusMinusNm) : "";
        const std::string slopeSpread =
            s.available ? format(" \u00b1 %.5f (marker resolution)", s.slopePlusMinus) : "";
        out +=
            format("\n    zero-dispersion wavelength  %.3f nm%s\n", r.zeroNm, zeroSpread.c_str());
        out += format("    slope there                 %.5f %s%s\n", r.zeroSlope, kSlopeUnit,
                      slopeSpread.c_str());
        // When the spread is missing and a reason is known, the reason is printed. Otherwise the
        // count is mentioned only if some re-fits dropped out: 14 gives "from 14 of 16 re-fits", a
        // full 16 adds no line.
        if (!s.available && !s.reason.empty())
            out += "    marker resolution           not available: " + s.reason + "\n";
        else if (s.fits < 16)
            out += format("    marker resolution           from %d of 16 re-fits (the others "
                          "found no zero)\n",
                          s.fits);
    }
    // The marker-resolution column exists only when s.available. The same test stands in both
    // header lines and in the row below, and the three must change together or the table falls out
    // of step.
    if (r.levelled && !r.levels.empty()) {
        out += "\n    wavelength       delay    dispersion          slope  total dispersion";
        out += s.available ? "  marker resolution\n" : "\n";
        out += "          (nm)     (ps/km)  (ps/(nm km))   (ps/(nm\xC2\xB2 km))           (ps/nm)";
        out += s.available ? "            (ps/nm)\n" : "\n";
        bool anyExtrapolated = false;
        for (size_t i = 0; i < r.levels.size(); ++i) {
            const LevelRow &l = r.levels[i];
            const bool outside = extrapolated(r, l.wavelengthNm);
            anyExtrapolated = anyExtrapolated || outside;
            // The star has a field of two columns that is filled with spaces when there is none,
            // so the delay starts in the same place on both kinds of row.
            out += format("    %10.3f%-2s%10.3f  %12.4f  %14.6f  %16.3f", l.wavelengthNm,
                          outside ? "*" : "", l.delay, l.dispersion, l.slope, l.total);
            // totalPlusMinus runs parallel to r.levels and is read by the same index, so it must
            // hold an entry per level whenever the spread is available. The width of 17 is that of
            // the heading "marker resolution".
            out += s.available ? "  " + plusMinusCell(s.totalPlusMinus[i], 17) + "\n" : "\n";
        }
        if (anyExtrapolated)
            out += format("    * outside the fitting range %.3f to %.3f nm: extrapolated\n",
                          r.rangeLowNm, r.rangeHighNm);
        if (!fitDetermined(r))
            out += "    the curve is not determined by the measurement (" + fitPointsText(r) +
                   "): these values are rounding's\n";
    }
    if (r.graphed) {
        const GraphInfo &graph = graphInfo(r.settings.graph);
        const AxisInfo &axis = axisInfo(r.settings.axisKind);
        out += format("\n    graph             %s over %s, %zu points, %g %s per division\n",
                      graph.title, axis.key, r.graph.value.size(), r.settings.scale, axis.unit);
        out += format("    graph maximum     %.6g %s\n", r.graphMax, graph.unit);
        out += format("    graph minimum     %.6g %s\n", r.graphMin, graph.unit);
    }
    if (r.scaled) {
        const GraphInfo &graph = graphInfo(r.settings.graph);
        // The scale covers five divisions upward from the offset: 2 per division from -4 reaches
        // 6.
        out += format("    vertical scale    %g %s per division, from %g %s (5 divisions)\n",
                      r.division, graph.unit, r.offset, graph.unit);
    }
    return out;
}

// Where a check's limits come from: the recommendation, its edition and table, and the
// reference the values were taken from; a customer's limits file by its name.
std::string sourceLine(const CheckResult &c) {
    // A limits file takes precedence, and the recommendation's details are then not shown. Without
    // either the line is left out altogether, even if an edition or table is set.
    if (!c.limitsFile.empty()) return "    limits file " + printable(c.limitsFile) + "\n";
    const LimitsSource &s = c.source;
    if (s.recommendation.empty()) return "";
    std::string out = "    source " + printable(s.recommendation);
    if (!s.edition.empty()) out += " (" + printable(s.edition) + ")";
    if (!s.table.empty()) out += ", " + printable(s.table);
    if (!s.reference.empty()) out += "; values from " + printable(s.reference);
    return out + "\n";
}

std::string checkSection(const CheckResult &c) {
    // A check that was not made ends here with its reason. One that was made but could not be
    // evaluated goes on, with the reason beside its verdict and its limits listed as usual.
    if (c.verdict == Verdict::NotChecked) return "  not checked: " + printable(c.notChecked) + "\n";
    std::string out =
        "  check against " + printable(c.title) + ": " + verdictText(c.verdict, c.qualifiers) +
        (c.verdict == Verdict::NotEvaluated ? " (" + c.notEvaluated + ")" : "") + "\n";
    out += sourceLine(c);
    out += "    " + decisionRuleLine(c.rules) + "\n";
    for (const LimitResult &l : c.limits) {
        const std::string plusMinus = limitPlusMinusText(l);
        const std::string value = limitValueText(l) + (plusMinus.empty() ? "" : " " + plusMinus);
        const std::string margin = limitMarginText(l);
        // A limit too long for its column has a line of its own, the values under their
        // columns on the next.
        const std::string limit = printable(l.limit);
        // In both layouts the value starts at column 60: 4 of indent, 27 for the name, a space, 27
        // for the limit, a space. For a wide limit the second line makes up the same distance with
        // 4 + 55 spaces and the shared " ". A change to one of the widths must be made in the
        // padding too.
        const bool wide = columns(limit) > 27;
        out += "    " + padded(limitName(l), 27) + " " +
               (wide ? limit + "\n    " + std::string(27 + 1 + 27, ' ') : padded(limit, 27)) + " " +
               padded(value, 42) + " " + padded(margin.empty() ? "" : "margin " + margin, 26) +
               " " + verdictText(l.verdict, l.qualifiers) + "\n";
        for (const std::string &note : limitNotes(l))
            out += "      " + printable(note) + "\n";
    }
    return out;
}

// The three dispersion parts are joined in reading order; a part with nothing to say returns
// little or nothing, so no flags are tested here. Warnings come before the checks.
std::string dispersionReport(const FileReport &f) {
    const DispersionResult &r = f.dispersion;
    std::string out = dispersionFit(r) + fitQualityLine(r) + dispersionResults(r);
    if (!r.warnings.empty()) {
        out += "\n  warnings\n";
        for (const std::string &w : r.warnings)
            out += "    " + w + "\n";
    }
    if (f.checked) {
        for (const CheckResult &c : f.checks)
            out += "\n" + checkSection(c);
        // Printed only when checkList is set; otherwise the verdicts of the single checks stand on
        // their own.
        if (f.checkList)
            out += "\n  overall verdict: " + verdictText(f.verdict, f.qualifiers) + "\n";
    }
    return out;
}

// The graph and the level tables depend on separate flags, so a result that stopped early shows
// the parts it reached, or just the heading.
std::string attenuationReport(const FileReport &f) {
    const AttenuationResult &r = f.attenuation;
    std::string out = "  Spectral attenuation\n";
    if (r.graphed) {
        out += format("    graph             451 positions, %g nm from %g nm per position\n",
                      r.graphNmPerPosition, r.graphStartNm);
        out += format("    graph maximum     %.4f dB/km\n", r.graphMax);
        out += format("    graph minimum     %.4f dB/km\n", r.graphMin);
    }
    if (r.levelled) {
        out += "\n    output wavelength  attenuation\n";
        out += "                 (nm)      (dB/km)\n";
        for (const OutputRow &o : r.outputs)
            out += format("    %17d  %11.4f\n", o.wavelengthNm, o.attenuation);
        out += "\n    wavelength  attenuation\n";
        out += "          (nm)      (dB/km)\n";
        for (const SaLevelRow &l : r.levels)
            out += format("    %10.3f  %11.4f\n", l.wavelengthNm, l.level);
    }
    return out;
}

// What the file says about the fibre, one given member per line, each shown through
// printable (a NUL shows as \x00 instead of ending the value).
std::string fibreSection(const FibreInfo &fibre) {
    if (!fibre.present) return "";
    std::string out;
    for (const FibreTextField &field : fibreTextFields()) {
        // The table pairs a label with a pointer to a member of FibreInfo, so a text field added
        // to that table shows up here without a change. Empty values get no line.
        const std::string &value = fibre.*field.member;
        if (!value.empty()) out += format("  %-17s ", field.label) + printable(value) + "\n";
    }
    // A number has no empty state and 0 is a real temperature, so a flag tells whether one was
    // given.
    if (fibre.hasTemperature)
        out += format("  %-17s %g \u00b0C\n", "temperature", fibre.temperatureC);
    if (!fibre.notes.empty()) out += format("  %-17s ", "notes") + printable(fibre.notes) + "\n";
    if (!fibre.category.empty())
        out += format("  %-17s ", "category") + printable(fibre.category) + "\n";
    return out;
}

} // namespace

// An invalid file gets its header and the error and nothing else. A failed one still gets its
// sections, which print what their flags say was reached, and the error comes last. Every command
// other than Dispersion takes the attenuation branch, so a new command needs a branch of its own.
std::string textReport(Command command, const FileReport &f) {
    std::string out = printable(f.path);
    if (!f.description.empty()) out += ": " + printable(f.description);
    out += "\n";
    if (f.status == Status::Invalid) return out + failureLine(f);
    out += fibreSection(f.fibre);
    out += command == Command::Dispersion ? dispersionReport(f) : attenuationReport(f);
    if (f.status == Status::Failed) out += "\n" + failureLine(f);
    return out;
}

} // namespace tool
