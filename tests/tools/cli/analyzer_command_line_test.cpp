// The command line as people type it: `help`, a mistyped command or option, `--` before
// files, -q, and the progress line only where a terminal can draw it.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Typed {
    std::vector<std::string> args;
    int status;
    std::string out; // a part of stdout; empty: stdout empty
    std::string err; // a part of stderr; empty: stderr empty
};

TEST(CommandLine, AnswersAsCommandLineUsersExpect) {
    const std::string smf = examplePath("smf-25km.json");
    const std::string nzdsf = examplePath("nzdsf-50km.json");
    const Typed cases[] = {
        // Two neighbours swapped, a case slip, a letter swapped: the command meant is named.
        {{"dc", smf}, 2, "", "dar4410: 'dc' is not a command; did you mean 'cd'?\n"},
        {{"CD", smf}, 2, "", "dar4410: 'CD' is not a command; did you mean 'cd'?\n"},
        {{"repotr", smf}, 2, "", "did you mean 'report'?"},
        // Nothing near: no guess, the list of commands.
        {{"frob"},
         2,
         "",
         "dar4410: 'frob' is not a command\nThe commands are cd, sa, simulate, report, compare, "
         "route, history and query; 'dar4410 --help' tells more.\n"},
        // Equally near two commands ("sd": cd and sa): no guess either.
        {{"sd"}, 2, "", "dar4410: 'sd' is not a command\n"},
        {{"help"}, 0, "Usage: dar4410 [OPTIONS] SUBCOMMAND", ""},
        {{"help", "report"}, 0, "Usage: dar4410 report [OPTIONS]", ""},
        {{"cd", "--chek", "g652d", smf},
         2,
         "",
         "dar4410: The following argument was not expected: --chek; did you mean --check?\n"
         "'dar4410 cd --help' tells more.\n"},
        {{"cd", "--aprx=quadratic", smf}, 2, "", "--aprx=quadratic; did you mean --aprox?"},
        {{"sa", "--frobnicate", smf}, 2, "", "--frobnicate\n'dar4410 sa --help' tells more.\n"},
        // Before a command, an option the program does not have is named, not taken for a
        // missing command.
        {{"--verison"},
         2,
         "",
         "dar4410: The following argument was not expected: --verison; did you mean --version?\n"
         "'dar4410 --help' tells more.\n"},
        {{"--frob=2", "cd", smf}, 2, "", "not expected: --frob=2\n"},
        // A flag takes no value: --json=0 would turn --json off, --version=0 be lost.
        {{"--version=0"},
         2,
         "",
         "dar4410: --version takes no value\n'dar4410 --help' tells more.\n"},
        {{"cd", smf, "--json=0"}, 2, "", "dar4410: --json takes no value\n'dar4410 cd --help'"},
        {{"cd", smf, "--quiet=yes"}, 2, "", "--quiet takes no value"},
        {{"history", "--help=1"}, 2, "", "--help takes no value"},
        {{}, 2, "", "dar4410: A subcommand is required\n"},
        // An empty argument (an unset "$NAME") names no file: refused, not taken as no
        // limits file or the standard output.
        {{"cd", ""}, 2, "", "dar4410: files: an empty argument (\"\") names no file\n"},
        {{"cd", "--limits", "", smf}, 2, "", "--limits: an empty argument"},
        {{"cd", smf, "-o", ""}, 2, "", "--output: an empty argument"},
        {{"compare", "", smf}, 2, "", "files: an empty argument"},
        {{"history", "F", "--archive", ""}, 2, "", "--archive: an empty argument"},
        {{"cd", "--", ""}, 2, "", "an empty argument (\"\") after \"--\" names no file"},
        // An empty argument is shown as one.
        {{"", "cd", smf}, 2, "", "not expected:  (one is empty: \"\")\n"},
        // Files after `--`, after those before it.
        {{"cd", smf, "--", nzdsf}, 0, "nzdsf-50km.json", ""},
        {{"simulate", "--"}, 2, "", "dar4410: simulate reads no files"},
        // -q: the verdict in the exit status, nothing on stdout, errors still said.
        {{"cd", "-q", "--check", "g652d", nzdsf}, 3, "", "fails the check"},
        {{"cd", "--quiet", smf}, 0, "", ""},
        {{"report", "-q", smf}, 0, "", ""},
    };
    for (const Typed &c : cases) {
        std::string shown;
        for (const std::string &a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = runAnalyzer(c.args);
        EXPECT_EQ(c.status, run.status);
        if (c.out.empty())
            EXPECT_EQ("", run.out);
        else
            EXPECT_NE(std::string::npos, run.out.find(c.out)) << run.out;
        if (c.err.empty())
            EXPECT_EQ("", run.err);
        else
            EXPECT_NE(std::string::npos, run.err.find(c.err)) << run.err;
    }
}

TEST(CommandLine, QuietStillWritesTheNamedFiles) {
    TempDir dir;
    const ToolRun run = runAnalyzer({"cd", "-q", examplePath("smf-25km.json"), "-o",
                                     dir.file("report.txt"), "--csv", dir.file("graph.csv")});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.out + run.err);
    EXPECT_EQ(runAnalyzer({"cd", examplePath("smf-25km.json")}).out,
              readText(dir.file("report.txt")));
    EXPECT_NE("", readText(dir.file("graph.csv")));
}

// Windows programs answer /? with their help; elsewhere /? is a file name.
TEST(CommandLine, SlashQuestionMarkIsHelpOnWindows) {
    if (!analyzerOnWindows()) GTEST_SKIP() << "a Windows convention";
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"/?"}, std::vector<std::string>{"cd", "/?"}}) {
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.out.find("Usage: dar4410")) << run.out;
    }
}

// The progress line clears itself with an escape that a dumb terminal shows as garbage, and
// that a terminal of no known kind (TERM unset or empty) may not take either.
TEST(CommandLine, ProgressLineOnlyWhereATerminalCanDrawIt) {
    if (analyzerOnWindows()) GTEST_SKIP() << "a pseudo-terminal under wine";
    TempDir dir;
    const std::string files =
        " '" + examplePath("smf-25km.json") + "' '" + examplePath("nzdsf-50km.json") + "'";
    struct Case {
        std::string environment, args; // environment: env(1)'s arguments for TERM
        bool drawn;
    };
    const Case cases[] = {
        {"TERM=xterm", "cd", true},
        {"TERM=dumb", "cd", false},
        {"-u TERM", "cd", false},
        {"TERM=", "cd", false},
        {"TERM=xterm", "cd -q", false},
        {"TERM=xterm", "report -o '" + dir.file("r.html") + "'", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.environment + " " + c.args);
        const std::string command = "'" + analyzerPath() + "' " + c.args + files;
        // script(1) gives the run a pseudo-terminal, its output the terminal's bytes.
        const ToolRun run =
            runProgram({"/bin/sh", "-c",
                        "exec env " + c.environment + " script -qec \"$0\" /dev/null", command});
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.drawn, run.out.find("\x1b[K") != std::string::npos) << run.out;
        EXPECT_EQ(c.drawn, run.out.find("[2/2]") != std::string::npos);
    }
}

// A name longer than the terminal is wide: the line stops short of the last column (which
// would wrap it), the name's end kept; the width from the terminal's window, else COLUMNS.
TEST(CommandLine, ProgressLineFitsTheTerminal) {
    if (analyzerOnWindows()) GTEST_SKIP() << "a pseudo-terminal under wine";
    TempDir dir;
    const std::string name = dir.file(std::string(150, 'n') + "-end.json");
    writeText(name, readText(examplePath("smf-25km.json")));
    const std::string run =
        "'" + analyzerPath() + "' cd '" + examplePath("smf-25km.json") + "' '" + name + "'";
    for (const char *how : {"stty cols 40 rows 24; ", "COLUMNS=40 "}) {
        SCOPED_TRACE(how);
        const ToolRun drawn =
            runProgram({"/usr/bin/env", "TERM=xterm", "script", "-qec", how + run, "/dev/null"});
        ASSERT_EQ(0, drawn.status) << drawn.err;
        const size_t start = drawn.out.find("\r[2/2] ");
        ASSERT_NE(std::string::npos, start) << drawn.out;
        const size_t end = drawn.out.find("\x1b[K", start);
        ASSERT_NE(std::string::npos, end);
        const std::string line = drawn.out.substr(start + 1, end - start - 1);
        EXPECT_EQ(39u, line.size()) << line;
        EXPECT_EQ("[2/2] ...", line.substr(0, 9));
        EXPECT_EQ("nnnn-end.json", line.substr(line.size() - 13));
    }
}

} // namespace
