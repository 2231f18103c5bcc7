// --check with several categories and --check auto: each file's fibre.category chooses its
// built-in limits, a file without them is "not checked" (no verdict, no change of the exit
// status), and every output carries each check and the file's overall verdict.
#include "analysis/check.h"
#include "reading/builtin_categories.h"
#include "reading/limits_file.h"
#include "run/run.h"
#include "tool_runner.h"
#include "writers/report.h"

#include <gtest/gtest.h>

namespace {

using namespace tool;
using nlohmann::json;

// The built-in category `key`.
Category builtIn(const std::string &key) {
    for (const Category &c : builtInCategories())
        if (c.key == key) return c;
    ADD_FAILURE() << "no built-in category " << key;
    return Category{};
}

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
        // Spaces around the name are trimmed.
        {"smf-25km.json", " G.652.D ", 0, "pass", "g652d", nullptr},
        // An NZDSF judged against G.652.D fails: the category, not the fibre, chose it.
        {"nzdsf-50km.json", "G.652.D", 3, "fail", "g652d", nullptr},
        {"nzdsf-50km.json", "G.655.D", 0, "pass", "g655d", nullptr},
        // A name that only looks like a built-in one is another name, shown escaped.
        {"smf-25km.json", "G.652\u200b.D", 0, "not checked", "G.652\u200b.D",
         "fibre.category \"G.652\\u200b.D\" is not G.652.D, though near it"},
        // An unknown category, none at all.
        {"smf-25km.json", "G.999", 0, "not checked", "G.999",
         "no built-in limits for \"G.999\" (built in: G.652.A, G.652.B"},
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
              run.out.find("\n    checks: not checked: the file names no fibre.category"));
    EXPECT_NE(std::string::npos,
              run.out.find("overall verdict: 2 of 2 files pass; 1 not checked\n"))
        << run.out;
    const json rows = readCsv(summary);
    ASSERT_EQ(4u, rows.size());
    // auto: the columns of each limit of every built-in category.
    const json &head = rows[0];
    const auto column = [&head](const std::string &name) {
        for (size_t i = 0; i < head.size(); ++i)
            if (head[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return size_t{0};
    };
    for (const Category &c : builtInCategories()) {
        size_t verdicts = 0;
        for (const json &name : head) {
            const std::string n = name.get<std::string>();
            verdicts += n.compare(0, c.key.size() + 1, c.key + "_") == 0 && n.size() > 8 &&
                        n.compare(n.size() - 8, 8, "_verdict") == 0;
        }
        EXPECT_EQ(c.limits.size(), verdicts) << c.key;
    }
    const char *expected[][4] = {{"G.652.D", "pass", "pass", "pass"},
                                 {"G.655.D", "", "", "pass"},
                                 {"", "", "", "not checked"}};
    const size_t at[] = {column("category"), column("g652d_lambda0_verdict"),
                         column("g652d_s0_verdict"), column("overall_verdict")};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 4; ++c)
            EXPECT_EQ(expected[r][c], rows[r + 1][at[c]]) << r << " " << c;
    EXPECT_EQ("pass", rows[2][column("g655d_band_1460-1625nm_verdict")]);
    EXPECT_EQ("simple", rows[1][column("decision_rule")]);

    // The report: a column for the check and one for the overall verdict, each check's
    // table or its reason in the fibre's section; the counts keep the files apart.
    const std::string html = dir.file("r.html");
    ASSERT_EQ(0, runAnalyzer({"report", examplePath("smf-25km.json"),
                              examplePath("smf-40km-1490-off.json"), "--check", "auto", "-o", html})
                     .status);
    const std::string page = readText(html);
    for (const char *part :
         {"<th>Check each file's own category (--check auto)</th><th class=\"verdict\">Overall "
          "verdict</th>",
          "data-quantity=\"check.0\" data-verdict=\"pass\">pass <span class=\"small\">ITU-T "
          "G.652.D</span>",
          "data-quantity=\"check.0\" data-verdict=\"not checked\">not checked <span "
          "class=\"small\">the file names no fibre.category",
          "data-quantity=\"check.overall\" data-verdict=\"not checked\">not checked</td>",
          "<th>Not checked: the file names no fibre.category", "Overall verdict: pass</p>",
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
        // A name and a key of one category are one category.
        {{"--check", "G.652.D,g652d"}, "g652d is given twice"},
        {{"--check", "auto,g652d"}, "auto is given alone"},
        {{"--check", "list,g652d"}, "list is given alone"},
        {{"--check", "g655x"}, "\"g655x\" is not a built-in category; one of G.652.A, G.652.B"},
        // A look-alike is refused, shown escaped.
        {{"--check", "G.652\u200b.D"}, "\"G.652\\u200b.D\" is not a built-in category"},
        {{"--check", "g652d,"}, "an empty item"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"cd", examplePath("smf-25km.json")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(2, run.status) << c.message;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    }
    // Spaces around a name, as around a number of a list; a key, a name or a title, in any
    // case.
    for (const char *name : {" g652d ", "G.652.D", "itu-t g.652.d", "G652D", "g.652.d"}) {
        const ToolRun run = runAnalyzer({"cd", examplePath("smf-25km.json"), "--check", name});
        EXPECT_EQ(0, run.status) << name << run.err;
        EXPECT_NE(std::string::npos, run.out.find("check against ITU-T G.652.D: pass")) << name;
    }
}

// --check list: every built-in category with its source and limits, and no file read.
TEST(CheckOption, ListPrintsTheBuiltInCategories) {
    const ToolRun run = runAnalyzer({"cd", "--check", "list"});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(17u, builtInCategories().size());
    for (const Category &c : builtInCategories())
        EXPECT_NE(std::string::npos, run.out.find("\n" + c.key + " ")) << c.key;
    for (const char *line :
         {"\ng655d    ITU-T G.655.D\n", "source: ITU-T G.655 (11/2009)",
          "D over the band: D between its curves over 1460 to 1625 nm",
          "|D| over the band: |D| at most 3.5 ps/(nm km) over 1525 to 1575 nm",
          "Dmax - Dmin over the band: D of one sign, Dmax - Dmin at most 5 ps/(nm km) over 1530 "
          "to 1565 nm",
          "can override", "--limits FILE"})
        EXPECT_NE(std::string::npos, run.out.find(line)) << line;
    EXPECT_EQ(2, runAnalyzer({"cd", examplePath("smf-25km.json"), "--check", "list"}).status);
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
        {{V::Pass, V::Undecided}, V::Undecided},
        {{V::Undecided, V::ModelDependent, V::Pass}, V::ModelDependent},
        {{V::ModelDependent, V::NotEvaluated, V::Pass}, V::NotEvaluated},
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
    r.checks.insert(r.checks.begin(), checkAgainst(builtIn("g652d"), r.dispersion));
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

    const std::string csv = summaryCsv(Command::Dispersion, {r}, {builtIn("g652d"), customer});
    const std::string heading = csv.substr(0, csv.find('\n'));
    EXPECT_NE(std::string::npos,
              heading.find(",category,g652d_lambda0_value,g652d_lambda0_plus_minus,"
                           "g652d_lambda0_margin,g652d_lambda0_verdict,g652d_lambda0_qualifiers,"
                           "g652d_s0_value,"))
        << heading;
    EXPECT_NE(std::string::npos,
              heading.find(",limits_dispersion_1550nm_verdict,limits_dispersion_1550nm_qualifiers,"
                           "limits_lambda0_value,"))
        << heading;
    EXPECT_NE(std::string::npos,
              heading.find(",overall_verdict,warnings,decision_rule,overall_qualifiers"))
        << heading;
    // The customer's D(1550): 16.607 against at most 16, outside by 0.607; then lambda0 at
    // least 1300, inside by 12.246; the overall verdict, no warning, the rule.
    EXPECT_NE(std::string::npos,
              csv.find(",16.607081078845958,0.015374813863250125,-0.6070810788459582,fail,,"
                       "1312.2463293394048,0.36726103145110756,12.246329339404838,pass,,fail,,"
                       "simple,\n"))
        << csv;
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
    const std::vector<std::string> names = {"length_km",
                                            "date",
                                            "temperature_c",
                                            "cable",
                                            "category",
                                            "limits_dispersion_1550nm_verdict",
                                            "limits_dispersion_1550nm_2_verdict",
                                            "limits_band_1530-1565nm_verdict",
                                            "overall_verdict",
                                            "warnings"};
    std::vector<size_t> at;
    for (const std::string &name : names) {
        size_t i = 0;
        while (i < head.size() && head[i] != name)
            ++i;
        ASSERT_LT(i, head.size()) << name;
        at.push_back(i);
    }
    // Each limit's cells in order: value, +-, margin, verdict, qualifiers.
    EXPECT_EQ("limits_dispersion_1550nm_value", head[at[5] - 3]);
    EXPECT_EQ("limits_dispersion_1550nm_qualifiers", head[at[5] + 1]);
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
            EXPECT_EQ(want[r][c], rows[r + 1][at[c]]) << "row " << r << ", " << names[c];
    // The first file's D(1550) against at most 18: inside by 1.393, and its +-.
    EXPECT_EQ("16.607081078845958", rows[1][at[5] - 3]);
    EXPECT_EQ("1.3929189211540418", rows[1][at[5] - 1]);
    EXPECT_NE("", rows[1][at[5] - 2]);
}

} // namespace
