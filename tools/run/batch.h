// A run over many files that streams: each file's part of every output is formatted as the
// file is analysed and written at once, or, where an output needs every file before its
// first byte (the summary's column widths, the summary CSV's level columns, the report's
// counts), kept in a scratch file and put together at the end; memory does not grow with
// the number of files. With --jobs N the files are analysed in N worker processes (the
// analysis library and the data library keep their state per process), each sending back
// its files' parts, which are taken in input order: the outputs are the same bytes as in
// one process.
#ifndef DAR_TOOLS_BATCH_H
#define DAR_TOOLS_BATCH_H

#include "analysis/statistics.h"
#include "files/pdf_print.h"
#include "run/file_list.h"
#include "run/run.h"
#include "writers/report.h"
#include "writers/report_html.h"

#include <string>
#include <vector>

namespace tool {

// The first argument of a worker process, before the command line of the run it works for.
constexpr const char *kWorkerArgument = "--dar4410-batch-worker";

enum class BatchKind { Analysis, Report };

// One file's part of every output of the run, already formatted.
struct FileParts {
    int exit = 0;
    std::string messages; // for the standard error, whole lines
    // cd and sa: the JSON document's object, or the summary's row; the summary CSV's row.
    std::string json;
    SummaryRow summary;
    CsvRow csv;
    // report: the file's counts, its summary row and its section (empty: none).
    Status status = Status::Ok;
    bool checked = false;
    Verdict verdict = Verdict::NotChecked;
    std::string row, section;
    // cd and report: what the file gives the batch's statistics by cable.
    StatisticsSample statistics;
};

// The parts of file `index` (of `count`, for the report's "3 of 10"): the same function in
// the run's own process and in a worker (run.cpp for cd and sa, report_run.cpp).
FileParts analysisParts(const RunOptions &options, size_t index, const std::string &path);
FileParts reportParts(const RunOptions &options, const ReportHeader &header, size_t index,
                      size_t count, const std::string &path);
// The same from the file's report or entry, however its text was read: `text` the file's
// bytes for the archive (empty, or null, for a file that could not be read).
FileParts analysisParts(const RunOptions &options, size_t index, const FileReport &file,
                        const std::string &text);
FileParts reportParts(const RunOptions &options, const ReportHeader &header, size_t index,
                      size_t count, const ReportEntry &entry, const std::string *text);

// The command line (without the program's name) that workers are started with: the run's own.
void setWorkerCommandLine(const std::vector<std::string> &arguments);

// A worker's life: the run's limits, as the run read them, then requests on the standard
// input, each file's parts on the standard output, until the input ends. The worker reads
// no limits file itself.
int runBatchWorker(BatchKind kind, RunOptions options);

// cd or sa over several `files` (the standard input named at most once; the outputs are
// checked here): the summary or the JSON document, and the summary CSV when asked for.
int runAnalysisBatch(const RunOptions &options, FileList &files);
// The report over its `files` (its outputs checked), printed to PDF by `browser` with --pdf.
int runReportBatch(const RunOptions &options, FileList &files, const ReportHeader &header,
                   const PdfBrowser &browser);

} // namespace tool

#endif
