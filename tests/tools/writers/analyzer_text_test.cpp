// Hostile text from a file or a file name: the text report, the batch summary and the
// messages on stderr show every control character, bidirectional override and line
// separator as an escape and pass ordinary non-ASCII text through; the summary CSV makes a
// text cell that a spreadsheet would read as a formula text, and leaves numbers alone.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

struct HostileText {
    const char *name;
    std::string raw;   // the text in the file, or in the file's name
    std::string shown; // what the outputs show instead
    bool inName;       // a file name can hold it (not NUL, not '/')
};

const HostileText kHostileText[] = {
    {"Osc52Clipboard", "\x1b]52;c;Zm9v\x07", "\\x1b]52;c;Zm9v\\x07", true},
    {"ClearScreen", "\x1b[2J", "\\x1b[2J", true},
    {"Osc8Hyperlink", "\x1b]8;;http://example.invalid\x1b\\",
     "\\x1b]8;;http://example.invalid\\x1b\\", false},
    {"CarriageReturn", "ok\rFAIL", "ok\\x0dFAIL", true},
    {"Tab", "a\tb", "a\\x09b", true},
    {"Delete", "a\x7f", "a\\x7f", true},
    {"C1Csi",
     "\xc2\x9b"
     "31m",
     "\\u009b31m", true},
    {"Nul", std::string("cut\0here", 8), "cut\\x00here", false},
    {"BidiOverride",
     "\xe2\x80\xae"
     "fdp.exe",
     "\\u202efdp.exe", true},
    {"BidiEmbedding",
     "\xe2\x80\xaa"
     "x\xe2\x80\xac",
     "\\u202ax\\u202c", true},
    {"BidiIsolate",
     "\xe2\x81\xa6"
     "x\xe2\x81\xa9",
     "\\u2066x\\u2069", true},
    {"LineSeparator",
     "a\xe2\x80\xa8"
     "b\xe2\x80\xa9",
     "a\\u2028b\\u2029", true},
    {"NotUtf8", "a\xff\xc0", "a\\xff\\xc0", true},
    {"OrdinaryText", "caf\xc3\xa9 \xe6\xb8\xac\xe5\xae\x9a \xf0\x9f\x98\x80 \xe2\x80\x94",
     "caf\xc3\xa9 \xe6\xb8\xac\xe5\xae\x9a \xf0\x9f\x98\x80 \xe2\x80\x94", true},
};

void PrintTo(const HostileText &c, std::ostream *os) {
    *os << c.name;
}

// The C0 control characters, which no Windows file name holds.
const std::string kC0("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13"
                      "\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f");

bool isUtf8Text(const std::string &raw) {
    return raw.find('\xff') == std::string::npos;
}

// Whether `text` holds, raw, anything the outputs must escape: written here again, byte by
// byte, rather than by the analyzer's own function.
bool holdsRawControl(const std::string &text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? text[i + 1] : 0;
        const unsigned char third = i + 2 < text.size() ? text[i + 2] : 0;
        if ((c < 0x20 && c != '\n') || c == 0x7f || c == 0xff || c == 0xc0) return true;
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) return true;
        if (c == 0xe2 && next == 0x80 && third >= 0xa8 && third <= 0xae) return true;
        if (c == 0xe2 && next == 0x81 && third >= 0xa6 && third <= 0xa9) return true;
    }
    return false;
}

// The bundled fibre with the text in its description and in every member of its fibre
// record (the date excepted, whose form is fixed).
std::string measurementWith(const TempDir &dir, const std::string &raw) {
    json m = readJson(examplePath("smf-25km.json"));
    m["description"] = "D" + raw + "D";
    for (const char *member : {"identifier", "cable", "operator", "instrument", "notes"})
        m["fibre"][member] = std::string(1, member[0]) + raw;
    const std::string path = dir.file("m.json");
    writeText(path, m.dump());
    return path;
}

class HostileTextCases : public ::testing::TestWithParam<HostileText> {};

TEST_P(HostileTextCases, IsEscapedInTheReportAndTheSummary) {
    const HostileText &c = GetParam();
    if (!isUtf8Text(c.raw)) GTEST_SKIP() << "a measurement file is UTF-8; the name case covers it";
    TempDir dir;
    const std::string path = measurementWith(dir, c.raw);
    const ToolRun report = runAnalyzer({"cd", path});
    ASSERT_EQ(0, report.status) << report.err;
    EXPECT_FALSE(holdsRawControl(report.out)) << report.out;
    EXPECT_NE(std::string::npos, report.out.find(": D" + c.shown + "D\n")) << report.out;
    for (const char *line : {"fibre identifier  i", "cable             c", "operator          o",
                             "instrument        i", "notes             n"})
        EXPECT_NE(std::string::npos, report.out.find("\n  " + std::string(line) + c.shown + "\n"))
            << line << "\n"
            << report.out;

    // The summary: the identifier shortened to its column without cutting an escape, the
    // columns after it aligned.
    const ToolRun summary = runAnalyzer({"cd", path, examplePath("smf-25km.json")});
    ASSERT_EQ(0, summary.status) << summary.err;
    EXPECT_FALSE(holdsRawControl(summary.out)) << summary.out;
    // The statistics after the rows name the cable as the report does.
    EXPECT_NE(std::string::npos,
              summary.out.find("\ncable c" + c.shown + ", category G.652.D: 1 file, 1 analysed"))
        << summary.out;
    const std::string table = summaryTable(summary.out);
    std::vector<size_t> modelAt;
    for (size_t at = 0; at < table.size();) {
        const size_t end = table.find('\n', at);
        const std::string line = table.substr(at, end - at);
        size_t characters = 0;
        for (size_t i = 0; i < line.size() && line.compare(i, 5, "model") != 0 &&
                           line.compare(i, 10, "sellmeier3") != 0;
             ++i)
            characters += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
        modelAt.push_back(characters);
        at = end + 1;
    }
    ASSERT_EQ(3u, modelAt.size()) << summary.out;
    EXPECT_EQ(modelAt[0], modelAt[1]) << summary.out;
    EXPECT_EQ(modelAt[0], modelAt[2]) << summary.out;
    const std::string firstCell = summary.out.substr(summary.out.find('\n') + 1, 16);
    if (std::string("i" + c.shown).size() <= 16) {
        EXPECT_EQ(0u, firstCell.rfind("i" + c.shown, 0)) << summary.out;
    }
}

TEST_P(HostileTextCases, IsEscapedInFileNamesInTheSummaryAndOnStderr) {
    const HostileText &c = GetParam();
    if (!c.inName) GTEST_SKIP() << "no file name holds it";
    if (analyzerOnWindows() &&
        (!isUtf8Text(c.raw) || c.raw.find_first_of(kC0) != std::string::npos))
        GTEST_SKIP() << "Windows names hold no control characters, and wine changes a name that "
                        "is not UTF-8";
    TempDir dir;
    const std::string named = dir.file("n" + c.raw + ".json");
    writeText(named, readText(examplePath("smf-25km.json")));
    const std::string absent = dir.file("absent" + c.raw + ".json");
    const ToolRun run = runAnalyzer({"cd", named, absent});
    EXPECT_EQ(2, run.status) << run.err;
    for (const std::string &text : {run.out, run.err})
        EXPECT_FALSE(holdsRawControl(text)) << text;
    EXPECT_NE(std::string::npos, run.out.find("n" + c.shown + ".json\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("absent" + c.shown + ".json: cannot open the file"))
        << run.out;
    EXPECT_NE(std::string::npos, run.err.find("absent" + c.shown + ".json: cannot open the file"))
        << run.err;
    // One file: the text report names it the same way.
    const ToolRun one = runAnalyzer({"cd", named});
    ASSERT_EQ(0, one.status) << one.err;
    EXPECT_EQ(0u, one.out.rfind(dir.path() + "/n" + c.shown + ".json: ", 0)) << one.out;
}

TEST_P(HostileTextCases, IsEscapedWhereAnErrorQuotesIt) {
    const HostileText &c = GetParam();
    if (!isUtf8Text(c.raw)) GTEST_SKIP() << "a measurement file is UTF-8; the name case covers it";
    TempDir dir;
    json m = readJson(examplePath("smf-25km.json"));
    m["dispersion"]["fibreLengthKm"] = c.raw;
    writeText(dir.file("m.json"), m.dump());
    const ToolRun run = runAnalyzer({"cd", dir.file("m.json"), examplePath("smf-25km.json"),
                                     "--summary-csv", dir.file("s.csv")});
    EXPECT_EQ(2, run.status);
    // The reader quotes the value as JSON writes it (a C0 character as \u001b); everything
    // else reaches the message as it was and is shown through the one escaping.
    const bool c0 =
        c.raw.find_first_of(kC0) != std::string::npos || c.raw.find('\0') != std::string::npos;
    const std::string quoted = "dispersion.fibreLengthKm: expected a number, got the string \"" +
                               (c0 ? std::string() : c.shown + "\"");
    for (const std::string &text : {run.out, run.err}) {
        EXPECT_FALSE(holdsRawControl(text)) << text;
        EXPECT_NE(std::string::npos, text.find(quoted)) << text;
    }
    // The summary CSV holds the recorded reason, its quotes doubled.
    std::string inCsv;
    for (char ch : quoted)
        inCsv += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    const std::string csv = readText(dir.file("s.csv"));
    EXPECT_NE(std::string::npos, csv.find(inCsv)) << csv;
}

INSTANTIATE_TEST_SUITE_P(Analyzer, HostileTextCases, ::testing::ValuesIn(kHostileText),
                         [](const ::testing::TestParamInfo<HostileText> &info) {
                             return std::string(info.param.name);
                         });

TEST(HostileText, InAnOptionValueIsEscapedInTheMessage) {
    const ToolRun run = runAnalyzer(
        {"cd", examplePath("smf-25km.json"), "--aprox", "\x1b]52;c;Zm9v\x07\xe2\x80\xae"});
    EXPECT_EQ(2, run.status);
    EXPECT_FALSE(holdsRawControl(run.err)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("\\x1b]52;c;Zm9v\\x07\\u202e")) << run.err;
}

TEST(HostileText, ANulCutsNoOutput) {
    TempDir dir;
    json m = readJson(examplePath("smf-25km.json"));
    m["description"] = std::string("before\0after", 12);
    writeText(dir.file("m.json"), m.dump());
    const ToolRun doc = runAnalyzer({"cd", dir.file("m.json"), "--json"});
    ASSERT_EQ(0, doc.status) << doc.err;
    EXPECT_EQ(std::string("before\0after", 12),
              json::parse(doc.out).at("results")[0].at("description").get<std::string>());
    const ToolRun page = runAnalyzer({"report", dir.file("m.json"), "-o", dir.file("r.html")});
    ASSERT_EQ(0, page.status) << page.err;
    EXPECT_NE(std::string::npos, readText(dir.file("r.html"))
                                     .find("before\xEF\xBF\xBD"
                                           "after"));
    const ToolRun csv = runAnalyzer({"cd", dir.file("m.json"), "--summary-csv", dir.file("s.csv")});
    ASSERT_EQ(0, csv.status) << csv.err;
    EXPECT_NE(std::string::npos,
              readText(dir.file("s.csv")).find(std::string(",before\0after,", 14)));
}

// The summary CSV's text cells (the file, the identifier, the description, the error) that
// a spreadsheet would take for a formula.
struct CsvCell {
    const char *name;
    std::string identifier; // the fibre's identifier
    std::string cell;       // as the CSV writes it
};

const CsvCell kCsvCells[] = {
    {"Equals", "=HYPERLINK(\"http://example.invalid\",\"x\")",
     "\"'=HYPERLINK(\"\"http://example.invalid\"\",\"\"x\"\")\""},
    {"Plus", "+1+cmd|' /C calc'!A0", "\"'+1+cmd|' /C calc'!A0\""},
    {"Minus", "-2+3", "\"'-2+3\""},
    {"At", "@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
    {"Tab", "\t=1", "\"'\t=1\""},
    {"CarriageReturn", "\r=1", "\"'\r=1\""},
    {"Nul", std::string("\0=1", 3), std::string("\"'\0=1\"", 6)},
    {"Plain", "F-0042", "F-0042"},
    {"LaterEquals", "a=b", "a=b"},
    {"QuoteFirst", "'x", "\"'x\""},
};

void PrintTo(const CsvCell &c, std::ostream *os) {
    *os << c.name;
}

class CsvCells : public ::testing::TestWithParam<CsvCell> {};

TEST_P(CsvCells, ThatAFormulaCouldStartAreText) {
    const CsvCell &c = GetParam();
    TempDir dir;
    json m = readJson(examplePath("smf-25km.json"));
    m["fibre"]["identifier"] = c.identifier;
    m["description"] = c.identifier;
    writeText(dir.file("m.json"), m.dump());
    const ToolRun run = runAnalyzer({"cd", dir.file("m.json"), "--summary-csv", dir.file("s.csv")});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string csv = readText(dir.file("s.csv"));
    // Identifier and description, then the model; the numbers stay numbers (D(1310) is
    // negative).
    EXPECT_NE(std::string::npos, csv.find("," + c.cell + "," + c.cell + ",sellmeier3,")) << csv;
    EXPECT_NE(std::string::npos, csv.find(",-0.19848796839677973,")) << csv;
}

INSTANTIATE_TEST_SUITE_P(Analyzer, CsvCells, ::testing::ValuesIn(kCsvCells),
                         [](const ::testing::TestParamInfo<CsvCell> &info) {
                             return std::string(info.param.name);
                         });

TEST(CsvCells, AFileNamedAsAFormulaIsText) {
    if (analyzerOnWindows()) GTEST_SKIP() << "'|' cannot be part of a Windows file name";
    TempDir dir;
    const std::string name = "=cmd|x!A1.json";
    writeText(dir.file(name), readText(examplePath("smf-25km.json")));
    // By its relative name, as a user in that folder would give it.
    char here[4096];
    ASSERT_NE(nullptr, getcwd(here, sizeof here));
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    const ToolRun run = runAnalyzer({"cd", name, "-", "--summary-csv", "s.csv"},
                                    Streams{examplePath("smf-25km.json"), "", false});
    ASSERT_EQ(0, chdir(here));
    ASSERT_EQ(0, run.status) << run.err;
    const std::string csv = readText(dir.file("s.csv"));
    EXPECT_NE(std::string::npos, csv.find("\n\"'=cmd|x!A1.json\",SMF-25-A07,")) << csv;
    // Standard input, named "-", is a text cell too.
    EXPECT_NE(std::string::npos, csv.find("\n\"'-\",SMF-25-A07,")) << csv;
}

} // namespace
