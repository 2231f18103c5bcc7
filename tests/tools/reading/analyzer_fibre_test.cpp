// The measurement file's `fibre` object: read and checked, and shown in every report, the
// JSON and the plot caption.
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Status 0 means that the schema accepts the file and 1 that it refuses it; the tests below
// compare against both.
ToolRun validateMeasurement(const std::string &file) {
    return validateAgainst("measurement.schema.json", {file});
}

// smf-25km.json with `fibre` replaced.
std::string withFibre(const TempDir &dir, const json &fibre) {
    // The name is m.json on each call, so a loop sharing one folder overwrites the file of the
    // case before and the folder gains no further entries.
    json file = readJson(examplePath("smf-25km.json"));
    file["fibre"] = fibre;
    const std::string path = dir.file("m.json");
    writeText(path, file.dump(2));
    return path;
}

// The notes hold <, > and & so that the text report is seen to print them unescaped, and the cable
// holds a comma inside its value.
TEST(Fibre, AppearsInEveryReportTheJsonAndThePlotCaption) {
    TempDir dir;
    const json fibre = {{"identifier", "F-0042"},
                        {"cable", "K-17, Westring"},
                        {"operator", "A. Engineer"},
                        {"date", "2026-03-14T09:30:00+01:00"},
                        {"instrument", "bench 3"},
                        {"temperatureC", -5.5},
                        {"notes", "after <repair> & splice"},
                        {"category", "G.655.D"}};
    const std::string path = withFibre(dir, fibre);
    // Checked first, so that a refusal by the analyzer further down cannot be blamed on a document
    // that breaks the schema.
    ASSERT_EQ(0, validateMeasurement(path).status);

    const ToolRun cd = runAnalyzer({"cd", path, "--plot", dir.file("cd.svg")});
    ASSERT_EQ(0, cd.status) << cd.err;
    // The newline on both sides makes each match a whole line, which fixes the indent, the column
    // where values start and the absence of trailing text.
    for (const char *line :
         {"\n  fibre identifier  F-0042\n", "\n  cable             K-17, Westring\n",
          "\n  operator          A. Engineer\n",
          "\n  date              2026-03-14T09:30:00+01:00\n", "\n  instrument        bench 3\n",
          "\n  temperature       -5.5 \u00b0C\n", "\n  notes             after <repair> & splice\n",
          "\n  category          G.655.D\n"})
        EXPECT_NE(std::string::npos, cd.out.find(line)) << line << "\n" << cd.out;
    // The > before and </text> after pin the complete caption: identifier, length and date, in
    // that order.
    EXPECT_NE(std::string::npos,
              readText(dir.file("cd.svg"))
                  .find(">fibre F-0042, 25 km, measured 2026-03-14T09:30:00+01:00</text>"));

    const ToolRun doc = runAnalyzer({"cd", path, "--json"});
    ASSERT_EQ(0, doc.status);
    // Comparing the whole object also catches a member that is added, dropped or changed in type
    // from string to number.
    EXPECT_EQ(fibre, json::parse(doc.out).at("results")[0].at("fibre"));

    // The attenuation report and plot name the same fibre (no length: sa measures none).
    json both = readJson(path);
    // The document read back from path keeps its fibre and dispersion, so sa now runs on a file
    // that holds both kinds of measurement.
    both["attenuation"] = readJson(examplePath("attenuation-smf.json")).at("attenuation");
    writeText(path, both.dump());
    const ToolRun sa = runAnalyzer({"sa", path, "--plot", dir.file("sa.svg")});
    ASSERT_EQ(0, sa.status) << sa.err;
    EXPECT_NE(std::string::npos, sa.out.find("\n  fibre identifier  F-0042\n"));
    EXPECT_NE(
        std::string::npos,
        readText(dir.file("sa.svg")).find(">fibre F-0042, measured 2026-03-14T09:30:00+01:00<"));

    // A file without a fibre object has none in the JSON, and the caption gives the length.
    const ToolRun plain = runAnalyzer(
        {"cd", examplePath("smf-40km-1490-off.json"), "--json", "--plot", dir.file("plain.svg")});
    ASSERT_EQ(0, plain.status);
    EXPECT_FALSE(json::parse(plain.out).at("results")[0].contains("fibre"));
    EXPECT_NE(std::string::npos, readText(dir.file("plain.svg")).find(">fibre length 40 km<"));
}

// Each date goes through three checks: cd on a file, the schema, and simulate's option. The leap
// year rows cover the century rule: 2000 divides by 400 and has a 29 February, 1900 does not. A
// zone is accepted only after a time, hence the refusal of 2026-03-14Z.
TEST(Fibre, DatesAreIso8601CalendarDates) {
    const struct {
        const char *date;
        bool valid;
        bool schemaAgrees; // the schema's pattern cannot know the days of each month
    } cases[] = {
        {"2026-03-14", true, true},
        {"2024-02-29", true, true},
        {"2000-02-29", true, true},
        {"2026-03-14T09:30", true, true},
        {"2026-03-14T23:59:59Z", true, true},
        {"2026-03-14T09:30:00.125-05:00", true, true},
        {"2023-02-29", false, false},
        {"1900-02-29", false, false},
        {"2026-04-31", false, false},
        {"2026-13-01", false, true},
        {"2026-00-10", false, true},
        {"14.03.2026", false, true},
        {"2026-3-14", false, true},
        {"2026-03-14 09:30", false, true},
        {"2026-03-14T24:00", false, true},
        {"2026-03-14T09:60", false, true},
        {"2026-03-14T09:30:00.", false, true},
        {"2026-03-14T09:30+1", false, true},
        {"2026-03-14Z", false, true},
        {"", false, true},
    };
    TempDir dir;
    for (const auto &c : cases) {
        const std::string path = withFibre(dir, {{"date", c.date}});
        const ToolRun run = runAnalyzer({"cd", path});
        EXPECT_EQ(c.valid ? 0 : 2, run.status) << c.date;
        if (!c.valid) {
            // The message must name the file and the member, and quote the refused text unchanged.
            EXPECT_NE(std::string::npos,
                      run.err.find(path +
                                   ": fibre.date: expected an ISO 8601 date such as "
                                   "2026-03-14 or 2026-03-14T09:30:00Z, got \"" +
                                   std::string(c.date) + "\""))
                << run.err;
        }
        // The schema accepts when valid and schemaAgrees are equal. 2024-02-29 is true and true,
        // so 0; 2023-02-29 is false and false, so the schema lets it through with 0; 2026-13-01 is
        // false and true, so 1.
        EXPECT_EQ(c.valid == c.schemaAgrees ? 0 : 1, validateMeasurement(path).status) << c.date;
        // simulate writes a date only when it is one.
        const ToolRun sim = runAnalyzer({"simulate", "--date", c.date});
        // The same text given on the command line must meet the same verdict as in a file.
        EXPECT_EQ(c.valid ? 0 : 2, sim.status) << c.date;
    }
}

// Every row breaks one rule: an unknown member, a wrong type, a number out of range (-300 lies
// below -273.15), or a fibre that is not an object at all.
TEST(Fibre, BadMembersAreRefusedByNameAsTheSchemaRefusesThem) {
    const struct {
        json fibre;
        const char *message; // after "m.json: "
    } cases[] = {
        {{{"colour", "blue"}}, "fibre.colour: unknown field"},
        {{{"identifier", 42}}, "fibre.identifier: expected a string, got 42"},
        {{{"temperatureC", "warm"}}, "fibre.temperatureC: expected a number, got the string"},
        {{{"temperatureC", -300}}, "fibre.temperatureC: expected a number from -273.15 to 1000"},
        {{{"date", 20260314}}, "fibre.date: expected a string, got 20260314"},
        {{{"category", nullptr}}, "fibre.category: expected a string, got null"},
        {json::array({"F-1"}), "fibre: expected an object, got an array"},
    };
    TempDir dir;
    for (const auto &c : cases) {
        const std::string path = withFibre(dir, c.fibre);
        // An output file is requested so that the folder check after the loop can show that a
        // refused run leaves no report behind.
        const ToolRun run = runAnalyzer({"cd", path, "-o", dir.file("report.txt")});
        EXPECT_EQ(2, run.status) << c.fibre.dump();
        EXPECT_NE(std::string::npos, run.err.find(path + ": " + c.message)) << run.err;
        EXPECT_EQ(1, validateMeasurement(path).status) << c.fibre.dump();
    }
    // Holds for all the cases together: each one rewrote m.json, and a report.txt from any of them
    // would appear here as a second entry.
    EXPECT_EQ(std::vector<std::string>{"m.json"}, dir.entries());
}

} // namespace
