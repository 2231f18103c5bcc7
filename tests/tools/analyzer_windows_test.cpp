// dar4410.exe's own refusals: the names that Windows gives to devices in every folder, and
// one file under the other spellings that Windows accepts for its name. Run by the Windows
// test stage (the analyzer under test is then dar4410.exe under wine); on Linux these names
// are ordinary files.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Refusal {
    std::vector<std::string> outputs; // after "cd FILE"
    std::string message;
};

TEST(WindowsNames, DevicesAndOtherSpellingsOfTheInputAreRefused) {
    if (!analyzerOnWindows()) GTEST_SKIP() << "Windows' device names and spellings";
    TempDir dir;
    const std::string input = dir.file("in.json");
    writeText(input, readText(examplePath("smf-25km.json")));
    const std::string device = ": is a device, FIFO or socket, not a regular file";
    const Refusal cases[] = {
        {{"-o", "NUL"}, "NUL" + device},
        {{"-o", "con"}, "con" + device},
        {{"--csv", dir.file("Aux.csv")}, "Aux.csv" + device},
        {{"--csv", dir.file("com1 .txt")}, "com1 .txt" + device},
        {{"--plot", dir.file("LPT9.svg")}, "LPT9.svg" + device},
        {{"-o", "\\\\.\\NUL"}, "\\\\.\\NUL" + device},
        {{"-o", "CONOUT$"}, "CONOUT$" + device},
        // The input by another case and other separators: one file, by its identity.
        {{"-o", dir.file("IN.JSON")}, "IN.JSON: is the measurement file"},
        {{"--csv", dir.path() + "\\in.json"}, "\\in.json: is the measurement file"},
    };
    for (const Refusal &c : cases) {
        std::vector<std::string> args{"cd", input};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(2, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(std::vector<std::string>{"in.json"}, dir.entries()) << c.message;
    }
    // A name that only begins like a device is a file.
    const ToolRun run = runAnalyzer({"cd", input, "-o", dir.file("console.txt")});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(runAnalyzer({"cd", input}).out, readText(dir.file("console.txt")));
}

} // namespace
