// dar4410 compare: a fibre against its earlier measurement. The changes and their combined
// marker-resolution +- against the two files' own `cd --json` results, the word and the
// tolerances' verdicts and exit statuses, and the pairs it refuses.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <regex>

namespace {

using nlohmann::json;

// A simulated measurement of fibre `fibre`.
std::string simulated(const TempDir &dir, const std::string &name, std::vector<std::string> extra,
                      const char *fibre = "F1") {
    std::vector<std::string> args{"simulate", "--fibre-id", fibre, "-o", dir.file(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(0, run.status) << run.err;
    return dir.file(name);
}

json cdJson(const std::string &path) {
    const ToolRun run = runAnalyzer({"cd", path, "--json"});
    EXPECT_EQ(0, run.status) << run.err;
    return json::parse(run.out)["results"][0]["dispersion"];
}

json compareJson(const std::vector<std::string> &args, int status) {
    std::vector<std::string> all{"compare", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    const ToolRun run = runAnalyzer(all);
    EXPECT_EQ(status, run.status) << run.err;
    return json::parse(run.out);
}

// Two files of equal content are two measurements that agree (one file named twice is
// refused below).
TEST(Compare, OfTwoFilesWithEqualContentChangesNothing) {
    TempDir dir;
    writeText(dir.file("copy.json"), readText(examplePath("smf-25km.json")));
    const json doc = compareJson(
        {examplePath("smf-25km.json"), dir.file("copy.json"), "--tolerance", "lambda0=2,d=0.5"}, 0);
    writeText(dir.file("c.json"), doc.dump());
    const ToolRun valid = validateAgainst("compare.schema.json", {dir.file("c.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    ASSERT_EQ(6u, doc["quantities"].size()); // lambda0, S0 and D at the four levels
    for (const json &q : doc["quantities"]) {
        EXPECT_EQ(0.0, q["change"].get<double>()) << q.dump();
        EXPECT_EQ(true, q["withinResolution"]) << q.dump();
        EXPECT_EQ("within marker resolution", q["word"]);
    }
    EXPECT_EQ("pass", doc["verdict"]);
}

// lambda0 1311 against 1311.2 nm lies within the two measurements' +- (0.37 nm each); against
// 1313 nm beyond it. The change and the +- are the files' own results, subtracted and added.
TEST(Compare, TellsAChangeFromMarkerResolution) {
    TempDir dir;
    const std::string earlier = simulated(dir, "e.json", {"--lambda0", "1311"});
    const struct {
        const char *lambda0;
        bool within;
        const char *word;
    } cases[] = {{"1311.2", true, "within marker resolution"}, {"1313", false, "changed"}};
    const json e = cdJson(earlier);
    for (const auto &c : cases) {
        const std::string later = simulated(dir, "l.json", {"--lambda0", c.lambda0});
        const json l = cdJson(later);
        const json doc = compareJson({earlier, later, "--at", "1550"}, 0);
        const json &q = doc["quantities"][0];
        ASSERT_EQ("lambda0", q["quantity"]);
        const double ev = e["zeroDispersion"]["wavelengthNm"],
                     lv = l["zeroDispersion"]["wavelengthNm"];
        const double ep = e["markerResolution"]["zeroDispersionWavelengthNm"]["plusMinus"];
        const double lp = l["markerResolution"]["zeroDispersionWavelengthNm"]["plusMinus"];
        EXPECT_EQ(lv - ev, q["change"].get<double>());
        EXPECT_EQ(ep + lp, q["combinedPlusMinus"].get<double>());
        EXPECT_EQ(c.within, q["withinResolution"]) << c.lambda0;
        EXPECT_EQ(c.word, q["word"]) << c.lambda0;
        EXPECT_EQ(c.within, std::abs(lv - ev) <= ep + lp) << c.lambda0;
    }
}

// A tolerance gives a verdict by the decision rule: pass, fail (exit 3), marginal where the
// tolerance lies within the combined +- of the change (1.78 nm +- 0.74: 2 is marginal, 5 a
// pass), which the guarded rule leaves undecided (exit 4).
TEST(Compare, HoldsChangesAgainstTolerances) {
    TempDir dir;
    const std::string earlier = simulated(dir, "e.json", {"--lambda0", "1311"});
    const std::string later = simulated(dir, "l.json", {"--lambda0", "1313"});
    const struct {
        const char *tolerance, *rule;
        int status;
        const char *verdict;
        bool marginal;
        const char *cell; // the class of lambda0's verdict cell on the page
    } cases[] = {{"lambda0=5", "simple", 0, "pass", false, "pass"},
                 {"lambda0=0.5", "simple", 3, "fail", false, "fail"},
                 {"lambda0=2", "simple", 0, "pass", true, "marginal"},
                 {"lambda0=2", "guarded", 4, "undecided", true, "marginal"},
                 {"lambda0=5", "guarded", 0, "pass", false, "pass"},
                 {"lambda0=5,d1550=0.01", "simple", 3, "fail", false, "pass"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tolerance) + " " + c.rule);
        const json doc = compareJson({earlier, later, "--at", "1310,1550", "--tolerance",
                                      c.tolerance, "--decision-rule", c.rule},
                                     c.status);
        EXPECT_EQ(c.verdict, doc["verdict"]);
        EXPECT_EQ(c.marginal, doc["marginal"]);
        // The page colours a verdict as the report does: a marginal pass amber.
        const std::string page = dir.file("page.html");
        EXPECT_EQ(c.status,
                  runAnalyzer({"compare", earlier, later, "--at", "1310,1550", "--tolerance",
                               c.tolerance, "--decision-rule", c.rule, "--html", page})
                      .status);
        const std::string html = readText(page);
        const size_t row = html.find("&lambda;<sub>0</sub> (nm)</th>");
        const size_t cell =
            html.find("<td class=\"", html.find("data-quantity=\"tolerance\"", row));
        EXPECT_EQ(std::string("<td class=\"") + c.cell + "\">",
                  html.substr(cell, std::strlen(c.cell) + 13))
            << html.substr(row, 600);
    }
    // Only the quantities named carry a verdict; the text says the run's.
    const ToolRun text = runAnalyzer({"compare", earlier, later, "--tolerance", "lambda0=0.5"});
    EXPECT_EQ(3, text.status);
    EXPECT_NE(std::string::npos, text.out.find("\ntolerances: EXCEEDED (decision rule: simple)\n"))
        << text.out;
    EXPECT_NE(std::string::npos, text.err.find("a change exceeds its tolerance")) << text.err;
}

// Pairs and options compare refuses, with nothing written.
TEST(Compare, RefusesWhatIsNotOneFibresTwoMeasurements) {
    TempDir dir;
    const std::string f1 = simulated(dir, "f1.json", {});
    const std::string f2 = simulated(dir, "f2.json", {}, "F2");
    const std::string quadratic = simulated(dir, "q.json", {"--aprox", "quadratic"});
    const std::string failing = simulated(dir, "x.json", {"--takes-part", "1,1,0,0"});
    // The same measurement in another file: each row below is refused for its own reason.
    const std::string same = dir.file("same.json");
    writeText(same, readText(f1));
    writeText(dir.file("list.txt"), f1 + "\n");
    // Fibre F1 at other wavelengths, whose levels f1 does not share.
    const std::string shifted =
        simulated(dir, "shifted.json", {"--wavelengths", "1311,1491,1551,1626"});
    const struct {
        std::vector<std::string> args;
        int status;
        const char *message;
    } cases[] = {
        {{f1, f2}, 2, "the earlier measurement is of fibre F1, the later of F2"},
        {{f1, quadratic}, 2, "fitted with sellmeier3, the later with quadratic"},
        {{f1, failing}, 1, "x.json: the zero-dispersion wavelength (a_CDGetZeroDispWavelen)"},
        {{f1, same, "--tolerance", "d1551=0.1"}, 2, "1551 nm is not a level of both measurements"},
        {{f1, shifted, "--tolerance", "d1550=0.1"}, 2, "1550 nm is not a level of both"},
        {{f1, shifted, "--tolerance", "d=0.01"},
         2,
         "--tolerance: d= holds D at the levels both measurements share, and they share none"},
        {{f1, same, "--tolerance", "d=0.1,d1550=0.2,d1550.0=0.3"},
         2,
         "names the level 1550 nm a "
         "second time"},
        {{f1, same, "--tolerance", "lambda=0.5"}, 2, "--tolerance: unknown quantity \"lambda\""},
        {{f1, same, "--tolerance", "lambda0"}, 2, "expected KEY=NUMBER, got lambda0"},
        {{f1, same, "--tolerance", "lambda0=0x1p1"},
         2,
         "expected a finite number above 0, got 0x1p1"},
        {{f1, same, "--tolerance", "lambda0=0.5,"}, 2, "an empty item"},
        {{f1, same, "--tolerance", "s0=1", "--tolerance", "s0=2"}, 2, "s0 is given twice"},
        {{f1}, 2, "compare takes two measurement files, EARLIER LATER, or two lists"},
        {{f1, f2, "--html", f2}, 2, "f2.json; the comparison page would overwrite it"},
        // The batch's page is an output like any: it replaces no list.
        {{"--earlier-from", dir.file("list.txt"), "--later-from", f2, "--html",
          dir.file("list.txt")},
         2,
         "list.txt: is the list of earlier measurements " /* + its path */},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"compare", "-o", dir.file("out.txt")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(c.status, run.status) << c.message << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(0u, occurrences(testing::PrintToString(dir.entries()), "out.txt"));
    }
}

// One file named as both measurements, or one list as both lists, is a copying slip, by
// whatever name it goes: the same path, another spelling, a link, the standard input. Two
// files of equal content are two measurements.
TEST(Compare, RefusesOneFileAsBothMeasurements) {
    TempDir dir;
    const std::string f = simulated(dir, "f.json", {});
    writeText(dir.file("copy.json"), readText(f));
    const std::string respelt = dir.path() + "/./f.json";
    const std::string link = dir.file("link.json"), listLink = dir.file("e-link.txt");
    if (!analyzerOnWindows()) {
        std::filesystem::create_symlink("f.json", link);
        std::filesystem::create_symlink("e.txt", listLink);
    }
    const std::string e = dir.file("e.txt"), l = dir.file("l.txt");
    writeText(e, f + "\n");
    const struct {
        std::vector<std::string> args;
        std::string later; // l.txt's line, for a batch
        std::string stdinPath;
        bool links; // a Unix symbolic link, which wine shows as the file it points to
        std::string message;
    } cases[] = {
        {{f, f},
         "",
         "",
         false,
         "the earlier measurement " + f + " and the later " + f +
             " are one file; compare takes two measurements"},
        {{f, respelt},
         "",
         "",
         false,
         "and the later " + respelt + " are one file, by another name"},
        {{f, link}, "", "", true, "and the later " + link + " are one file, by another name"},
        {{"-", f}, "", f, false, "the earlier measurement on the standard input and the later"},
        {{"--earlier-from", e, "--later-from", e},
         "",
         "",
         false,
         "--earlier-from " + e + " and --later-from " + e + " are one list"},
        {{"--earlier-from", e, "--later-from", "-"}, "", e, false, "are one list"},
        {{"--earlier-from", e, "--later-from", listLink}, "", "", true, "are one list"},
        {{"--earlier-from", e, "--later-from", l},
         f,
         "",
         false,
         "fibre F1: the earlier measurement " + f + " and the later " + f + " are one file"},
        {{"--earlier-from", e, "--later-from", l}, link, "", true, "are one file, by another name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        if (c.links && analyzerOnWindows()) continue;
        writeText(l, c.later + "\n");
        std::vector<std::string> args{"compare", "-o", dir.file("out.txt")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runAnalyzer(args, Streams{c.stdinPath, "", false});
        EXPECT_EQ(2, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(0u, occurrences(testing::PrintToString(dir.entries()), "out.txt"));
    }
    // A copy is another file, in the batch as in a pair (OfTwoFilesWithEqualContent...).
    writeText(l, dir.file("copy.json") + "\n");
    const ToolRun copy = runAnalyzer({"compare", "--earlier-from", e, "--later-from", l});
    EXPECT_EQ(0, copy.status) << copy.err;
    EXPECT_NE(std::string::npos, copy.out.find("1 pair compared: 0 with a change")) << copy.out;
}

// Files whose dates or temperatures say that they may not be the earlier and the later
// measurement are compared all the same, with a warning naming both values in every output.
// Dates are ordered as instants where both give a zone, by the clock as written where both
// give a time without one, by the day otherwise; temperatures are apart beyond the threshold
// only (5 °C unless --max-temperature-difference says otherwise).
TEST(Compare, WarnsOfDatesTheWrongWayRoundAndTemperaturesApart) {
    TempDir dir;
    const std::string reversed = "the later measurement is dated ";
    const struct {
        std::vector<std::string> earlier, later, options;
        std::vector<std::string> warnings; // each warning, or the part of it that tells it
    } cases[] = {
        {{"--date", "2026-03-14"},
         {"--date", "2020-01-01"},
         {},
         {reversed + "2020-01-01, before the earlier one (2026-03-14): files given the wrong way "
                     "round reverse every change's sign"}},
        {{"--date", "2020-01-01"}, {"--date", "2026-03-14"}, {}, {}},
        {{"--date", "2026-03-14"}, {"--date", "2026-03-14"}, {}, {}},
        {{"--date", "2026-03-14"}, {}, {}, {}},
        // 10:00+01:00 is 09:00 UTC, before 09:30 UTC.
        {{"--date", "2026-03-14T09:30Z"},
         {"--date", "2026-03-14T10:00+01:00"},
         {},
         {reversed + "2026-03-14T10:00+01:00"}},
        {{"--date", "2026-03-14T10:00+01:00"}, {"--date", "2026-03-14T09:30Z"}, {}, {}},
        {{"--date", "2026-03-14T10:00"},
         {"--date", "2026-03-14T09:59:59.5"},
         {},
         {reversed + "2026-03-14T09:59:59.5"}},
        {{"--date", "2026-03-14T10:00:00.5Z"},
         {"--date", "2026-03-14T10:00:00.25Z"},
         {},
         {reversed + "2026-03-14T10:00:00.25Z"}},
        // A day alone gives no order within it; a zone against a clock without one neither.
        {{"--date", "2026-03-14T10:00Z"}, {"--date", "2026-03-14"}, {}, {}},
        {{"--date", "2026-03-14T10:00Z"}, {"--date", "2026-03-14T09:00"}, {}, {}},
        {{"--date", "2026-03-15T01:00Z"}, {"--date", "2026-03-14"}, {}, {reversed + "2026-03-14"}},
        {{"--temperature", "21.5"},
         {"--temperature", "4"},
         {},
         {"the measurements were made 17.5 \u00b0C apart (earlier 21.5 \u00b0C, later 4 \u00b0C), "
          "more than --max-temperature-difference 5 \u00b0C"}},
        {{"--temperature", "21.5"}, {"--temperature", "18"}, {}, {}},
        {{"--temperature", "21.5"}, {"--temperature", "16.5"}, {}, {}},
        {{"--temperature", "21.5"}, {}, {}, {}},
        {{"--temperature", "21.5"},
         {"--temperature", "4"},
         {"--max-temperature-difference", "20"},
         {}},
        {{"--temperature", "4"},
         {"--temperature", "4.5"},
         {"--max-temperature-difference", "0"},
         {"0.5 \u00b0C apart (earlier 4 \u00b0C, later 4.5 \u00b0C), more than "
          "--max-temperature-difference 0 \u00b0C"}},
        {{"--date", "2026-03-14", "--temperature", "21.5"},
         {"--date", "2020-01-01", "--temperature", "4"},
         {},
         {reversed + "2020-01-01", "17.5 \u00b0C apart"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.earlier) + " " + testing::PrintToString(c.later) +
                     " " + testing::PrintToString(c.options));
        const std::string e = simulated(dir, "e.json", c.earlier);
        const std::string l = simulated(dir, "l.json", c.later);
        std::vector<std::string> args{"compare",         e, l, "--csv", dir.file("c.csv"), "--html",
                                      dir.file("c.html")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun text = runAnalyzer(args);
        ASSERT_EQ(0, text.status) << text.err;
        args.push_back("--json");
        args.erase(args.begin() + 3, args.begin() + 7);
        const ToolRun jsonRun = runAnalyzer(args);
        ASSERT_EQ(0, jsonRun.status) << jsonRun.err;
        const json warnings = json::parse(jsonRun.out)["warnings"];
        ASSERT_EQ(c.warnings.size(), warnings.size()) << warnings.dump();
        const json csv = readCsv(dir.file("c.csv"));
        EXPECT_EQ("warnings", csv[0].back());
        const std::string html = readText(dir.file("c.html"));
        EXPECT_EQ(c.warnings.size(), occurrences(text.out, "\nwarning  ")) << text.out;
        EXPECT_EQ(c.warnings.size(), occurrences(text.err, "dar4410: warning: ")) << text.err;
        EXPECT_EQ(c.warnings.size(), occurrences(html, "<li data-quantity=\"warning\">"));
        for (size_t i = 0; i < c.warnings.size(); ++i) {
            const std::string w = warnings[i];
            EXPECT_NE(std::string::npos, w.find(c.warnings[i])) << w;
            EXPECT_NE(std::string::npos, text.out.find("\nwarning  " + w + "\n")) << text.out;
            EXPECT_NE(std::string::npos, text.err.find("dar4410: warning: " + w + "\n"))
                << text.err;
            EXPECT_NE(std::string::npos, html.find("<li data-quantity=\"warning\">" + w + "</li>"))
                << html;
            // Every row carries the pair's warnings, joined by "; ".
            for (size_t row = 1; row < csv.size(); ++row)
                EXPECT_NE(std::string::npos, csv[row].back().get<std::string>().find(w)) << row;
        }
        if (c.warnings.empty()) {
            for (size_t row = 1; row < csv.size(); ++row)
                EXPECT_EQ("", csv[row].back()) << row;
        }
    }
    // The member is the schema's.
    writeText(dir.file("w.json"), compareJson({simulated(dir, "e.json", {"--date", "2026-03-14"}),
                                               simulated(dir, "l.json", {"--date", "2020-01-01"})},
                                              0)
                                      .dump());
    const ToolRun valid = validateAgainst("compare.schema.json", {dir.file("w.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    // The threshold is a temperature difference: not below 0.
    const ToolRun negative = runAnalyzer(
        {"compare", dir.file("e.json"), dir.file("l.json"), "--max-temperature-difference", "-1"});
    EXPECT_EQ(2, negative.status);
    EXPECT_NE(std::string::npos,
              negative.err.find("--max-temperature-difference: expected a number from 0 to "
                                "1273.15, got -1"))
        << negative.err;
}

// The batch form pairs the lists' files by fibre identifier, whatever their order; a pair
// that cannot be compared says why in its place, and the run's status is the worst.
TEST(CompareBatch, PairsByIdentifier) {
    TempDir dir;
    const std::string e1 = simulated(dir, "e1.json", {"--lambda0", "1311"}, "G1");
    const std::string e2 = simulated(dir, "e2.json", {"--lambda0", "1312"}, "G2");
    const std::string e3 = simulated(dir, "e3.json", {}, "G3");
    const std::string l1 = simulated(dir, "l1.json", {"--lambda0", "1311.1"}, "G1");
    const std::string l2 = simulated(dir, "l2.json", {"--lambda0", "1314"}, "G2");
    const std::string l3 = simulated(dir, "l3.json", {"--aprox", "quadratic"}, "G3");
    writeText(dir.file("earlier.txt"), e1 + "\n" + e2 + "\n" + e3 + "\n");
    writeText(dir.file("later.txt"), l3 + "\n" + l2 + "\n" + l1 + "\n");
    const ToolRun run = runAnalyzer({"compare", "--earlier-from", dir.file("earlier.txt"),
                                     "--later-from", dir.file("later.txt"), "--json", "--at",
                                     "1550", "--csv", dir.file("pairs.csv")});
    EXPECT_EQ(2, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("fibre G3: the earlier measurement is fitted with "
                                              "sellmeier3, the later with quadratic"))
        << run.err;
    writeText(dir.file("c.json"), run.out);
    const ToolRun valid = validateAgainst("compare.schema.json", {dir.file("c.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    const json pairs = json::parse(run.out)["pairs"];
    ASSERT_EQ(3u, pairs.size());
    const std::string later[] = {l1, l2, l3};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(later[i], pairs[i]["later"]["file"]) << i;
    EXPECT_EQ("within marker resolution", pairs[0]["quantities"][0]["word"]);
    EXPECT_EQ("changed", pairs[1]["quantities"][0]["word"]);
    EXPECT_FALSE(pairs[2].contains("quantities"));
    // The pair's own comparison is the single form's.
    const json single = compareJson({e2, l2, "--at", "1550"}, 0);
    EXPECT_EQ(single["quantities"], pairs[1]["quantities"]);
    EXPECT_EQ(8u, occurrences(readText(dir.file("pairs.csv")), "\n")); // heading, 3 + 3 + 1 rows
}

TEST(CompareBatch, RefusesListsThatDoNotPair) {
    TempDir dir;
    const std::string g1 = simulated(dir, "g1.json", {}, "G1");
    const std::string g1b = simulated(dir, "g1b.json", {}, "G1");
    const std::string g2 = simulated(dir, "g2.json", {}, "G2");
    writeText(dir.file("none.json"), readText(examplePath("smf-40km-1490-off.json")));
    const struct {
        std::vector<std::string> earlier, later;
        const char *message;
    } cases[] = {
        {{g1, g2}, {g1}, "g2.json: fibre G2 has no later measurement to pair with"},
        {{g1}, {g1, g2}, "g2.json: fibre G2 has no earlier measurement to pair with"},
        {{g1, g1b}, {g1}, "are both of fibre G1 among the earlier measurements"},
        {{g1}, {dir.file("none.json")}, "none.json: names no fibre.identifier"},
        {{g1}, {dir.file("absent.json")}, "absent.json: cannot open the file"},
    };
    for (const auto &c : cases) {
        std::string earlier, later;
        for (const std::string &f : c.earlier)
            earlier += f + "\n";
        for (const std::string &f : c.later)
            later += f + "\n";
        writeText(dir.file("e.txt"), earlier);
        writeText(dir.file("l.txt"), later);
        const ToolRun run =
            runAnalyzer({"compare", "--earlier-from", dir.file("e.txt"), "--later-from",
                         dir.file("l.txt"), "-o", dir.file("out.txt")});
        EXPECT_EQ(2, run.status) << c.message;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(0u, occurrences(testing::PrintToString(dir.entries()), "out.txt"));
    }
    // Both lists are inputs, each named as what it is.
    for (const auto &list : {std::make_pair("e.txt", "the list of earlier measurements"),
                             std::make_pair("l.txt", "the list of later measurements")}) {
        writeText(dir.file("e.txt"), g1 + "\n");
        writeText(dir.file("l.txt"), g1 + "\n");
        const ToolRun run =
            runAnalyzer({"compare", "--earlier-from", dir.file("e.txt"), "--later-from",
                         dir.file("l.txt"), "--csv", dir.file(list.first)});
        EXPECT_EQ(2, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(std::string(list.first) + ": is " + list.second))
            << run.err;
        EXPECT_EQ(g1 + "\n", readText(dir.file(list.first)));
    }
    const ToolRun both = runAnalyzer({"compare", "--earlier-from", "-", "--later-from", "-"});
    EXPECT_EQ(2, both.status);
    EXPECT_NE(std::string::npos, both.err.find("both the standard input")) << both.err;
    const ToolRun mixed = runAnalyzer({"compare", g1, "--earlier-from", dir.file("e.txt")});
    EXPECT_EQ(2, mixed.status);
    EXPECT_NE(std::string::npos, mixed.err.find("compare takes two measurement files"))
        << mixed.err;
}

// The page's table holds the JSON document's numbers (each cell's data-value reads back to
// the same double), words and verdicts, a row per quantity in order; text from the files is
// escaped wherever the page shows it.
TEST(Compare, WritesItsTableAsAPage) {
    TempDir dir;
    const char *hostile = "<b>F&1</b>\"'";
    const std::string earlier = simulated(dir, "e&1.json", {"--lambda0", "1311"}, hostile);
    const std::string later = simulated(dir, "l.json", {"--lambda0", "1313"}, hostile);
    const std::vector<std::string> args{earlier, later, "--tolerance", "lambda0=0.5,d1550=5"};
    const json doc = compareJson(args, 3);
    std::vector<std::string> page{"compare", "--html", dir.file("c.html")};
    page.insert(page.end(), args.begin(), args.end());
    ASSERT_EQ(3, runAnalyzer(page).status);
    const std::string html = readText(dir.file("c.html"));
    EXPECT_EQ(0u, html.rfind("<!DOCTYPE html>", 0));
    EXPECT_NE(std::string::npos, html.find("Content-Security-Policy"));
    EXPECT_EQ(std::string::npos, html.find("<b>")) << html;
    EXPECT_EQ(std::string::npos, html.find("e&1")) << html;
    EXPECT_EQ(4u, occurrences(html, "&lt;b&gt;F&amp;1&lt;/b&gt;")) << html; // title, h1, 2 rows

    const size_t body = html.find("<table class=\"comparison\">");
    ASSERT_NE(std::string::npos, body);
    const std::string table = html.substr(body, html.find("</table>", body) - body);
    const std::regex row("<tr><th scope=\"row\">.*?</tr>");
    const std::regex value("data-quantity=\"([a-zA-Z]+)\" data-value=\"([^\"]+)\"");
    const std::regex words("<td(?: class=\"[a-z]+\")?>([a-zA-Z ]+)</td>");
    size_t i = 0;
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row);
         r != std::sregex_iterator(); ++r, ++i) {
        ASSERT_LT(i, doc["quantities"].size());
        const json &q = doc["quantities"][i];
        const std::string cells = r->str();
        size_t values = 0;
        for (auto v = std::sregex_iterator(cells.begin(), cells.end(), value);
             v != std::sregex_iterator(); ++v, ++values)
            EXPECT_EQ(q[(*v)[1].str()].get<double>(), std::stod((*v)[2].str()))
                << q["quantity"] << " " << (*v)[1];
        EXPECT_EQ(q["tolerance"].is_null() ? 4u : 5u, values) << cells;
        std::vector<std::string> said;
        for (auto w = std::sregex_iterator(cells.begin(), cells.end(), words);
             w != std::sregex_iterator(); ++w)
            said.push_back((*w)[1].str());
        ASSERT_FALSE(said.empty()) << cells;
        EXPECT_EQ(q["word"], said.front()) << cells;
        if (!q["verdict"].is_null()) {
            ASSERT_EQ(2u, said.size()) << cells;
            EXPECT_EQ(q["verdict"] == "fail" ? "EXCEEDED" : q["verdict"].get<std::string>(),
                      said.back());
        }
    }
    EXPECT_EQ(doc["quantities"].size(), i);
    EXPECT_NE(std::string::npos, html.find("Tolerances: <strong>EXCEEDED</strong>"));
}

// The batch's page holds every pair: first the summary of the changes, a row per pair in the
// earlier list's order whose cells hold the JSON document's changes, words and verdicts (a
// pair not compared with its reason, a pair's warnings under its row), then a section per
// pair, each starting a printed page; text from the files is escaped wherever it is shown.
// The page is the same whichever form stdout takes.
TEST(CompareBatch, WritesEveryPairOnOnePage) {
    TempDir dir;
    const char *hostile = "<b>F&1</b>\"'";
    const std::string e1 = simulated(dir, "e1.json", {"--date", "2026-03-14"}, "G1");
    const std::string e2 = simulated(dir, "e2.json", {}, hostile);
    const std::string e3 = simulated(dir, "e3.json", {}, "G3");
    const std::string l1 =
        simulated(dir, "l1.json", {"--lambda0", "1313", "--date", "2020-01-01"}, "G1");
    // 1625 nm the earlier measurement's alone: no change there in the pair's row.
    const std::string l2 =
        simulated(dir, "l2.json", {"--wavelengths", "1310,1490,1550,1600"}, hostile);
    const std::string l3 = simulated(dir, "l3.json", {"--aprox", "quadratic"}, "G3");
    writeText(dir.file("earlier.txt"), e1 + "\n" + e2 + "\n" + e3 + "\n");
    writeText(dir.file("later.txt"), l3 + "\n" + l2 + "\n" + l1 + "\n");
    std::vector<std::string> args{"compare",
                                  "--earlier-from",
                                  dir.file("earlier.txt"),
                                  "--later-from",
                                  dir.file("later.txt"),
                                  "--tolerance",
                                  "lambda0=0.5",
                                  "--html",
                                  dir.file("page.html")};
    const ToolRun text = runAnalyzer(args);
    EXPECT_EQ(2, text.status) << text.err; // G3's pair cannot be compared
    EXPECT_NE(std::string::npos, text.err.find("dar4410: fibre G1: warning: the later measurement "
                                               "is dated 2020-01-01"))
        << text.err;
    const std::string html = readText(dir.file("page.html"));
    args.push_back("--json");
    const ToolRun jsonRun = runAnalyzer(args);
    EXPECT_EQ(2, jsonRun.status) << jsonRun.err;
    EXPECT_EQ(html, readText(dir.file("page.html")));
    writeText(dir.file("pairs.json"), jsonRun.out); // a pair with a warning, one not compared
    const ToolRun valid = validateAgainst("compare.schema.json", {dir.file("pairs.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    const json pairs = json::parse(jsonRun.out)["pairs"];
    ASSERT_EQ(3u, pairs.size());
    EXPECT_EQ(1u, pairs[0]["warnings"].size());

    EXPECT_EQ(0u, html.rfind("<!DOCTYPE html>", 0));
    EXPECT_NE(std::string::npos, html.find("Content-Security-Policy"));
    EXPECT_NE(std::string::npos, html.find("section.fibre { margin-top: 0; break-before: page; }"));
    EXPECT_EQ(std::string::npos, html.find("<b>")) << html;
    EXPECT_NE(std::string::npos, html.find("&lt;b&gt;F&amp;1&lt;/b&gt;&quot;'"));
    EXPECT_NE(std::string::npos, html.find("3: 2 compared, 1 not compared"));
    EXPECT_NE(std::string::npos, html.find("<td data-quantity=\"tolerances\" data-verdict=\"fail\">"
                                           "EXCEEDED (marginal) (decision rule: simple)"))
        << html;

    // The summary first, then one section per pair in order.
    const size_t summary = html.find("<table class=\"summary comparisons\">");
    ASSERT_NE(std::string::npos, summary);
    const size_t summaryEnd = html.find("</table>", summary);
    EXPECT_LT(summaryEnd, html.find("<section"));
    const std::regex section(
        "<section class=\"fibre\" id=\"pair-([0-9]+)\" data-fibre=\"([^\"]*)\">");
    size_t sections = 0;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), section);
         m != std::sregex_iterator(); ++m, ++sections) {
        EXPECT_EQ(std::to_string(sections + 1), (*m)[1].str());
        EXPECT_GT(static_cast<size_t>(m->position()), summaryEnd);
    }
    EXPECT_EQ(3u, sections);
    for (const std::string &part : {std::string("<h2>Fibre G1</h2>"),
                                    std::string("<h2>Fibre &lt;b&gt;F&amp;1&lt;/b&gt;&quot;'</h2>"),
                                    std::string("<h2>Fibre G3</h2>")})
        EXPECT_EQ(1u, occurrences(html, part)) << part;

    // Each row against its pair's JSON: a cell per quantity at the page's levels.
    const std::string table = html.substr(summary, summaryEnd - summary);
    const std::regex row("<tr data-fibre=\"[^\"]*\" data-status=\"([a-z ]+)\">.*?</tr>");
    const std::regex cell("data-quantity=\"([a-z0-9]+)\\.change\" data-value=\"([^\"]+)\"(?: "
                          "data-at=\"([^\"]+)\")? data-word=\"([a-z -]+)\"(?: "
                          "data-verdict=\"([a-z]+)\")?");
    const std::regex verdict("data-quantity=\"tolerances\" data-verdict=\"([a-z]+)\"");
    size_t i = 0;
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row);
         r != std::sregex_iterator(); ++r, ++i) {
        ASSERT_LT(i, pairs.size());
        const json &pair = pairs[i];
        const std::string cells = r->str();
        if (pair.contains("error")) {
            EXPECT_EQ("not compared", (*r)[1].str());
            EXPECT_NE(std::string::npos, cells.find("<strong>Not compared:</strong> the earlier "
                                                    "measurement is fitted with sellmeier3"))
                << cells;
            continue;
        }
        EXPECT_EQ("compared", (*r)[1].str());
        size_t shown = 0;
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell);
             c != std::sregex_iterator(); ++c, ++shown) {
            const json *q = nullptr;
            for (const json &candidate : pair["quantities"])
                if (candidate["quantity"] == (*c)[1].str() &&
                    ((*c)[3].str().empty() ||
                     candidate["wavelengthNm"].get<double>() == std::stod((*c)[3].str())))
                    q = &candidate;
            ASSERT_NE(nullptr, q) << c->str();
            EXPECT_EQ((*q)["change"].get<double>(), std::stod((*c)[2].str())) << c->str();
            EXPECT_EQ((*q)["word"], (*c)[4].str());
            EXPECT_EQ((*q)["verdict"].is_null() ? "" : (*q)["verdict"].get<std::string>(),
                      (*c)[5].str());
        }
        EXPECT_EQ(pair["quantities"].size(), shown) << cells;
        std::smatch v;
        ASSERT_TRUE(std::regex_search(cells, v, verdict)) << cells;
        EXPECT_EQ(pair["verdict"], v[1].str());
    }
    EXPECT_EQ(3u, i);
    // The second pair lacks 1625 nm, which the first shares: its cell there is empty.
    EXPECT_EQ(1u, occurrences(table, "<th>D at 1625 nm (ps/(nm km))</th>")) << table;
    EXPECT_EQ(1u, occurrences(table, "<td class=\"na\">&ndash;</td>")) << table;
    // G1's warning on the line under its row, and in its section.
    EXPECT_NE(std::string::npos,
              table.find("</tr>\n<tr class=\"notes\"><td colspan=\"8\"><ul class=\"warnings\"><li "
                         "data-quantity=\"warning\">the later measurement is dated 2020-01-01"))
        << table;
    EXPECT_EQ(2u, occurrences(html, "<li data-quantity=\"warning\">"));
}

} // namespace
