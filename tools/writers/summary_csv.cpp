// The batch summary as CSV (quoted as RFC 4180 says, lines ending in LF as --csv): a heading, then
// one row per file in the order given. The level wavelengths may differ from file to file (each
// file's own default); the columns are the union of them, ascending, a cell left empty where a file
// has no level there.
#include "writers/report.h"

#include "analysis/names.h"
#include "writers/text_format.h"

#include <algorithm>
#include <cstdlib>

namespace tool {

namespace {

// The shortest decimal that reads back to the same double.
std::string number(double v) {
    return shortestGeneral(v);
}

// A text cell (a file name, the fibre's identifier, the description, the error) that a
// spreadsheet would take for a formula, made text as the OWASP Application Security
// Verification Standard asks (requirement 1.2.10, "CSV and Formula Injection"): a field whose
// first character is '=', '+', '-', '@', a tab or a NUL is escaped with a single quote; so is
// one that begins with a carriage return, which spreadsheets also read as a formula's start.
// A spreadsheet takes the quote as "this is text"; a program reading the CSV sees it. Numbers
// are written by number() and never changed, so "-0.198" stays a number.
std::string text(const std::string &value) {
    if (value.empty()) return value;
    const char c = value[0];
    const bool formula =
        c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\0';
    return formula ? "'" + value : value;
}

// A field quoted when it holds a comma, a quote or a line break, or begins with the quote
// that text() adds (inside the quotes, as RFC 4180 writes them); quotes doubled.
std::string field(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || text[0] != '\''))
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string row(const std::vector<std::string> &cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i)
        out += (i == 0 ? "" : ",") + field(cells[i]);
    return out + "\n";
}

std::string checkCell(const FileReport &f) {
    if (!f.checked) return "";
    return verdictKey(f.check.verdict);
}

// A level wavelength in a heading: %g's six digits, more where needed to read back as the
// same double, so that no two levels share a heading (1550.0001 and 1550.0002, both 1550
// under %g).
std::string wavelengthLabel(double wl) {
    for (int digits = 6; digits < 17; ++digits) {
        const std::string text = format("%.*g", digits, wl);
        if (std::strtod(text.c_str(), nullptr) == wl) return text;
    }
    return format("%.17g", wl);
}

// Cells, each with the comma before it.
std::string cellsAfter(const std::vector<std::string> &cells) {
    std::string out;
    for (const std::string &c : cells)
        out += "," + field(c);
    return out;
}

std::vector<std::string> dispersionHeading(const std::vector<double> &at) {
    std::vector<std::string> heading = {"file",
                                        "fibre_identifier",
                                        "description",
                                        "model",
                                        "lambda0_nm",
                                        "lambda0_marker_resolution_nm",
                                        "s0_ps_per_nm2_km"};
    for (double wl : at) {
        heading.push_back("dispersion_" + wavelengthLabel(wl) + "nm_ps_per_nm_km");
        heading.push_back("total_dispersion_" + wavelengthLabel(wl) + "nm_ps_per_nm");
    }
    heading.insert(heading.end(), {"rms_residual_ps_per_km", "check", "status", "error"});
    return heading;
}

CsvRow dispersionRow(const FileReport &f) {
    const DispersionResult &r = f.dispersion;
    const bool loaded = f.status != Status::Invalid;
    CsvRow row;
    row.levelCells = 2;
    const std::vector<std::string> head = {text(f.path),
                                           text(f.fibre.identifier),
                                           text(f.description),
                                           loaded ? aproxInfo(r.settings.aprox).key : "",
                                           r.zeroFound ? number(r.zeroNm) : "",
                                           r.spread.available ? number(r.spread.zeroPlusMinusNm)
                                                              : "",
                                           r.zeroFound ? number(r.zeroSlope) : ""};
    row.head = cellsAfter(head).substr(1);
    for (const LevelRow &l : r.levels)
        row.levels.push_back({l.wavelengthNm, cellsAfter({r.levelled ? number(l.dispersion) : "",
                                                          r.levelled ? number(l.total) : ""})});
    row.tail = cellsAfter({r.quality.available ? number(r.quality.rmsResidual) : "", checkCell(f),
                           statusKey(f.status), text(f.error)}) +
               "\n";
    return row;
}

std::vector<std::string> attenuationHeading(const std::vector<double> &at) {
    std::vector<std::string> heading = {"file", "fibre_identifier", "description",
                                        "graph_max_db_per_km", "graph_min_db_per_km"};
    for (double wl : at)
        heading.push_back("attenuation_" + wavelengthLabel(wl) + "nm_db_per_km");
    heading.insert(heading.end(), {"status", "error"});
    return heading;
}

CsvRow attenuationRow(const FileReport &f) {
    const AttenuationResult &r = f.attenuation;
    CsvRow row;
    row.levelCells = 1;
    row.head =
        cellsAfter({text(f.path), text(f.fibre.identifier), text(f.description),
                    r.graphed ? number(r.graphMax) : "", r.graphed ? number(r.graphMin) : ""})
            .substr(1);
    for (const SaLevelRow &l : r.levels)
        row.levels.push_back({l.wavelengthNm, cellsAfter({r.levelled ? number(l.level) : ""})});
    row.tail = cellsAfter({statusKey(f.status), text(f.error)}) + "\n";
    return row;
}

} // namespace

CsvRow summaryCsvRow(Command command, const FileReport &file) {
    return command == Command::Dispersion ? dispersionRow(file) : attenuationRow(file);
}

std::string summaryCsvHeading(Command command, const std::vector<double> &levels) {
    return row(command == Command::Dispersion ? dispersionHeading(levels)
                                              : attenuationHeading(levels));
}

// A file's level cells at each column's wavelength (the first of its levels there), empty
// cells where it has none.
std::string summaryCsvLine(const CsvRow &r, const std::vector<double> &levels) {
    std::string out = r.head;
    for (double wl : levels) {
        const auto level =
            std::find_if(r.levels.begin(), r.levels.end(),
                         [wl](const std::pair<double, std::string> &l) { return l.first == wl; });
        out += level != r.levels.end() ? level->second : std::string(r.levelCells, ',');
    }
    return out + r.tail;
}

std::string summaryCsv(Command command, const std::vector<FileReport> &files) {
    std::vector<CsvRow> rows;
    std::vector<double> levels;
    for (const FileReport &f : files) {
        rows.push_back(summaryCsvRow(command, f));
        for (const auto &l : rows.back().levels)
            if (std::find(levels.begin(), levels.end(), l.first) == levels.end())
                levels.push_back(l.first);
    }
    std::sort(levels.begin(), levels.end());
    std::string out = summaryCsvHeading(command, levels);
    for (const CsvRow &r : rows)
        out += summaryCsvLine(r, levels);
    return out;
}

} // namespace tool

namespace tool {

std::string csvTextField(const std::string &value) {
    return field(text(value));
}

std::string csvNumberField(double value) {
    return number(value);
}

std::string csvWavelengthField(double nm) {
    return wavelengthLabel(nm);
}

} // namespace tool
