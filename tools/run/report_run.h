// The report command: every file analyzed as cd and sa would, plus the runs the report
// shows beside them, written as one HTML page.
#ifndef DAR_TOOLS_REPORT_RUN_H
#define DAR_TOOLS_REPORT_RUN_H

#include "files/output_file.h"
#include "run/run.h"
#include "writers/report_html.h"

#include <ctime>
#include <string>
#include <vector>

namespace tool {

// The run's date: SOURCE_DATE_EPOCH when it is set (so that a report can be made again
// byte for byte), else the clock. False with `error` when the variable is not a whole
// number of seconds.
bool reportTime(std::time_t &when, std::string &error);

// One measurement, given as its text (`name` for messages), analyzed for the report: what
// runReport does for each file, without the file system.
ReportEntry reportEntry(const std::string &name, const std::string &text,
                        const RunOptions &options);

// The page's header for a run at `when`.
ReportHeader reportHeader(const RunOptions &options, std::time_t when);

// Whether the run writes the page: to -o's file, else to the standard output, unless --pdf is
// given alone.
bool reportWritesPage(const RunOptions &options);
// The report's outputs: the page where it is written, then the PDF (--pdf).
std::vector<OutputFile> reportOutputs(const RunOptions &options);

int runReport(const RunOptions &options);

} // namespace tool

#endif
