// The summary of a run over several files: one row per file, the fibre's identifier first
// when a file gives one (shortened in the middle to its column), the file's name last so
// that long names leave the columns aligned, followed by the reason when the file failed.
#include "writers/report.h"

#include "analysis/names.h"
#include "writers/printable.h"
#include "writers/text_format.h"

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

// Characters of shown text (printable's output): bytes that do not continue one.
size_t characters(const std::string &text) {
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// The identifier as shown, shortened in the middle to the column's width without cutting a
// character or an escape; "-" when there is none.
std::string fibreCell(const FileReport &f) {
    if (f.fibre.identifier.empty()) return "-";
    const std::vector<std::string> shown = printableCharacters(f.fibre.identifier);
    size_t width = 0;
    for (const std::string &c : shown)
        width += characters(c);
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
    while (head < shown.size() && used + characters(shown[head]) <= headRoom)
        used += characters(shown[head++]);
    size_t tail = shown.size();
    while (tail > head && used + characters(shown[tail - 1]) <= room)
        used += characters(shown[--tail]);
    for (size_t i = 0; i < head; ++i)
        out += shown[i];
    out += "...";
    for (size_t i = tail; i < shown.size(); ++i)
        out += shown[i];
    return out;
}

// The width of the fibre column, 0 when no file names its fibre.
size_t fibreWidth(const std::vector<FileReport> &files) {
    size_t width = 0;
    for (const FileReport &f : files)
        if (!f.fibre.identifier.empty()) width = std::max(width, characters(fibreCell(f)));
    return width == 0 ? 0 : std::max(width, std::string("fibre").size());
}

// The cell padded to `width` characters and two spaces; nothing without the column.
std::string fibreColumn(const std::string &cell, size_t width) {
    if (width == 0) return "";
    return cell + std::string(width - std::min(width, characters(cell)), ' ') + "  ";
}

bool anyChecked(const std::vector<FileReport> &files) {
    for (const FileReport &f : files)
        if (f.checked) return true;
    return false;
}

// "check against ITU-T G.652.D: 1 of 3 files pass"; a file not analysed does not pass.
std::string checkTotal(const std::vector<FileReport> &files) {
    std::string title;
    size_t passed = 0;
    for (const FileReport &f : files) {
        if (!f.checked) continue;
        title = f.check.title;
        passed += passes(f.check) ? 1 : 0;
    }
    return format("check against %s: %zu of %zu files pass\n", title.c_str(), passed, files.size());
}

} // namespace

std::string textSummary(Command command, const std::vector<FileReport> &files) {
    std::string out;
    const size_t fibre = fibreWidth(files);
    if (command == Command::Attenuation) {
        out += fibreColumn("fibre", fibre) + format("%7s %12s %12s  %-7s  %s\n", "outputs",
                                                    "max (dB/km)", "min (dB/km)", "status", "file");
        for (const FileReport &f : files) {
            const AttenuationResult &r = f.attenuation;
            out += fibreColumn(fibreCell(f), fibre);
            out += format("%7s %12s %12s  %-7s  %s\n",
                          cell(r.levelled, format("%zu", r.outputs.size())).c_str(),
                          cell(r.graphed, format("%.4f", r.graphMax)).c_str(),
                          cell(r.graphed, format("%.4f", r.graphMin)).c_str(), statusKey(f.status),
                          fileCell(f).c_str());
        }
        return out;
    }
    const bool checked = anyChecked(files);
    out += fibreColumn("fibre", fibre) + format("%-11s %-19s %12s %14s  ", "model", "range (nm)",
                                                "lambda0 (nm)", "S0 (ps/nm2km)");
    out += (checked ? format("%-5s  ", "check") : "") + format("%-7s  %s\n", "status", "file");
    for (const FileReport &f : files) {
        const DispersionResult &r = f.dispersion;
        const bool loaded = f.status != Status::Invalid;
        out += fibreColumn(fibreCell(f), fibre);
        out +=
            format("%-11s %-19s %12s %14s  ", cell(loaded, aproxInfo(r.settings.aprox).key).c_str(),
                   cell(loaded, format("%.3f-%.3f", r.rangeLowNm, r.rangeHighNm)).c_str(),
                   cell(r.zeroFound, format("%.3f", r.zeroNm)).c_str(),
                   cell(r.zeroFound, format("%.5f", r.zeroSlope)).c_str());
        if (checked) out += format("%-5s  ", f.checked ? (passes(f.check) ? "pass" : "FAIL") : "-");
        out += format("%-7s  %s\n", statusKey(f.status), fileCell(f).c_str());
    }
    if (checked) out += checkTotal(files);
    return out;
}

} // namespace tool
