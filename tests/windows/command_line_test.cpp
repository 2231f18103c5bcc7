// dar4410.exe's split of the wide-character command line, which decides which arguments
// were quoted and so which wildcards are expanded: the examples of Microsoft's "Parsing C
// command-line arguments" (learn.microsoft.com/cpp/c-language/parsing-c-command-line-arguments),
// then the program's name, which takes no backslash escapes, and the quoted flag.
#include "files/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Split {
    const wchar_t *line;                // after the program's name and a space
    std::vector<std::wstring> expected; // argv[1]...
    std::vector<bool> quoted;
};

std::wstring shown(const std::vector<tool::platform::CommandLineArgument> &args) {
    std::wstring text;
    for (const auto &a : args)
        text += L"[" + a.text + (a.quoted ? L"]q " : L"] ");
    return text;
}

TEST(CommandLine, IsSplitByTheRunTimesRules) {
    const Split cases[] = {
        {LR"("a b c" d e)", {L"a b c", L"d", L"e"}, {true, false, false}},
        {LR"("ab\"c" "\\" d)", {L"ab\"c", L"\\", L"d"}, {true, true, false}},
        {LR"(a\\\b d"e f"g h)", {LR"(a\\\b)", L"de fg", L"h"}, {false, true, false}},
        {LR"(a\\\"b c d)", {LR"(a\"b)", L"c", L"d"}, {false, false, false}},
        {LR"(a\\\\"b c" d e)", {LR"(a\\b c)", L"d", L"e"}, {true, false, false}},
        // A pair of quotes within a quoted part: one literal quote, and the part ends.
        {LR"(a"b"" c d)", {L"ab\"", L"c", L"d"}, {true, false, false}},
        // An escaped quote is no quoting: the wildcard stays expandable.
        {LR"(\"*.json)", {L"\"*.json"}, {false}},
        {LR"("*.json" *.json "sub"\*.json)",
         {L"*.json", L"*.json", L"sub\\*.json"},
         {true, false, true}},
        // Empty arguments, blanks around them, a quote left open.
        {L"\"\" \t x  \"open part", {L"", L"x", L"open part"}, {true, false, true}},
        {L"   ", {}, {}},
    };
    for (const Split &c : cases) {
        const std::wstring line = std::wstring(L"dar4410.exe ") + c.line;
        const auto args = tool::platform::splitCommandLine(line.c_str());
        ASSERT_EQ(c.expected.size() + 1, args.size()) << shown(args);
        EXPECT_EQ(L"dar4410.exe", args[0].text);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(c.expected[i], args[i + 1].text) << shown(args);
            EXPECT_EQ(c.quoted[i], args[i + 1].quoted) << shown(args);
        }
    }
}

TEST(CommandLine, TheProgramsNameTakesQuotesButNoEscapes) {
    const auto args =
        tool::platform::splitCommandLine(LR"("C:\Program Files\dar\"dar4410.exe cd x)");
    ASSERT_EQ(3u, args.size());
    EXPECT_EQ(LR"(C:\Program Files\dar\dar4410.exe)", args[0].text);
    EXPECT_TRUE(args[0].quoted);
    EXPECT_EQ(L"cd", args[1].text);
    // Nothing but the name.
    EXPECT_EQ(1u, tool::platform::splitCommandLine(L"dar4410.exe").size());
}

} // namespace
