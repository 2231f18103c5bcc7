// dar4410.exe's own ways: the names that Windows gives to devices in every folder, one file
// under the other spellings that Windows accepts for its name, and the wildcards that it
// expands itself. Run by the Windows test stage (the analyzer under test is then
// dar4410.exe under wine); on Linux these names are ordinary files and wildcards the
// shell's.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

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

struct Expansion {
    std::string pattern;               // after the folder
    int status;                        // exit status
    std::vector<std::string> expected; // the files analysed, in this order, or
    std::string message;               // the refusal on stderr
};

// Wine passes an argument holding a space to the program between double quotes, and the
// others as they are: "with space/*.json" is a quoted argument, as cmd.exe passes one
// written in quotes. Wine marks a file whose name begins with a dot as hidden.
TEST(WindowsNames, WildcardsAreExpandedAsSetargvDoes) {
    if (!analyzerOnWindows()) GTEST_SKIP() << "on Linux the shell expands wildcards";
    TempDir dir;
    const std::string example = readText(examplePath("smf-25km.json"));
    ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.file("with space").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.file("folder.json").c_str(), 0755));
    for (const char *name :
         {"b.json", "a.json", "C.json", ".hidden.json", "sub/x.json", "with space/y.json"})
        writeText(dir.file(name), example);
    writeText(dir.file("notes.txt"), "not a measurement\n");
    const std::string d = dir.path() + "/";
    const Expansion cases[] = {
        // Ordinal order of the UTF-16 names: upper case before lower; no hidden file, no
        // folder.
        {"*.json", 0, {d + "C.json", d + "a.json", d + "b.json"}, ""},
        {"?.json", 0, {d + "C.json", d + "a.json", d + "b.json"}, ""},
        // The folder part as written, separator included.
        {"sub\\*.json", 0, {d + "sub\\x.json"}, ""},
        // No match: the argument as written, which cannot be opened.
        {"*.none", 2, {}, d + "*.none: cannot open the file"},
        // Quoted: not expanded.
        {"with space/*.json", 2, {}, d + "with space/*.json: cannot open the file"},
    };
    for (const Expansion &c : cases) {
        const ToolRun run = runAnalyzer({"cd", d + c.pattern});
        EXPECT_EQ(c.status, run.status) << c.pattern << ": " << run.err;
        size_t at = 0;
        for (const std::string &file : c.expected) {
            const size_t found = run.out.find(file, at);
            EXPECT_NE(std::string::npos, found) << c.pattern << ": " << file << " in\n" << run.out;
            if (found != std::string::npos) at = found + file.size();
        }
        for (const char *other : {".hidden.json", "folder.json", "notes.txt"})
            EXPECT_EQ(std::string::npos, run.out.find(other)) << c.pattern << ": " << other;
        if (!c.message.empty()) {
            EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.pattern << ": " << run.err;
        }
    }
}

} // namespace
