// The summary of a run over several files: one row per file, the fibre's identifier first
// when a file gives one (shortened in the middle to its column), the file's name last so
// that long names leave the columns aligned, followed by the reason when the file failed.
#include "writers/report.h"

#include "model/names.h"
#include "text/printable.h"
#include "text/text_format.h"

#include <algorithm>

namespace tool {

namespace {

std::string cell(bool have, const std::string &text) {
    return have ? text : "-";
}

std::string fileCell(const FileReport &f) {
    return printable(f.status == Status::Ok ? f.path : f.path + ": " + f.error);
}

// The fibre column: as wide as the longest identifier, up to this many characters.
constexpr size_t kMaxFibreWidth = 16;

// The identifier as shown, shortened in the middle to the column's width without cutting a
// character or an escape; "-" when there is none.
std::string fibreCell(const FileReport &f) {
    if (f.fibre.identifier.empty()) return "-";
    const std::vector<std::string> shown = printableCharacters(f.fibre.identifier);
    size_t width = 0;
    for (const std::string &c : shown)
        width += columns(c);
    std::string out;
    if (width <= kMaxFibreWidth) {
        for (const std::string &c : shown)
            out += c;
        return out;
    }
    // The head takes the first half of the room, the tail what is left; an escape that
    // does not fit is left out whole.
    const size_t room = kMaxFibreWidth - 3, headRoom = room / 2;
    size_t head = 0, used = 0;
    while (head < shown.size() && used + columns(shown[head]) <= headRoom)
        used += columns(shown[head++]);
    size_t tail = shown.size();
    while (tail > head && used + columns(shown[tail - 1]) <= room)
        used += columns(shown[--tail]);
    for (size_t i = 0; i < head; ++i)
        out += shown[i];
    out += "...";
    for (size_t i = tail; i < shown.size(); ++i)
        out += shown[i];
    return out;
}

// The cell padded to `width` characters and two spaces; nothing without the column.
std::string fibreColumn(const std::string &cell, size_t width) {
    if (width == 0) return "";
    return cell + std::string(width - std::min(width, columns(cell)), ' ') + "  ";
}

} // namespace

namespace {

// The dispersion summary's columns after the fibre: model, fitting range, lambda0 and S0,
// the heading's and every row's, a space between each (S0's is a character wider than its
// title, so that the two titles do not touch).
constexpr const char *kDispersionColumns = "%-11s %-19s %12s %17s  ";

} // namespace

SummaryRow textSummaryRow(Command command, const FileReport &f) {
    SummaryRow row;
    row.fibre = fibreCell(f);
    row.fibreWidth = f.fibre.identifier.empty() ? 0 : columns(row.fibre);
    row.checked = f.checked;
    row.checkList = f.checkList;
    row.passes = f.passes();
    row.notEvaluated = !f.checked || f.verdict == Verdict::NotEvaluated;
    row.notChecked = f.checked && f.verdict == Verdict::NotChecked;
    row.undecided =
        f.checked && (f.verdict == Verdict::Undecided || f.verdict == Verdict::ModelDependent);
    if (f.checked && !f.checkList) row.checkTitle = f.check().title;
    if (command == Command::Attenuation) {
        const AttenuationResult &r = f.attenuation;
        row.before = format("%7s %12s %12s  %-7s  %s\n",
                            cell(r.levelled, format("%zu", r.outputs.size())).c_str(),
                            cell(r.graphed, format("%.4f", r.graphMax)).c_str(),
                            cell(r.graphed, format("%.4f", r.graphMin)).c_str(),
                            statusKey(f.status), fileCell(f).c_str());
        return row;
    }
    const DispersionResult &r = f.dispersion;
    const bool loaded = f.status != Status::Invalid;
    // A fit with fewer wavelengths than coefficients has a zero that rounding decided.
    if (r.zeroFound && !fitDetermined(r)) {
        row.before = format(kDispersionColumns, aproxInfo(r.settings.aprox).key,
                            format("%.3f-%.3f", r.rangeLowNm, r.rangeHighNm).c_str(),
                            "undetermined", "undetermined");
    } else {
        row.before =
            format(kDispersionColumns, cell(loaded, aproxInfo(r.settings.aprox).key).c_str(),
                   cell(loaded, format("%.3f-%.3f", r.rangeLowNm, r.rangeHighNm)).c_str(),
                   cell(r.zeroFound, format("%.3f", r.zeroNm)).c_str(),
                   cell(r.zeroFound, format("%.5f", r.zeroSlope)).c_str());
    }
    row.check = !f.checked ? "-" : verdictText(f.verdict, f.qualifiers);
    row.after = format("%-7s  %s\n", statusKey(f.status), fileCell(f).c_str());
    // Several checks: the column holds the overall verdict, each check on a line under it.
    if (f.checked && f.checkList) {
        std::string line;
        for (const CheckResult &c : f.checks)
            line += (line.empty() ? "" : "; ") +
                    (c.verdict == Verdict::NotChecked
                         ? "not checked: " + printable(c.notChecked)
                         : printable(c.title) + " " + verdictText(c.verdict, c.qualifiers));
        row.after += "    checks: " + line + "\n";
    }
    return row;
}

void SummaryLayout::add(const SummaryRow &row) {
    if (row.fibreWidth > 0) fibreWidth = std::max({fibreWidth, row.fibreWidth, size_t{5}});
    if (row.checked) {
        checked = true;
        checkTitle = row.checkTitle;
    }
    checkWidth = std::max(checkWidth, columns(row.check));
    if (row.checkList) checkList = true;
    // A file against which no limits were held is counted apart, as one without a verdict.
    if (row.notChecked) {
        ++notChecked;
        return;
    }
    // A file not read, or whose check has no verdict, is counted apart from those judged.
    if (row.notEvaluated) {
        ++notEvaluated;
        return;
    }
    // So is one whose verdict is undecided or model-dependent: neither pass nor fail.
    if (row.undecided) {
        ++undecided;
        return;
    }
    ++files;
    passed += row.passes ? 1 : 0;
}

namespace {

// The check column: as wide as the widest verdict a row shows, at least "check".
size_t checkWidth(const SummaryLayout &layout) {
    return std::max<size_t>(layout.checkWidth, 5);
}

} // namespace

std::string textSummaryHeading(Command command, const SummaryLayout &layout) {
    if (command == Command::Attenuation)
        return fibreColumn("fibre", layout.fibreWidth) + format("%7s %12s %12s  %-7s  %s\n",
                                                                "outputs", "max (dB/km)",
                                                                "min (dB/km)", "status", "file");
    std::string out =
        fibreColumn("fibre", layout.fibreWidth) +
        // The S0 title's superscript two is two bytes and one column, and printf pads by bytes:
        // the title comes with its column's one space of padding, 18 bytes in 17 columns.
        format(kDispersionColumns, "model", "range (nm)", "lambda0 (nm)",
               " S0 (ps/(nm\xC2\xB2 km))");
    return out +
           (layout.checked ? format("%-*s  ", static_cast<int>(checkWidth(layout)), "check") : "") +
           format("%-7s  %s\n", "status", "file");
}

std::string textSummaryLine(const SummaryRow &row, const SummaryLayout &layout) {
    return fibreColumn(row.fibre, layout.fibreWidth) + row.before +
           (layout.checked
                ? format("%-*s  ", static_cast<int>(checkWidth(layout)), row.check.c_str())
                : "") +
           row.after;
}

// "check against ITU-T G.652.D: 1 of 3 files pass"; the files without a verdict (not read, a
// failed analysis, a fit that does not determine the result) counted apart, not as failing.
std::string textSummaryEnd(const SummaryLayout &layout) {
    if (!layout.checked) return "";
    const std::string head = layout.checkList ? std::string("overall verdict")
                                              : "check against " + printable(layout.checkTitle);
    return format("%s: %zu of %zu files pass", head.c_str(), layout.passed, layout.files) +
           (layout.notEvaluated == 0 ? std::string()
                                     : format("; %zu not evaluated", layout.notEvaluated)) +
           (layout.undecided == 0
                ? std::string()
                : format("; %zu undecided or model-dependent", layout.undecided)) +
           (layout.notChecked == 0 ? std::string()
                                   : format("; %zu not checked", layout.notChecked)) +
           "\n";
}

std::string textSummary(Command command, const std::vector<FileReport> &files) {
    std::vector<SummaryRow> rows;
    SummaryLayout layout;
    for (const FileReport &f : files) {
        rows.push_back(textSummaryRow(command, f));
        layout.add(rows.back());
    }
    std::string out = textSummaryHeading(command, layout);
    for (const SummaryRow &row : rows)
        out += textSummaryLine(row, layout);
    return out + textSummaryEnd(layout);
}

} // namespace tool
