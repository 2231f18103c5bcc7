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

// The progress line clears itself with an escape that a dumb terminal shows as garbage.
TEST(CommandLine, ProgressLineOnlyWhereATerminalCanDrawIt) {
    if (analyzerOnWindows()) GTEST_SKIP() << "a pseudo-terminal under wine";
    TempDir dir;
    const std::string files =
        " '" + examplePath("smf-25km.json") + "' '" + examplePath("nzdsf-50km.json") + "'";
    struct Case {
        std::string term, args;
        bool drawn;
    };
    const Case cases[] = {
        {"xterm", "cd", true},
        {"dumb", "cd", false},
        {"xterm", "cd -q", false},
        {"xterm", "report -o '" + dir.file("r.html") + "'", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.term + " " + c.args);
        const std::string command = "'" + analyzerPath() + "' " + c.args + files;
        // script(1) gives the run a pseudo-terminal, its output the terminal's bytes.
        const ToolRun run =
            runProgram({"/usr/bin/env", "TERM=" + c.term, "script", "-qec", command, "/dev/null"});
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.drawn, run.out.find("\x1b[K") != std::string::npos) << run.out;
        EXPECT_EQ(c.drawn, run.out.find("[2/2]") != std::string::npos);
    }
}

} // namespace
