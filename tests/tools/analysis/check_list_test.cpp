// --check with several categories and --check auto: each file's fibre.category chooses its
// built-in limits, a file without them is "not checked" (no verdict, no change of the exit
// status), and every output carries each check and the file's overall verdict.
#include "analysis/check.h"
#include "cli/run.h"
#include "reading/limits_file.h"
#include "tool_runner.h"
#include "writers/report.h"

#include <gtest/gtest.h>

namespace {

using namespace tool;
using nlohmann::json;

ToolRun validateReport(const std::string &file) {
    return validateAgainst("report.schema.json", {file});
}

// An example with fibre.category set (or removed, for nullptr).
std::string withCategory(const TempDir &dir, const char *example, const char *category) {
    json file = readJson(examplePath(example));
    if (category == nullptr)
        file["fibre"].erase("category");
    else
        file["fibre"]["category"] = category;
    const std::string path = dir.file("m.json");
    writeText(path, file.dump(2));
    return path;
}

TEST(CheckAuto, TheFilesCategoryChoosesItsLimitsAndNotCheckedIsNoVerdict) {
    const struct {
        const char *example, *category; // nullptr: the file names none
        int status;
        const char *verdict, *standard;
        const char *notChecked; // part of the reason, for a file not checked
    } cases[] = {
        {"smf-25km.json", "G.652.D", 0, "pass", "g652d", nullptr},
        // Without regard to case, with or without the organisation's name.
        {"smf-25km.json", "g.652.d", 0, "pass", "g652d", nullptr},
        {"smf-25km.json", "ITU-T G.652.D", 0, "pass", "g652d", nullptr},
        // An NZDSF judged against G.652.D fails: the category, not the fibre, chose it.
        {"nzdsf-50km.json", "G.652.D", 3, "fail", "g652d", nullptr},
        // A category whose limits could not be confirmed, an unknown one, none at all.
        {"nzdsf-50km.json", "G.655.D", 0, "not checked", "G.655.D",
         "no built-in limits for G.655.D (built in: G.652.D; limits/SOURCES.md)"},
        {"smf-25km.json", "G.999", 0, "not checked", "G.999", "no built-in limits for G.999"},
        {"smf-25km.json", nullptr, 0, "not checked", "auto", "the file names no fibre.category"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + (c.category ? c.category : "(none)"));
        TempDir dir;
        const std::string path = withCategory(dir, c.example, c.category);
        const std::string out = dir.file("r.json");
        const ToolRun run = runAnalyzer({"cd", path, "--check", "auto", "--json", "-o", out});
        EXPECT_EQ(c.status, run.status) << run.err;
        const ToolRun schema = validateReport(out);
        EXPECT_EQ(0, schema.status) << schema.out << schema.err;
        const json cd = readJson(out)["results"][0]["dispersion"];
        ASSERT_EQ(1u, cd["checks"].size());
        EXPECT_FALSE(cd.contains("check"));
        EXPECT_EQ(c.verdict, cd["verdict"]);
        EXPECT_EQ(c.verdict, cd["checks"][0]["verdict"]);
        EXPECT_EQ(c.standard, cd["checks"][0]["standard"]);
        if (c.notChecked != nullptr) {
            EXPECT_NE(std::string::npos,
                      cd["checks"][0]["notChecked"].get<std::string>().find(c.notChecked));
            EXPECT_TRUE(cd["checks"][0]["limits"].empty());
            // Said on stderr too, and in the text report; neither counts as a failure.
            EXPECT_NE(std::string::npos,
                      run.err.find(": not checked: " + std::string(c.notChecked)))
                << run.err;
            const ToolRun text = runAnalyzer({"cd", path, "--check", "auto"});
            EXPECT_NE(std::string::npos,
                      text.out.find("\n  not checked: " + std::string(c.notChecked)));
            EXPECT_NE(std::string::npos, text.out.find("\n  overall verdict: not checked\n"));
        }
    }
}

TEST(CheckAuto, ABatchCountsTheFilesNotCheckedApartAndKeepsTheirStatus) {
    TempDir dir;
    const std::string summary = dir.file("s.csv");
    const ToolRun run =
        runAnalyzer({"cd", examplePath("smf-25km.json"), examplePath("nzdsf-50km.json"),
                     examplePath("smf-40km-1490-off.json"), "--check", "auto", "--summary-csv",
                     summary, "--jobs", "2"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos,
              run.out.find("\n    checks: not checked: no built-in limits for G.655.D"));
    EXPECT_NE(std::string::npos,
              run.out.find("overall verdict: 1 of 1 files pass; 2 not checked\n"))
        << run.out;
    const json rows = readCsv(summary);
    ASSERT_EQ(4u, rows.size());
    // auto: a column for each limit of every built-in category.
    const json &head = rows[0];
    const size_t n = head.size();
    EXPECT_EQ((json{"category", "g652d_lambda0_verdict", "g652d_s0_verdict", "overall_verdict",
                    "warnings"}),
              json(std::vector<json>(head.end() - 5, head.end())));
    const char *expected[][4] = {{"G.652.D", "pass", "pass", "pass"},
                                 {"G.655.D", "", "", "not checked"},
                                 {"", "", "", "not checked"}};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 4; ++c)
            EXPECT_EQ(expected[r][c], rows[r + 1][n - 5 + c]) << r << " " << c;

    // The report: a column for the check and one for the overall verdict, each check's
    // table or its reason in the fibre's section; the counts keep the files apart.
    const std::string html = dir.file("r.html");
    ASSERT_EQ(0, runAnalyzer({"report", examplePath("smf-25km.json"),
                              examplePath("nzdsf-50km.json"), "--check", "auto", "-o", html})
                     .status);
    const std::string page = readText(html);
    for (const char *part :
         {"<th>Check each file's own category (--check auto)</th><th class=\"verdict\">Overall "
          "verdict</th>",
          "data-quantity=\"check.0\" data-verdict=\"pass\">pass <span class=\"small\">ITU-T "
          "G.652.D</span>",
          "data-quantity=\"check.0\" data-verdict=\"not checked\">not checked <span "
          "class=\"small\">no built-in limits for G.655.D",
          "data-quantity=\"check.overall\" data-verdict=\"not checked\">not checked</td>",
          "<th>Not checked: no built-in limits for G.655.D", "Overall verdict: pass</p>",
          "1 of 1 checked pass every limit, 1 not checked"})
        EXPECT_NE(std::string::npos, page.find(part)) << part;
}

TEST(CheckOption, NamesAreCheckedAndAutoStandsAlone) {
    const struct {
        std::vector<std::string> options;
        const char *message;
    } cases[] = {
        {{"--check", "g652d,g652d"}, "g652d is given twice"},
        {{"--check", "g652d", "--check", "g652d"}, "g652d is given twice"},
        {{"--check", "auto,g652d"}, "auto takes each file's own category and is given alone"},
        {{"--check", "g655d"}, "g655d is not one of g652d, auto"},
        {{"--check", "g652d,"}, "an empty item"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"cd", examplePath("smf-25km.json")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(2, run.status) << c.message;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    }
    // Spaces around a name, as around a number of a list.
    EXPECT_EQ(0, runAnalyzer({"cd", examplePath("smf-25km.json"), "--check", " g652d "}).status);
}

TEST(OverallVerdict, IsTheWorstOfTheChecksMade) {
    using V = Verdict;
    const struct {
        std::vector<V> checks;
        V overall;
    } cases[] = {
        {{}, V::NotChecked},
        {{V::NotChecked}, V::NotChecked},
        {{V::NotChecked, V::Pass}, V::Pass},
        {{V::Pass, V::Marginal}, V::Marginal},
        {{V::Marginal, V::NotEvaluated, V::Pass}, V::NotEvaluated},
        {{V::NotEvaluated, V::Fail, V::NotChecked}, V::Fail},
        {{V::Fail, V::Pass}, V::Fail},
    };
    for (const auto &c : cases) {
        std::vector<CheckResult> checks;
        for (V v : c.checks) {
            checks.emplace_back();
            checks.back().verdict = v;
        }
        EXPECT_EQ(verdictKey(c.overall), std::string(verdictKey(overallVerdict(checks))))
            << checks.size();
    }
}

// Two checks of one file, G.652.D's (pass) and a customer's (fail at 1550 nm), through the
// writers: every output carries both and the overall verdict, the worst.
TEST(CheckList, EveryOutputCarriesEachCheckAndTheOverallVerdict) {
    Category customer;
    std::string error;
    ASSERT_TRUE(parseLimits("cable.json", R"({"format": "dar4410-limits", "version": 1,
        "categories": [{"name": "Cable 7", "source": {"recommendation": "customer limits 7"},
        "limits": [{"kind": "dispersion", "wavelengthNm": 1550, "max": 16},
                   {"kind": "lambda0", "min": 1300}]}]})",
                            "", customer, error))
        << error;
    // The run holds the customer's limits, so that the curve is sampled at 1550 nm; G.652.D's
    // check needs no sample and is put first.
    RunOptions o;
    o.limits = "cable.json";
    o.limitsFile = customer;
    FileReport r = analyzeText("smf.json", readText(examplePath("smf-25km.json")), o);
    ASSERT_TRUE(r.checked);
    r.checks.insert(r.checks.begin(), checkAgainst("g652d", r.dispersion));
    r.checkList = true;
    r.verdict = overallVerdict(r.checks);
    ASSERT_EQ(Verdict::Fail, r.checks[1].verdict);

    const json doc = json::parse(jsonReport(Command::Dispersion, {r}));
    const json &cd = doc["results"][0]["dispersion"];
    ASSERT_EQ(2u, cd["checks"].size());
    EXPECT_EQ("pass", cd["checks"][0]["verdict"]);
    EXPECT_EQ("fail", cd["checks"][1]["verdict"]);
    EXPECT_EQ("cable.json", cd["checks"][1]["limitsFile"]);
    EXPECT_EQ("fail", cd["verdict"]);

    const std::string text = textReport(Command::Dispersion, r);
    EXPECT_NE(std::string::npos, text.find("\n  check against ITU-T G.652.D: pass\n"));
    EXPECT_NE(std::string::npos, text.find("\n  check against Cable 7: FAIL\n"));
    EXPECT_NE(std::string::npos, text.find("\n  overall verdict: FAIL\n"));

    const std::string summary = textSummary(Command::Dispersion, {r});
    EXPECT_NE(std::string::npos, summary.find("    checks: ITU-T G.652.D pass; Cable 7 FAIL\n"));
    EXPECT_NE(std::string::npos, summary.find("overall verdict: 0 of 1 files pass\n"));

    const std::string csv =
        summaryCsv(Command::Dispersion, {r}, {builtInCategory("g652d"), customer});
    const std::string heading = csv.substr(0, csv.find('\n'));
    EXPECT_NE(std::string::npos,
              heading.find(",category,g652d_lambda0_verdict,g652d_s0_verdict,"
                           "limits_dispersion_1550nm_verdict,limits_lambda0_verdict,"
                           "overall_verdict,warnings"))
        << heading;
    EXPECT_NE(std::string::npos, csv.find(",G.652.D,pass,pass,fail,pass,fail,\n")) << csv;
}

// The columns the summary CSV gained, cell by cell: the fibre's record, every limit's verdict
// (named apart where two would share a name), the overall verdict, the warnings joined.
TEST(SummaryCsvColumns, HoldTheFibresRecordVerdictsAndWarnings) {
    TempDir dir;
    const std::string limits = dir.file("cable.json");
    writeText(limits, R"({"format": "dar4410-limits", "version": 1,
        "categories": [{"name": "Cable 7", "source": {"recommendation": "customer limits 7"},
        "limits": [{"kind": "dispersion", "wavelengthNm": 1550, "max": 18},
                   {"kind": "dispersion", "wavelengthNm": 1550, "min": 17},
                   {"kind": "band", "fromNm": 1530, "toNm": 1565, "upper": [[1530, 30], [1565, 30]]}]}]})");
    json five = readJson(examplePath("smf-25km.json"));
    five["fibre"] = {{"temperatureC", -5.5}, {"cable", "=K-17"}};
    five["dispersion"]["approximation"] = "sellmeier5";
    writeText(dir.file("five.json"), five.dump());
    const std::string csv = dir.file("s.csv");
    const ToolRun run =
        runAnalyzer({"cd", examplePath("smf-25km.json"), dir.file("five.json"),
                     dir.file("absent.json"), "--limits", limits, "--summary-csv", csv});
    EXPECT_EQ(2, run.status) << run.err;
    const json rows = readCsv(csv);
    ASSERT_EQ(4u, rows.size());
    const json &head = rows[0];
    const size_t first = head.size() - 10;
    EXPECT_EQ((json{"length_km", "date", "temperature_c", "cable", "category",
                    "limits_dispersion_1550nm_verdict", "limits_dispersion_1550nm_verdict_2",
                    "limits_band_1530-1565nm_verdict", "overall_verdict", "warnings"}),
              json(std::vector<json>(head.begin() + first, head.end())));
    const std::vector<std::vector<std::string>> want = {
        // D(1550) 16.607: within 18, below 17.
        {"25", "2026-03-14", "20", "Simulated cable A, 48 fibres", "G.652.D", "pass", "fail",
         "pass", "fail", ""},
        // Five terms of four wavelengths: no verdict; the warnings in one cell; a cable that
        // a spreadsheet would take for a formula made text.
        {"25", "", "-5.5", "'=K-17", "", "not evaluated", "not evaluated", "not evaluated",
         "not evaluated",
         "the five-term fit has 4 measured points for 5 coefficients: its zero-dispersion "
         "wavelength and slope are not unique; marker resolution alone moves the "
         "zero-dispersion wavelength by up to 3.31 nm (2.001 ps/km per marker step over 25 km)"},
        // A file not read: every new cell empty.
        {"", "", "", "", "", "", "", "", "", ""},
    };
    for (size_t r = 0; r < want.size(); ++r)
        for (size_t c = 0; c < want[r].size(); ++c)
            EXPECT_EQ(want[r][c], rows[r + 1][first + c]) << "row " << r << ", " << head[first + c];
}

} // namespace
