// The summary of a run over several files: one row per file, the file's name last so that
// long names leave the columns aligned, followed by the reason when the file failed.
#include "writers/report.h"

#include "analysis/names.h"
#include "writers/text_format.h"

namespace tool {

namespace {

std::string cell(bool have, const std::string &text) {
    return have ? text : "-";
}

const char *statusWord(Status s) {
    switch (s) {
    case Status::Ok:
        return "ok";
    case Status::Failed:
        return "failed";
    default:
        return "invalid";
    }
}

std::string fileCell(const FileReport &f) {
    return f.status == Status::Ok ? f.path : f.path + ": " + f.error;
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
    if (command == Command::Attenuation) {
        out += format("%7s %12s %12s  %-7s  %s\n", "outputs", "max (dB/km)", "min (dB/km)",
                      "status", "file");
        for (const FileReport &f : files) {
            const AttenuationResult &r = f.attenuation;
            out += format("%7s %12s %12s  %-7s  %s\n",
                          cell(r.levelled, format("%zu", r.outputs.size())).c_str(),
                          cell(r.graphed, format("%.4f", r.graphMax)).c_str(),
                          cell(r.graphed, format("%.4f", r.graphMin)).c_str(), statusWord(f.status),
                          fileCell(f).c_str());
        }
        return out;
    }
    const bool checked = anyChecked(files);
    out +=
        format("%-11s %-19s %12s %14s  ", "model", "range (nm)", "lambda0 (nm)", "S0 (ps/nm2km)");
    out += (checked ? format("%-5s  ", "check") : "") + format("%-7s  %s\n", "status", "file");
    for (const FileReport &f : files) {
        const DispersionResult &r = f.dispersion;
        const bool loaded = f.status != Status::Invalid;
        out +=
            format("%-11s %-19s %12s %14s  ", cell(loaded, aproxInfo(r.settings.aprox).key).c_str(),
                   cell(loaded, format("%.3f-%.3f", r.rangeLowNm, r.rangeHighNm)).c_str(),
                   cell(r.zeroFound, format("%.3f", r.zeroNm)).c_str(),
                   cell(r.zeroFound, format("%.5f", r.zeroSlope)).c_str());
        if (checked) out += format("%-5s  ", f.checked ? (passes(f.check) ? "pass" : "FAIL") : "-");
        out += format("%-7s  %s\n", statusWord(f.status), fileCell(f).c_str());
    }
    if (checked) out += checkTotal(files);
    return out;
}

} // namespace tool
