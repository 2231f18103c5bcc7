// The batch summary as CSV (quoted as RFC 4180 says, lines ending in LF as --csv): a heading, then
// one row per file in the order given. The level wavelengths may differ from file to file (each
// file's own default); the columns are the union of them, ascending, a cell left empty where a file
// has no level there.
#include "writers/report.h"

#include "model/names.h"
#include "text/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace tool {

namespace {

// The shortest decimal that reads back to the same double.
std::string number(double v) {
    return shortestGeneral(v);
}

// A number as the file gives it, in fixed notation (50, 25.5, -3.25): the fewest decimals
// that read back to the same double, for the fibre's length and temperature, which a file
// writes so; shortestGeneral's exponent form (5e+01) where fixed notation would not do.
std::string plain(double v) {
    if (std::fabs(v) < 1e15)
        for (int decimals = 0; decimals <= 17; ++decimals) {
            const std::string t = format("%.*f", decimals, v);
            if (std::strtod(t.c_str(), nullptr) == v) return t;
        }
    return number(v);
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

// The file's verdict: its check's, or with several checks the overall one.
std::string checkCell(const FileReport &f) {
    if (!f.checked) return "";
    return verdictKey(f.verdict);
}

// A wavelength in a limit's column name: as %g writes it, at most six digits.
std::string nm(double wl) {
    return format("%g", wl) + "nm";
}

// A limit's columns: the category (its key, "limits" for --limits' file), the quantity and
// where it applies, then what the column holds: "g652d_lambda0_value", "..._plus_minus",
// "..._margin", "..._verdict", "..._qualifiers"; "limits_dispersion_1550nm_verdict",
// "limits_band_1460-1625nm_margin". A limit named as one before gets "_2", "_3", ... after
// its quantity.
const char *const kLimitCells[] = {"value", "plus_minus", "margin", "verdict", "qualifiers"};

std::vector<std::string> limitColumns(const std::vector<Category> &categories) {
    std::vector<std::string> bases, out;
    for (const Category &c : categories)
        for (const Limit &l : c.limits) {
            const std::string band = format("%g-%g", l.fromNm, l.toNm) + "nm";
            const std::string what =
                l.kind == LimitKind::Lambda0            ? "lambda0"
                : l.kind == LimitKind::S0               ? "s0"
                : l.kind == LimitKind::Dispersion       ? "dispersion_" + nm(l.wavelengthNm)
                : l.kind == LimitKind::Slope            ? "slope_" + nm(l.wavelengthNm)
                : l.kind == LimitKind::TotalDispersion  ? "total_dispersion_" + nm(l.wavelengthNm)
                : l.kind == LimitKind::Band             ? "band_" + band
                : l.kind == LimitKind::MinAbsDispersion ? "min_abs_dispersion_" + band
                : l.kind == LimitKind::MaxAbsDispersion ? "max_abs_dispersion_" + band
                                                        : "dispersion_spread_" + band;
            const std::string base = (c.file.empty() ? c.key : "limits") + "_" + what;
            std::string name = base;
            for (int n = 2; std::find(bases.begin(), bases.end(), name) != bases.end(); ++n)
                name = base + "_" + std::to_string(n);
            bases.push_back(name);
            for (const char *cell : kLimitCells)
                out.push_back(name + "_" + cell);
        }
    return out;
}

// A limit's cells: its value, +-, margin, verdict and qualifiers.
void appendLimitCells(std::vector<std::string> &out, const LimitResult *l) {
    if (l == nullptr) {
        out.insert(out.end(), std::size(kLimitCells), "");
        return;
    }
    const bool shown = l->available && l->verdict != Verdict::NotEvaluated;
    std::string qualifiers;
    for (const std::string &k : qualifierKeys(l->qualifiers))
        qualifiers += (qualifiers.empty() ? "" : " ") + k;
    out.insert(out.end(), {l->available ? number(l->value) : "",
                           shown && l->plusMinusKnown ? number(l->plusMinus) : "",
                           shown ? number(l->margin) : "", verdictKey(l->verdict), qualifiers});
}

// The cells of each limit of `categories`: the file's check against that category's, empty
// where the file was not held against it.
std::vector<std::string> limitCells(const FileReport &f, const std::vector<Category> &categories) {
    std::vector<std::string> out;
    for (const Category &c : categories) {
        const CheckResult *check = nullptr;
        for (const CheckResult &r : f.checks)
            if (r.verdict != Verdict::NotChecked && r.standard == c.key && r.limitsFile == c.file)
                check = &r;
        for (size_t i = 0; i < c.limits.size(); ++i)
            appendLimitCells(out, check != nullptr && i < check->limits.size() ? &check->limits[i]
                                                                               : nullptr);
    }
    return out;
}

// The file's rule and qualifiers, when it was checked.
std::string ruleCell(const FileReport &f) {
    if (!f.checked || f.checks.empty()) return "";
    return decisionRuleKey(f.checks.front().rules.rule);
}

std::string qualifiersCell(const FileReport &f) {
    if (!f.checked) return "";
    std::string out;
    for (const std::string &k : qualifierKeys(f.qualifiers))
        out += (out.empty() ? "" : " ") + k;
    return out;
}

// The warnings in one cell, each after the one before and "; ".
std::string joined(const std::vector<std::string> &items) {
    std::string out;
    for (const std::string &w : items)
        out += (out.empty() ? "" : "; ") + w;
    return out;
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

std::vector<std::string> dispersionHeading(const std::vector<double> &at,
                                           const std::vector<Category> &categories) {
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
    // Added after the columns that were there first, so that a sheet reading those by
    // position still finds them.
    heading.insert(heading.end(), {"length_km", "date", "temperature_c", "cable", "category"});
    for (const std::string &c : limitColumns(categories))
        heading.push_back(c);
    heading.insert(heading.end(), {"overall_verdict", "warnings"});
    heading.insert(heading.end(), {"decision_rule", "overall_qualifiers"});
    return heading;
}

CsvRow dispersionRow(const FileReport &f, const std::vector<Category> &categories) {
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
    std::vector<std::string> tail = {r.quality.available ? number(r.quality.rmsResidual) : "",
                                     checkCell(f), statusKey(f.status), text(f.error)};
    const FibreInfo &fi = f.fibre;
    tail.insert(tail.end(), {loaded ? plain(r.lengthKm) : "", text(fi.date),
                             fi.hasTemperature ? plain(fi.temperatureC) : "", text(fi.cable),
                             text(fi.category)});
    for (const std::string &c : limitCells(f, categories))
        tail.push_back(c);
    tail.insert(tail.end(),
                {checkCell(f), text(joined(r.warnings)), ruleCell(f), qualifiersCell(f)});
    row.tail = cellsAfter(tail) + "\n";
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

CsvRow summaryCsvRow(Command command, const FileReport &file,
                     const std::vector<Category> &categories) {
    return command == Command::Dispersion ? dispersionRow(file, categories) : attenuationRow(file);
}

std::string jobCsvHeading(const Job &job) {
    std::string out;
    if (!job.present) return out;
    for (const JobField &f : jobFields())
        out += std::string(",job_") + f.csvKey;
    return out;
}

std::string jobCsvCells(const Job &job) {
    std::string out;
    if (!job.present) return out;
    for (const JobField &f : jobFields())
        out += "," + field(text(job.*f.member));
    return out;
}

std::string summaryCsvHeading(Command command, const std::vector<double> &levels,
                              const std::vector<Category> &categories, const Job &job) {
    std::string heading = row(command == Command::Dispersion ? dispersionHeading(levels, categories)
                                                             : attenuationHeading(levels));
    heading.pop_back(); // the line end, after the job's columns
    return heading + jobCsvHeading(job) + "\n";
}

// A file's level cells at each column's wavelength (the first of its levels there), empty
// cells where it has none.
std::string summaryCsvLine(const CsvRow &r, const std::vector<double> &levels, const Job &job) {
    std::string out = r.head;
    for (double wl : levels) {
        const auto level =
            std::find_if(r.levels.begin(), r.levels.end(),
                         [wl](const std::pair<double, std::string> &l) { return l.first == wl; });
        out += level != r.levels.end() ? level->second : std::string(r.levelCells, ',');
    }
    if (!job.present) return out + r.tail;
    // The tail ends with the line end; the job's cells go before it.
    return out + r.tail.substr(0, r.tail.size() - 1) + jobCsvCells(job) + "\n";
}

std::string summaryCsv(Command command, const std::vector<FileReport> &files,
                       const std::vector<Category> &categories, const Job &job) {
    std::vector<CsvRow> rows;
    std::vector<double> levels;
    for (const FileReport &f : files) {
        rows.push_back(summaryCsvRow(command, f, categories));
        for (const auto &l : rows.back().levels)
            if (std::find(levels.begin(), levels.end(), l.first) == levels.end())
                levels.push_back(l.first);
    }
    std::sort(levels.begin(), levels.end());
    std::string out = summaryCsvHeading(command, levels, categories, job);
    for (const CsvRow &r : rows)
        out += summaryCsvLine(r, levels, job);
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

std::string csvPlainField(double value) {
    return plain(value);
}

std::string csvWavelengthField(double nm) {
    return wavelengthLabel(nm);
}

} // namespace tool
