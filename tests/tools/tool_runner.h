// Running the analyzer as a program, and the files around it.
#ifndef DAR_TESTS_TOOL_RUNNER_H
#define DAR_TESTS_TOOL_RUNNER_H

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct ToolRun {
    int status = -1; // exit status, -1 when the program did not exit normally
    std::string out, err;
};

// Where the program's standard streams go, when not the defaults (stdin empty, stdout
// and stderr collected).
struct Streams {
    std::string stdinPath;  // read from this file
    std::string stdoutPath; // written to this file (such as /dev/full)
    bool closeStdout = false;
};

// Runs argv[0] with the arguments and collects the output streams.
ToolRun runProgram(const std::vector<std::string> &argv, const Streams &streams = {});
// Runs the analyzer under test.
ToolRun runAnalyzer(const std::vector<std::string> &args, const Streams &streams = {});

// The analyzer started and left running, its stdout a pipe that nobody reads (so that a
// large output blocks it), stderr discarded, in a process group of its own (its id the pid).
struct StartedRun {
    int pid = -1;
    int stdoutPipe = -1;
};
StartedRun startAnalyzer(const std::vector<std::string> &args);
// Waits for it to end; the signal that ended it, or 0 when it exited.
int waitForSignal(const StartedRun &run);

// The build's analyzer, or the program that DAR_ANALYZER_UNDER_TEST names (the Windows
// test stage: dar4410.exe under wine, with DAR_ANALYZER_PLATFORM=windows).
std::string analyzerPath();
// Whether the analyzer under test is the Windows one: a case that cannot apply there (a
// FIFO, a POSIX signal) is skipped with its reason.
bool analyzerOnWindows();
// The stand-in browser for report --pdf (fake_browser.cpp): the build's, or the program that
// DAR_FAKE_BROWSER_UNDER_TEST names (the Windows build's, for dar4410.exe).
std::string fakeBrowserPath();
std::string examplePath(const std::string &name);
std::string readText(const std::string &path);
// How many times `part` stands in `text` (overlapping ones counted).
size_t occurrences(const std::string &text, const std::string &part);
// A cd batch's text summary without the statistics by cable that follow its rows.
std::string summaryTable(const std::string &out);
void writeText(const std::string &path, const std::string &text);
nlohmann::json readJson(const std::string &path);
// The rows of a CSV file as Python's csv module reads them: an array of arrays of cells.
nlohmann::json readCsv(const std::string &path);
// The schema validator over `documents`, `schema` a file of schemas/ (report.schema.json).
ToolRun validateAgainst(const std::string &schema, const std::vector<std::string> &documents);

// A fresh directory, removed with its contents at the end of the scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Names of the entries, sorted.
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};

#endif
