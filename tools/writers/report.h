// The reports of a run: a readable table, one JSON document, the graph as CSV. Each
// returns the whole text; the caller writes it to stdout or to a file.
#ifndef DAR_TOOLS_REPORT_H
#define DAR_TOOLS_REPORT_H

#include "model/file_report.h"
#include "model/job.h"
#include "model/limits.h"
#include "model/status.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tool {

// One file, every section it reached.
std::string textReport(Command command, const FileReport &file);
// One row per file.
std::string textSummary(Command command, const std::vector<FileReport> &files);
// `job`, when present, in the document's `job`.
std::string jsonReport(Command command, const std::vector<FileReport> &files,
                       const Job &job = Job{});
// position, axis value, graph value: the dispersion graph over its axis, or the
// attenuation graph over its 451 positions.
std::string csvGraph(Command command, const FileReport &file);
// One row per file: its identification, the main results, the fit quality, the check and
// the error, for a spreadsheet (summary_csv.cpp); then the fibre's record, a verdict
// column for each limit of `categories` (the categories the run can hold a file against),
// the overall verdict and the warnings.
std::string summaryCsv(Command command, const std::vector<FileReport> &files,
                       const std::vector<Category> &categories = {}, const Job &job = Job{});

// The same outputs a file at a time, for a batch that writes each file's part as it is made
// (the whole-run functions above are made of these).
//
// The text summary: each file's row without the two things that depend on every file, the
// fibre column's width and whether the check column shows.
struct SummaryRow {
    std::string fibre;     // the fibre cell, "-" when the file names no fibre
    size_t fibreWidth = 0; // its characters; 0 when the file names no fibre
    std::string before;    // the columns between the fibre and the check
    std::string check;     // the check column's verdict, "-" when not checked
    std::string after;     // the status and the file, with the line end
    bool checked = false, passes = false;
    bool notEvaluated = false; // not checked (not read), or checked without a verdict
    bool notChecked = false;   // --check auto held no limits against the file
    bool undecided = false;    // checked, and the verdict undecided or model-dependent
    bool checkList = false;    // the check column is the overall verdict of several checks
    std::string checkTitle;
};
// What the rows seen so far call for.
struct SummaryLayout {
    size_t fibreWidth = 0; // 0: no fibre column
    bool checked = false;
    std::string checkTitle;
    // Files with a verdict, those of them that pass, and files without one.
    size_t passed = 0, files = 0, notEvaluated = 0;
    size_t undecided = 0;  // files whose verdict is undecided or model-dependent
    size_t notChecked = 0; // files against which --check auto held no limits
    bool checkList = false;
    size_t checkWidth = 0; // the widest check cell, in characters
    void add(const SummaryRow &row);
};
SummaryRow textSummaryRow(Command command, const FileReport &file);
std::string textSummaryHeading(Command command, const SummaryLayout &layout);
std::string textSummaryLine(const SummaryRow &row, const SummaryLayout &layout);
// The check's total after the rows; empty when no file was checked.
std::string textSummaryEnd(const SummaryLayout &layout);

// The JSON document: its opening, each file's object (with the separator that goes before
// it when it is not the first), its end.
std::string jsonReportStart(Command command, const Job &job = Job{});
std::string jsonReportFile(Command command, const FileReport &file, bool first);
std::string jsonReportEnd();

// The summary CSV: each file's row as its cells before the level columns, the cells of each
// level (a wavelength and its cells, each with the comma before it) and the cells after; the
// level columns are the union of every file's level wavelengths.
struct CsvRow {
    std::string head; // the first cells, no comma before
    std::vector<std::pair<double, std::string>> levels;
    std::string tail;  // the last cells, each with the comma before, and the line end
    size_t levelCells; // cells in one level's part: 2 for dispersion, 1 for attenuation
};
CsvRow summaryCsvRow(Command command, const FileReport &file,
                     const std::vector<Category> &categories = {});
// The heading over the union of level wavelengths, ascending.
// With a job, its fields end every row, after the columns the rows have without one.
std::string summaryCsvHeading(Command command, const std::vector<double> &levels,
                              const std::vector<Category> &categories = {},
                              const Job &job = Job{});
std::string summaryCsvLine(const CsvRow &row, const std::vector<double> &levels,
                           const Job &job = Job{});
// The job's cells, each with the comma before it; its heading's ("job_customer", ...).
std::string jobCsvCells(const Job &job);
std::string jobCsvHeading(const Job &job);

} // namespace tool

#endif
