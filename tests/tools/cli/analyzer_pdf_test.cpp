// report --pdf without Chromium: the browser is found as the environment names it, or its
// absence said; it is started with its argument vector on a private copy of the page, which
// differs from the HTML by the sheet's @page rule alone; its failures, a time limit and an
// interruption leave every target as it was and nothing behind. The browser is
// fake_browser.cpp, which does what its environment asks; the stage with Chromium is
// writers/report_browser_test.py.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Sets (or, with nullopt, unsets) environment variables for a scope, then puts them back.
class Environment {
  public:
    Environment(std::initializer_list<std::pair<std::string, std::optional<std::string>>> values) {
        for (const auto &v : values)
            set(v.first, v.second);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            apply(it->first, it->second);
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    void set(const std::string &name, const std::optional<std::string> &value) {
        const char *old = std::getenv(name.c_str());
        saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        apply(name, value);
    }

  private:
    static void apply(const std::string &name, const std::optional<std::string> &value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

const std::string kSmf = examplePath("smf-25km.json");
const std::string kFakePdf = "%PDF-1.4\n% fake browser\n";

// The lines of the fake browser's record that begin with `key`, without it.
std::vector<std::string> recorded(const std::string &record, const std::string &key) {
    std::vector<std::string> out;
    std::istringstream lines(readText(record));
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, key.size(), key) == 0) out.push_back(line.substr(key.size()));
    return out;
}

bool startsWith(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

// Whether process `pid` is gone (or a zombie that only its reaping keeps), within 5 s.
bool processEnds(long pid) {
    for (int i = 0; i < 500; ++i) {
        const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
        const size_t paren = stat.rfind(')');
        if (stat.empty() || (paren != std::string::npos && stat.compare(paren, 3, ") Z") == 0))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A run's directories: `dir` for its files, `tmp` as TMPDIR, which the print's private
// directory goes into (the TempDir is made before TMPDIR points into it), and the fake
// browser as DAR4410_CHROMIUM, recording what it was given.
struct PdfRun {
    TempDir dir;
    std::string tmp = dir.file("tmp");
    std::string record = dir.file("record.txt");
    Environment environment{{"TMPDIR", tmp},
                            {"DAR4410_CHROMIUM", fakeBrowserPath()},
                            {"DAR4410_PDF_SECONDS", std::nullopt},
                            {"DAR_FAKE_BROWSER_RECORD", record}};
    PdfRun() { mkdir(tmp.c_str(), 0755); }
    // Entries of `dir` but the fake browser's record and copy and the TMPDIR.
    std::vector<std::string> outputs() const {
        std::vector<std::string> out;
        for (const std::string &e : dir.entries())
            if (e != "tmp" && e != "record.txt" && e != "copy.html" && e != "programs")
                out.push_back(e);
        return out;
    }
    // What is left in TMPDIR (dar4410.exe makes its private folder in the Windows user's
    // folder for temporary files, and wine keeps its own files in TMPDIR: nothing to see).
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        if (analyzerOnWindows()) return names;
        for (const auto &entry : std::filesystem::directory_iterator(tmp))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Whether the browser was started and its private folder (its PDF's) is gone; for
    // dar4410.exe a folder of wine's drive C:, found where DAR_WINE_DRIVE_C says (not checked
    // without it).
    bool printedAndCleared() const {
        const std::vector<std::string> args = recorded(record, "arg:");
        const auto pdf = std::find_if(args.begin(), args.end(), [](const std::string &a) {
            return startsWith(a, "--print-to-pdf=");
        });
        if (pdf == args.end()) return false;
        std::string folder = pdf->substr(15, pdf->find_last_of("/\\") - 15);
        if (analyzerOnWindows()) {
            const char *drive = std::getenv("DAR_WINE_DRIVE_C");
            if (drive == nullptr || !startsWith(folder, "C:")) return drive == nullptr;
            folder = drive + folder.substr(2);
            std::replace(folder.begin(), folder.end(), '\\', '/');
        }
        struct stat st;
        return stat(folder.c_str(), &st) != 0 && errno == ENOENT;
    }
    // The first recorded argument, the program that was started ("" when none was).
    std::string started() const {
        const std::vector<std::string> args = recorded(record, "arg:");
        return args.empty() ? "" : args[0];
    }
};

// The browser is DAR4410_CHROMIUM's program, else chromium or chromium-browser on PATH's
// absolute folders; where none is found, the message names the package and the variable,
// and nothing is written.
TEST(Pdf, BrowserIsFoundWhereTheEnvironmentSaysOrItsAbsenceSaid) {
    if (analyzerOnWindows()) GTEST_SKIP() << "PATH and POSIX permissions (OnWindows below)";
    PdfRun run;
    const std::string programs = run.dir.file("programs");
    const std::string bin = programs + "/bin", other = programs + "/other";
    const std::string notAProgram = programs + "/not-a-program";
    for (const std::string &folder : {programs, bin, other})
        mkdir(folder.c_str(), 0755);
    symlink(fakeBrowserPath().c_str(), (bin + "/chromium").c_str());
    symlink(fakeBrowserPath().c_str(), (other + "/chromium-browser").c_str());
    writeText(notAProgram, "#!/bin/sh\n");
    chmod(notAProgram.c_str(), 0644);
    const std::string notFound = "dar4410: --pdf prints through Chromium, which was not found: ";
    const std::string install =
        notFound + "install Debian's package chromium, or name the program in DAR4410_CHROMIUM\n";
    const std::string cannot = notFound + "DAR4410_CHROMIUM names \"";
    const struct {
        const char *what;
        std::optional<std::string> named, path;
        std::string program; // the program started, or empty
        std::string message; // stderr when none is
    } cases[] = {
        {"chromium on PATH", std::nullopt, "/nowhere:" + bin + ":" + other, bin + "/chromium", ""},
        {"chromium-browser on PATH", std::nullopt, other, other + "/chromium-browser", ""},
        {"a name looked for on PATH", std::string("chromium-browser"), bin + "/:" + other,
         other + "/chromium-browser", ""},
        {"a path", fakeBrowserPath(), std::nullopt, fakeBrowserPath(), ""},
        {"neither on PATH", std::nullopt, run.tmp + ":/nowhere", "", install},
        {"no PATH", std::nullopt, std::nullopt, "", install},
        {"relative folders of PATH", std::nullopt, "bin:.::other", "", install},
        {"a path that names nothing", programs + "/nowhere/chromium", bin, "",
         cannot + programs +
             "/nowhere/chromium\", which cannot be run (No such file or "
             "directory)\n"},
        {"a folder", bin, bin, "", cannot + bin + "\", which cannot be run (not a regular file)\n"},
        {"a file that cannot be run", notAProgram, bin, "",
         cannot + notAProgram + "\", which cannot be run (Permission denied)\n"},
        {"a name not on PATH", std::string("chromium"), other, "",
         cannot + "chromium\", which cannot be run (no executable file of that name in the "
                  "absolute folders of PATH)\n"},
        {"empty", std::string(""), bin, "",
         notFound + "DAR4410_CHROMIUM is empty; name the program in it, or unset it to look for "
                    "Debian's chromium on PATH\n"},
    };
    // PATH's relative folders would be the current folder's: the runs are made from the one
    // that holds bin/chromium and other/chromium-browser.
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    ASSERT_EQ(0, chdir(programs.c_str()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Environment environment{{"DAR4410_CHROMIUM", c.named}, {"PATH", c.path}};
        std::remove(run.record.c_str());
        const ToolRun made = runAnalyzer({"report", kSmf, "--pdf", run.dir.file("r.pdf")});
        EXPECT_EQ(c.program, run.started());
        if (c.program.empty()) {
            EXPECT_EQ(2, made.status);
            EXPECT_EQ(c.message, made.err);
            EXPECT_EQ(std::vector<std::string>{}, run.outputs());
        } else {
            EXPECT_EQ(0, made.status) << made.err;
            EXPECT_EQ(kFakePdf, readText(run.dir.file("r.pdf")));
            std::remove(run.dir.file("r.pdf").c_str());
        }
        EXPECT_EQ("", made.out);
        EXPECT_EQ(std::vector<std::string>{}, run.left());
    }
    ASSERT_EQ(0, chdir(here));
}

// On Windows no browser is looked for: the program DAR4410_CHROMIUM names is run, and
// without one --pdf is refused, saying so.
TEST(Pdf, OnWindowsOnlyTheNamedProgramIsRun) {
    if (!analyzerOnWindows()) GTEST_SKIP() << "dar4410.exe's rule";
    PdfRun run;
    const std::string notFound = "dar4410: --pdf prints through Chromium, which was not found: ";
    const struct {
        std::optional<std::string> named;
        std::string message; // empty: the program runs
    } cases[] = {
        {std::nullopt, notFound + "on Windows only the program that DAR4410_CHROMIUM names is "
                                  "run; set it to the path of Chromium's chrome.exe\n"},
        {run.dir.file("nowhere/chrome.exe"), notFound + "DAR4410_CHROMIUM names \"" +
                                                 run.dir.file("nowhere/chrome.exe") +
                                                 "\", which cannot be run ("},
        {fakeBrowserPath(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named.value_or("unset"));
        Environment environment{{"DAR4410_CHROMIUM", c.named}};
        const ToolRun made = runAnalyzer({"report", kSmf, "--pdf", run.dir.file("r.pdf")});
        if (c.message.empty()) {
            EXPECT_EQ(0, made.status) << made.err;
            EXPECT_EQ(kFakePdf, readText(run.dir.file("r.pdf")));
            const std::vector<std::string> args = recorded(run.record, "arg:");
            EXPECT_EQ(args.end(), std::find(args.begin(), args.end(), "--no-sandbox"));
            EXPECT_NE(std::vector<std::string>{"missing"}, recorded(run.record, "page:"));
        } else {
            EXPECT_EQ(2, made.status);
            EXPECT_EQ(c.message, made.err.substr(0, c.message.size()));
            EXPECT_EQ(std::vector<std::string>{}, run.outputs());
        }
    }
}

// The browser gets an argument vector: headless, a fresh profile and the page in a private
// directory (0700, in TMPDIR, percent-encoded in the URL), no background networking,
// updates, sync or first run, no host name resolved, no header or footer, --no-sandbox only
// as root. The page it
// prints is the HTML with the sheet's @page rule added, whichever --paper; the directory is
// gone afterwards.
TEST(Pdf, PrintsAPrivateCopyOfThePageOnItsSheet) {
    const struct {
        std::vector<std::string> paper;
        std::string size;
        std::string tmp; // TMPDIR's name in the run's directory
    } cases[] = {
        {{}, "A4", "tmp"},
        {{"--paper", "a4"}, "A4", "tmp"},
        {{"--paper", "Letter"}, "letter", "tmp"},
        {{"--paper", "LETTER"}, "letter", "t m%p#?:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size + " " + c.tmp);
        PdfRun run;
        const std::string tmp = run.dir.file(c.tmp);
        mkdir(tmp.c_str(), 0755);
        Environment environment{{"TMPDIR", tmp},
                                {"DAR_FAKE_BROWSER_COPY", run.dir.file("copy.html")}};
        std::vector<std::string> args = {"report",
                                         kSmf,
                                         examplePath("nzdsf-50km.json"),
                                         "--check",
                                         "g652d",
                                         "-o",
                                         run.dir.file("r.html"),
                                         "--pdf",
                                         run.dir.file("r.pdf")};
        args.insert(args.end(), c.paper.begin(), c.paper.end());
        const ToolRun made = runAnalyzer(args);
        // The verdicts' status, as the page's; the PDF written all the same.
        EXPECT_EQ(3, made.status) << made.err;
        EXPECT_EQ("", made.out);
        EXPECT_EQ(kFakePdf, readText(run.dir.file("r.pdf")));
        std::string html = readText(run.dir.file("r.html"));
        EXPECT_EQ(std::string::npos, html.find("@page { size"));
        const size_t style = html.find("</style>");
        ASSERT_NE(std::string::npos, style);
        const std::string copy = readText(run.dir.file("copy.html"));
        EXPECT_TRUE(html.insert(style, "@page { size: " + c.size + "; }") == copy)
            << "the page and its printed copy differ, the copy " << copy.size() << " bytes";
        EXPECT_EQ(
            std::vector<std::string>{std::to_string(readText(run.dir.file("copy.html")).size())},
            recorded(run.record, "page:"));
        EXPECT_TRUE(run.printedAndCleared());
        const std::vector<std::string> given = recorded(run.record, "arg:");
        ASSERT_FALSE(given.empty());
        const auto pdfAt = std::find_if(given.begin(), given.end(), [](const std::string &a) {
            return startsWith(a, "--print-to-pdf=");
        });
        const std::string pdfArg = pdfAt == given.end() ? "" : *pdfAt;
        if (analyzerOnWindows()) {
            // The folder is the user's folder for temporary files, in Windows' spelling.
            for (const char *flag :
                 {"--headless", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--no-first-run", "--no-pdf-header-footer",
                  "--host-resolver-rules=MAP * ~NOTFOUND"})
                EXPECT_NE(given.end(), std::find(given.begin(), given.end(), flag)) << flag;
            EXPECT_EQ(given.end(), std::find(given.begin(), given.end(), "--no-sandbox"));
            continue;
        }
        // The private directory, from the PDF's path in it.
        const std::string prefix = "--print-to-pdf=" + tmp + "/dar4410-pdf-";
        ASSERT_TRUE(startsWith(pdfArg, prefix)) << pdfArg;
        const std::string folder = pdfArg.substr(15, pdfArg.size() - 15 - 11);
        std::string url = "file://";
        for (const char ch : folder + "/report.html") {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
            url += std::isalnum(static_cast<unsigned char>(ch)) || std::strchr("-._~/:", ch)
                       ? std::string(1, ch)
                       : std::string(hex);
        }
        std::vector<std::string> expected = {fakeBrowserPath(),
                                             "--headless",
                                             "--disable-gpu",
                                             "--no-first-run",
                                             "--no-default-browser-check",
                                             "--disable-background-networking",
                                             "--disable-component-update",
                                             "--disable-sync",
                                             "--disable-default-apps",
                                             "--disable-extensions",
                                             "--disable-crash-reporter",
                                             "--no-pings",
                                             "--host-resolver-rules=MAP * ~NOTFOUND",
                                             "--user-data-dir=" + folder + "/profile",
                                             "--no-pdf-header-footer",
                                             "--print-to-pdf=" + folder + "/report.pdf"};
        if (geteuid() == 0) expected.push_back("--no-sandbox");
        expected.push_back(url);
        EXPECT_EQ(expected, given);
        EXPECT_EQ(std::vector<std::string>{"700"}, recorded(run.record, "mode:"));
        std::vector<std::string> inTmp;
        for (const auto &entry : std::filesystem::directory_iterator(tmp))
            inTmp.push_back(entry.path().filename().string());
        EXPECT_EQ(std::vector<std::string>{}, inTmp);
    }
}

// The PDF goes where --pdf says, the page where -o says or, without -o, nowhere but the
// private copy; "-" is the standard output, which one output may take; the PDF is an
// output like the others, checked before any file is read.
TEST(Pdf, WritesThePdfBesideThePageOrAlone) {
    const struct {
        const char *what;
        std::vector<std::string> args; // after report and the file; "@" the run's directory
        int status;
        std::vector<std::string> outputs;
        std::string out; // the start of stdout, or its error's message
    } cases[] = {
        {"alone", {"--pdf", "@r.pdf"}, 0, {"r.pdf"}, ""},
        {"with the page", {"--pdf", "@r.pdf", "-o", "@r.html"}, 0, {"r.html", "r.pdf"}, ""},
        {"to stdout", {"--pdf", "-"}, 0, {}, kFakePdf},
        {"the page to stdout", {"--pdf", "@r.pdf", "-o", "-"}, 0, {"r.pdf"}, "<!DOCTYPE html>"},
        {"quiet", {"--pdf", "@r.pdf", "-q"}, 0, {"r.pdf"}, ""},
        {"from two jobs", {"--pdf", "@r.pdf", "--jobs", "2"}, 0, {"r.pdf"}, ""},
        {"both to stdout",
         {"--pdf", "-", "-o", "-"},
         2,
         {},
         "the report and the PDF would both go "
         "to the standard output"},
        {"one file", {"--pdf", "@link.pdf", "-o", "@r.html"}, 2, {"r.html"}, "are one file"},
        {"the input", {"--pdf", "@in.pdf"}, 2, {"in.pdf"}, "in.pdf: is the measurement file"},
        {"a directory", {"--pdf", "@d.pdf"}, 2, {"d.pdf"}, "d.pdf: is a directory; the PDF needs"},
        {"a missing directory",
         {"--pdf", "@missing/r.pdf"},
         2,
         {},
         "missing/r.pdf: cannot create the file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PdfRun run;
        symlink(run.dir.file("r.html").c_str(), run.dir.file("link.pdf").c_str());
        mkdir(run.dir.file("d.pdf").c_str(), 0755);
        std::vector<std::string> args = {"report", kSmf};
        if (std::string(c.what) == "the input") {
            writeText(run.dir.file("in.pdf"), readText(kSmf));
            args[1] = run.dir.file("in.pdf");
        }
        if (std::string(c.what) == "from two jobs") args.push_back(examplePath("g654-80km.json"));
        if (std::string(c.what) == "one file")
            writeText(run.dir.file("r.html"), "the earlier page");
        for (const std::string &a : c.args)
            args.push_back(a[0] == '@' ? run.dir.file(a.substr(1)) : a);
        const ToolRun made = runAnalyzer(args);
        EXPECT_EQ(c.status, made.status) << made.err;
        // The directory d.pdf and the link link.pdf are there in every case.
        std::vector<std::string> outputs = c.outputs;
        outputs.insert(outputs.end(), {"d.pdf", "link.pdf"});
        std::sort(outputs.begin(), outputs.end());
        outputs.erase(std::unique(outputs.begin(), outputs.end()), outputs.end());
        EXPECT_EQ(outputs, run.outputs());
        if (c.status == 0) {
            EXPECT_TRUE(startsWith(made.out, c.out)) << made.out.substr(0, 80);
            if (c.out.empty()) {
                EXPECT_EQ("", made.out);
            }
            if (c.out != kFakePdf) {
                EXPECT_EQ(kFakePdf, readText(run.dir.file("r.pdf")));
            }
            EXPECT_TRUE(run.printedAndCleared());
        } else {
            EXPECT_NE(std::string::npos, made.err.find(c.out)) << made.err;
            EXPECT_EQ("", run.started()) << "the browser ran";
            if (std::string(c.what) == "one file") {
                EXPECT_EQ("the earlier page", readText(run.dir.file("r.html")));
            }
        }
        EXPECT_EQ(std::vector<std::string>{}, run.left());
    }
}

// The PDF's name ends in .pdf (in any case, after a name), as -o's in .html; --paper is a4
// or letter, in any case, and needs --pdf.
TEST(Pdf, NameEndsInPdfAndThePaperIsA4OrLetter) {
    PdfRun run;
    const struct {
        std::vector<std::string> args; // "@" the run's directory
        std::string message;           // empty: accepted
    } cases[] = {
        {{"--pdf", "@r.html"},
         "--pdf: the printed report is PDF: expected a name ending in .pdf, "
         "got "},
        {{"--pdf", "@.pdf"}, "--pdf: the printed report is PDF: expected a name before .pdf"},
        {{"--pdf", "@r.pdf.txt"}, "expected a name ending in .pdf"},
        {{"-o", "@r.pdf", "--pdf", "@s.pdf"},
         "the report is HTML: expected a name ending in "
         ".html or .htm"},
        {{"--pdf", "@R.PDF"}, ""},
        {{"--pdf", "@a4.pdf", "--paper", "A4"}, ""},
        {{"--pdf", "@letter.pdf", "--paper", "letter"}, ""},
        {{"--pdf", "@r.pdf", "--paper", "a5"}, "--paper: a5 not in {a4,letter}"},
        {{"--pdf", "@r.pdf", "--paper", ""}, "--paper:  not in {a4,letter}"},
        {{"--paper", "letter"}, "--paper requires --pdf"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"report", kSmf};
        for (const std::string &a : c.args)
            args.push_back(a[0] == '@' ? run.dir.file(a.substr(1)) : a);
        SCOPED_TRACE(args.back());
        const ToolRun made = runAnalyzer(args);
        EXPECT_EQ(c.message.empty() ? 0 : 2, made.status) << made.err;
        EXPECT_NE(std::string::npos, made.err.find(c.message)) << made.err;
    }
    EXPECT_EQ((std::vector<std::string>{"R.PDF", "a4.pdf", "letter.pdf"}), run.outputs());
}

// A browser that fails, writes no PDF, is ended by a signal or runs past its time limit:
// its end and last message said, status 2 (over the verdicts' 3), every target as it was,
// nothing on stdout, nothing left in TMPDIR, no process of its group left running.
TEST(Pdf, ABrowserThatFailsLeavesEveryTargetAsItWas) {
    const std::string last = "; its last message: fake browser: finished; nothing is written\n";
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
        std::string message; // after "dar4410: --pdf: Chromium (PROGRAM) "
        bool posixOnly;
    } cases[] = {
        {"exit status", {{"DAR_FAKE_BROWSER_EXIT", "1"}}, "ended with exit status 1" + last, false},
        {"no PDF",
         {{"DAR_FAKE_BROWSER_WRITE", "none"}},
         "ended without writing a PDF" + last,
         false},
        {"not a PDF",
         {{"DAR_FAKE_BROWSER_WRITE", "text"}},
         "ended without writing a PDF" + last,
         false},
        {"a signal",
         {{"DAR_FAKE_BROWSER_SIGNAL", std::to_string(SIGSEGV)}},
         "was ended by signal " + std::to_string(SIGSEGV) + " (Segmentation fault)" + last,
         true},
        {"past the time limit",
         {{"DAR_FAKE_BROWSER_SLEEP", "30"}, {"DAR4410_PDF_SECONDS", "1"}},
         "was stopped after 1 s, its time limit (DAR4410_PDF_SECONDS); nothing is written\n",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.posixOnly && analyzerOnWindows()) continue;
        PdfRun run;
        for (const auto &v : c.environment)
            run.environment.set(v.first, v.second);
        if (!analyzerOnWindows())
            run.environment.set("DAR_FAKE_BROWSER_CHILD", run.dir.file("child"));
        writeText(run.dir.file("r.pdf"), "the earlier PDF");
        writeText(run.dir.file("r.html"), "the earlier page");
        const auto start = std::chrono::steady_clock::now();
        const ToolRun made =
            runAnalyzer({"report", kSmf, examplePath("nzdsf-50km.json"), "--check", "g652d", "-o",
                         run.dir.file("r.html"), "--pdf", run.dir.file("r.pdf")});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(2, made.status);
        EXPECT_EQ("dar4410: " + examplePath("nzdsf-50km.json") +
                      ": fails the check against ITU-T G.652.D\ndar4410: --pdf: Chromium (" +
                      fakeBrowserPath() + ") " + c.message,
                  made.err);
        EXPECT_EQ("", made.out);
        EXPECT_EQ("the earlier PDF", readText(run.dir.file("r.pdf")));
        EXPECT_EQ("the earlier page", readText(run.dir.file("r.html")));
        const std::vector<std::string> outputs{"r.html", "r.pdf"};
        if (analyzerOnWindows()) {
            EXPECT_EQ(outputs, run.outputs());
        } else {
            std::vector<std::string> withChild = {"child", "r.html", "r.pdf"};
            EXPECT_EQ(withChild, run.outputs());
            EXPECT_TRUE(processEnds(std::stol(readText(run.dir.file("child")))));
        }
        EXPECT_EQ(std::vector<std::string>{}, run.left());
        EXPECT_TRUE(run.printedAndCleared());
        EXPECT_LT(seconds, 20.0);
    }
}

// DAR4410_PDF_SECONDS is a whole number of seconds, 1 to 86400; any other value is refused
// before any file is read, and the browser is not started.
TEST(Pdf, TimeLimitIsAWholeNumberOfSeconds) {
    const char *const refused[] = {"",   "0",   "-1",    "1.5",  " 5",
                                   "5 ", "abc", "86401", "0x10", "99999999999999999999"};
    for (const char *value : refused) {
        SCOPED_TRACE(value);
        PdfRun run;
        run.environment.set("DAR4410_PDF_SECONDS", std::string(value));
        const ToolRun made = runAnalyzer({"report", kSmf, "--pdf", run.dir.file("r.pdf")});
        EXPECT_EQ(2, made.status);
        EXPECT_EQ(std::string("dar4410: DAR4410_PDF_SECONDS is \"") + value +
                      "\"; expected the browser's time limit as a whole number of seconds, 1 to "
                      "86400\n",
                  made.err);
        EXPECT_EQ(std::vector<std::string>{}, run.outputs());
        EXPECT_EQ("", run.started());
    }
    for (const char *value : {"1", "030", "86400"}) {
        SCOPED_TRACE(value);
        PdfRun run;
        run.environment.set("DAR4410_PDF_SECONDS", std::string(value));
        const ToolRun made = runAnalyzer({"report", kSmf, "--pdf", run.dir.file("r.pdf")});
        EXPECT_EQ(0, made.status) << made.err;
        EXPECT_EQ(kFakePdf, readText(run.dir.file("r.pdf")));
    }
}

// No process of the browser's group outlives a run that succeeds.
TEST(Pdf, NoProcessOfTheBrowserOutlivesTheRun) {
    if (analyzerOnWindows()) GTEST_SKIP() << "a POSIX process group (Windows: a job object)";
    PdfRun run;
    run.environment.set("DAR_FAKE_BROWSER_CHILD", run.dir.file("child"));
    const ToolRun made = runAnalyzer({"report", kSmf, "--pdf", run.dir.file("r.pdf")});
    EXPECT_EQ(0, made.status) << made.err;
    EXPECT_EQ(kFakePdf, readText(run.dir.file("r.pdf")));
    EXPECT_TRUE(processEnds(std::stol(readText(run.dir.file("child")))));
}

// SIGINT, SIGTERM or SIGHUP while the browser prints: the browser's group stopped, the
// private directory and the outputs' temporaries removed, the targets as they were, and
// the run ended by the signal.
TEST(Pdf, AnInterruptionStopsTheBrowserAndLeavesNothing) {
    if (analyzerOnWindows()) GTEST_SKIP() << "POSIX signals";
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        PdfRun run;
        run.environment.set("DAR_FAKE_BROWSER_SLEEP", std::string("30"));
        run.environment.set("DAR_FAKE_BROWSER_CHILD", run.dir.file("child"));
        writeText(run.dir.file("r.pdf"), "the earlier PDF");
        const StartedRun started = startAnalyzer(
            {"report", kSmf, "-o", run.dir.file("r.html"), "--pdf", run.dir.file("r.pdf")});
        for (int i = 0; i < 1000 && readText(run.record).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(readText(run.record).empty()) << "the browser did not start";
        kill(started.pid, sig);
        EXPECT_EQ(sig, waitForSignal(started));
        EXPECT_EQ((std::vector<std::string>{"child", "r.pdf"}), run.outputs());
        EXPECT_EQ("the earlier PDF", readText(run.dir.file("r.pdf")));
        EXPECT_EQ(std::vector<std::string>{}, run.left());
        EXPECT_TRUE(processEnds(std::stol(readText(run.dir.file("child")))));
    }
}

} // namespace
