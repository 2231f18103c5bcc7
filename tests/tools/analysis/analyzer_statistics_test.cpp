// A batch's statistics by cable, against a computation by hand from the same run's per-file
// results: a small fixture of two cables, a fibre out of its limits, a failing analysis and a
// file that cannot be read, in every output (JSON, text, statistics CSV, report).
#include "model/statistics.h"
#include "run/value_log.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using nlohmann::json;
using namespace tool;

// Cable A: F1 and F2 analysed (F2's lambda0 outside G.652.D's 1300 to 1324 nm), F3 whose
// zero search fails (two wavelengths take part); cable B: F4 alone; a file not read, which
// names no cable.
struct Fixture {
    TempDir dir;
    std::vector<std::string> files;
    Fixture() {
        const struct {
            const char *name, *id, *cable, *lambda0, *takesPart;
        } fibres[] = {{"f1.json", "F1", "A", "1311", "1,1,1,1"},
                      {"f2.json", "F2", "A", "1330", "1,1,1,1"},
                      {"f3.json", "F3", "A", "1312", "1,1,0,0"},
                      {"f4.json", "F4", "B", "1313", "1,1,1,1"}};
        for (const auto &f : fibres) {
            const ToolRun made =
                runAnalyzer({"simulate", "--fibre-id", f.id, "--cable", f.cable, "--lambda0",
                             f.lambda0, "--takes-part", f.takesPart, "-o", dir.file(f.name)});
            EXPECT_EQ(0, made.status) << made.err;
            files.push_back(dir.file(f.name));
        }
        writeText(dir.file("bad.json"), "{\"format\": \"dar4410-measurement\", \"version\": 2}");
        files.push_back(dir.file("bad.json"));
    }
    ToolRun run(std::vector<std::string> options) const {
        std::vector<std::string> args{"cd"};
        args.insert(args.end(), files.begin(), files.end());
        args.insert(args.end(), options.begin(), options.end());
        return runAnalyzer(args);
    }
};

// The mean and sample standard deviation of two values, written as a person would; the
// analyzer's running update orders the operations otherwise, so the two agree to rounding.
void expectTwo(const json &stat, double a, double b, const char *atMin, const char *atMax) {
    EXPECT_EQ(2, stat["count"]);
    EXPECT_EQ(std::min(a, b), stat["minimum"].get<double>());
    EXPECT_EQ(std::max(a, b), stat["maximum"].get<double>());
    EXPECT_EQ(atMin, stat["minimumFibre"]);
    EXPECT_EQ(atMax, stat["maximumFibre"]);
    const double mean = (a + b) / 2, deviation = std::fabs(a - b) / std::sqrt(2.0);
    EXPECT_NEAR(mean, stat["mean"].get<double>(), 1e-12 * std::fabs(mean));
    EXPECT_NEAR(deviation, stat["standardDeviation"].get<double>(), 1e-9 * deviation);
}

TEST(Statistics, MatchAComputationByHandInEveryOutput) {
    const Fixture fx;
    const ToolRun run = fx.run(
        {"--check", "g652d", "--at", "1550", "--json", "--stats-csv", fx.dir.file("stats.csv")});
    EXPECT_EQ(2, run.status) << run.err; // the file not read
    const json doc = json::parse(run.out);
    writeText(fx.dir.file("report.json"), run.out);
    const ToolRun valid = validateAgainst("report.schema.json", {fx.dir.file("report.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    const json &r = doc["results"];
    const auto at = [&](size_t i, const char *what) {
        const json &d = r[i]["dispersion"];
        if (std::string(what) == "lambda0")
            return d["zeroDispersion"]["wavelengthNm"].get<double>();
        if (std::string(what) == "s0") return d["zeroDispersion"]["slopePsPerNm2Km"].get<double>();
        if (std::string(what) == "d") return d["levels"][0]["dispersionPsPerNmKm"].get<double>();
        if (std::string(what) == "total")
            return d["levels"][0]["totalDispersionPsPerNm"].get<double>();
        return d["fitQuality"]["rmsResidualPsPerKm"].get<double>();
    };
    const json &cables = doc["statistics"]["cables"];
    ASSERT_EQ(3u, cables.size()) << cables.dump(1);
    const json &a = cables[0];
    EXPECT_EQ("A", a["cable"]);
    EXPECT_EQ(3, a["files"]);
    EXPECT_EQ(2, a["analysed"]); // F3's failure counts as a file, its values do not enter
    EXPECT_EQ((json{{"pass", 1},
                    {"marginal", 0},
                    {"fail", 1},
                    {"undecided", 0},
                    {"modelDependent", 0},
                    {"notEvaluated", 1}}),
              a["verdicts"]);
    expectTwo(a["zeroDispersionWavelengthNm"], at(0, "lambda0"), at(1, "lambda0"), "F1", "F2");
    // A larger lambda0 lowers D at 1550 nm.
    expectTwo(a["levels"][0]["dispersionPsPerNmKm"], at(0, "d"), at(1, "d"), "F2", "F1");
    expectTwo(a["levels"][0]["totalDispersionPsPerNm"], at(0, "total"), at(1, "total"), "F2", "F1");
    const json &s0 = a["zeroDispersionSlopePsPerNm2Km"];
    expectTwo(s0, at(0, "s0"), at(1, "s0"), at(0, "s0") < at(1, "s0") ? "F1" : "F2",
              at(0, "s0") < at(1, "s0") ? "F2" : "F1");
    const json &rms = a["rmsResidualPsPerKm"];
    expectTwo(rms, at(0, "rms"), at(1, "rms"), at(0, "rms") < at(1, "rms") ? "F1" : "F2",
              at(0, "rms") < at(1, "rms") ? "F2" : "F1");
    // The percentiles of two values, interpolated between them in the estimator's order, and
    // Ppk against G.652.D's lambda0 window, 1300 to 1324 nm: bit for bit.
    const json &zero = a["zeroDispersionWavelengthNm"];
    const double lo = std::min(at(0, "lambda0"), at(1, "lambda0")),
                 hi = std::max(at(0, "lambda0"), at(1, "lambda0"));
    EXPECT_EQ(lo + (1.0 * 0.05 - 0.0) * (hi - lo), zero["p5"].get<double>());
    EXPECT_EQ(lo + 0.5 * (hi - lo), zero["p50"].get<double>());
    EXPECT_EQ(lo + 0.95 * (hi - lo), zero["p95"].get<double>());
    EXPECT_EQ((json{{"low", 1300.0}, {"high", 1324.0}}), zero["limits"]);
    const double mean = zero["mean"].get<double>(), sd = zero["standardDeviation"].get<double>();
    EXPECT_EQ(std::min((1324.0 - mean) / (3.0 * sd), (mean - 1300.0) / (3.0 * sd)),
              zero["ppk"].get<double>());
    // S0 has only an upper limit: Ppk is one-sided.
    const json &slope = a["zeroDispersionSlopePsPerNm2Km"];
    EXPECT_EQ((json{{"low", nullptr}, {"high", 0.092}}), slope["limits"]);
    EXPECT_EQ((0.092 - slope["mean"].get<double>()) /
                  (3.0 * slope["standardDeviation"].get<double>()),
              slope["ppk"].get<double>());
    // D at 1550 nm has no limit under G.652.D: no Ppk.
    EXPECT_TRUE(a["levels"][0]["dispersionPsPerNmKm"]["limits"].is_null());
    EXPECT_TRUE(a["levels"][0]["dispersionPsPerNmKm"]["ppk"].is_null());
    // The fibres a certificate names: F2 out of its window, F3 without a verdict.
    ASSERT_EQ(2u, a["noted"].size());
    EXPECT_EQ("F2", a["noted"][0]["fibre"]);
    EXPECT_EQ("fail", a["noted"][0]["verdict"]);
    EXPECT_EQ("ITU-T G.652.D: zero-dispersion wavelength 1329.971 nm (1300 to 1324 nm): FAIL, "
              "margin -5.971",
              a["noted"][0]["reason"]);
    EXPECT_EQ("F3", a["noted"][1]["fibre"]);
    EXPECT_EQ("not evaluated", a["noted"][1]["verdict"]);

    // One fibre: its value is every figure but the standard deviation, which is undefined.
    const json &b = cables[1];
    EXPECT_EQ("B", b["cable"]);
    const json &one = b["zeroDispersionWavelengthNm"];
    EXPECT_EQ(1, one["count"]);
    EXPECT_EQ(at(3, "lambda0"), one["mean"].get<double>());
    EXPECT_EQ(at(3, "lambda0"), one["minimum"].get<double>());
    EXPECT_TRUE(one["standardDeviation"].is_null());
    // The file not read: no cable, counted, nothing analysed, no verdict.
    const json &none = cables[2];
    EXPECT_TRUE(none["cable"].is_null());
    EXPECT_EQ(1, none["files"]);
    EXPECT_EQ(0, none["analysed"]);
    EXPECT_EQ(1, none["verdicts"]["notEvaluated"]);
    EXPECT_EQ(0, none["zeroDispersionWavelengthNm"]["count"]);
    EXPECT_TRUE(none["zeroDispersionWavelengthNm"]["mean"].is_null());

    // The CSV holds the same numbers; the undefined deviation and a group's missing values
    // are empty cells.
    const json rows = readCsv(fx.dir.file("stats.csv"));
    ASSERT_EQ(14u, rows.size()); // heading; A and B five quantities, the file not read three
    EXPECT_EQ("cable", rows[0][0]);
    EXPECT_EQ((json{"A", "3", "2", "1", "0", "1", "1", "lambda0", "", "nm", "2"}),
              json(std::vector<json>(rows[1].begin(), rows[1].begin() + 11)));
    EXPECT_EQ(a["zeroDispersionWavelengthNm"]["mean"].get<double>(),
              std::stod(rows[1][13].get<std::string>()));
    EXPECT_EQ("1550", rows[3][8]);
    EXPECT_EQ("B", rows[6][0]);
    EXPECT_EQ("", rows[6][16]);
    EXPECT_EQ("", rows[11][0]);
    EXPECT_EQ("", rows[11][13]);

    // The text summary ends with the same statistics, the undefined deviation in words.
    const ToolRun text = fx.run({"--check", "g652d", "--at", "1550"});
    const std::string tail = text.out.substr(summaryTable(text.out).size());
    // The columns added after those there first: the counts of no clear verdict, the
    // category, the percentiles, the limits and Ppk.
    EXPECT_EQ((json{"undecided", "model_dependent", "category", "p5", "p50", "p95", "lower_limit",
                    "upper_limit", "ppk"}),
              json(std::vector<json>(rows[0].begin() + 17, rows[0].end())));
    EXPECT_EQ(
        (json{"0", "0", "", "1300", "1324"}),
        json(std::vector<json>{rows[1][17], rows[1][18], rows[1][19], rows[1][23], rows[1][24]}));
    EXPECT_EQ(zero["ppk"].get<double>(), std::stod(rows[1][25].get<std::string>()));
    for (const char *part : {"\ncable A, no category: 3 files, 2 analysed; check: 1 pass, 1 fail, "
                             "1 not evaluated\n",
                             "\ncable B, no category: 1 file, 1 analysed;",
                             "\nno cable, no category: 1 file, 0 analysed;", "F4; F4\n"})
        EXPECT_NE(std::string::npos, tail.find(part)) << part << "\n" << tail;
}

// Worker processes send each file's part of the statistics with its bits: the same bytes.
TEST(Statistics, AreTheSameFromWorkerProcesses) {
    const Fixture fx;
    std::string outputs[2];
    for (int jobs = 1; jobs <= 2; ++jobs) {
        const ToolRun run = fx.run({"--jobs", std::to_string(jobs), "--json", "--stats-csv",
                                    fx.dir.file("stats" + std::to_string(jobs) + ".csv")});
        EXPECT_EQ(2, run.status);
        outputs[jobs - 1] =
            run.out + readText(fx.dir.file("stats" + std::to_string(jobs) + ".csv"));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// The report's statistics stand before its summary table, on the first page.
TEST(Statistics, StandBeforeTheReportsSummaryAfterTheCertificates) {
    const Fixture fx;
    std::vector<std::string> args{"report", "--check", "g652d", "-o", fx.dir.file("r.html")};
    args.insert(args.end(), fx.files.begin(), fx.files.end());
    EXPECT_EQ(2, runAnalyzer(args).status);
    const std::string html = readText(fx.dir.file("r.html"));
    // A certificate for each cable first, the files without a cable last; then the run.
    const size_t run = html.find("<h1>Fibre measurement report</h1>");
    EXPECT_EQ(3u, occurrences(html.substr(0, run), "<section class=\"certificate\""));
    const size_t a = html.find("<section class=\"certificate\" data-cable=\"A\">");
    ASSERT_LT(a, run);
    const std::string certificate = html.substr(a, html.find("</section>", a) - a);
    for (const char *part :
         {"data-quantity=\"cable.verdict\">FAIL</td>", "data-quantity=\"count.files\">3</td>",
          "data-quantity=\"count.fail\">1</td>", "data-quantity=\"count.notEvaluated\">1</td>",
          "<li data-fibre=\"F2\" data-verdict=\"fail\">",
          "F2: ITU-T G.652.D: zero-dispersion wavelength 1329.971 nm (1300 to 1324 nm): FAIL, "
          "margin -5.971</li>",
          "<li data-fibre=\"F3\" data-verdict=\"not evaluated\">", "class=\"signoff\"",
          "<td class=\"num\">1300 to 1324</td>", "<td class=\"num\">\u2264 0.092</td>"})
        EXPECT_NE(std::string::npos, certificate.find(part)) << part;
    const size_t statistics = html.find("<h2 id=\"statistics\">");
    ASSERT_NE(std::string::npos, statistics);
    EXPECT_LT(run, statistics);
    EXPECT_LT(statistics, html.find("<h2 id=\"summary\">"));
    EXPECT_NE(std::string::npos,
              html.find("<h3>Cable A, no category</h3>\n<p class=\"desc\">3 files, 2 "
                        "analysed; check: 1 pass, 1 fail, 1 not evaluated</p>"));
    EXPECT_NE(std::string::npos, html.find("<td class=\"na\">undefined</td>"));
    // The charts of lambda0, S0 and D at the four levels, before the summary: in lambda0's
    // strip plot a circle for each of the three fibres analysed, F2 filled and named.
    EXPECT_EQ(6u, occurrences(html, "<div class=\"quantity-charts\""));
    EXPECT_LT(html.rfind("<div class=\"quantity-charts\""), html.find("<h2 id=\"summary\">"));
    const size_t zero = html.find("<div class=\"quantity-charts\" data-quantity=\"zero-dispersion "
                                  "wavelength\"");
    const std::string charts = html.substr(zero, html.find("</div>", zero) - zero);
    EXPECT_EQ(3u, occurrences(charts, "<circle cx="));
    EXPECT_EQ(1u, occurrences(charts, "<circle class=\"noted\" data-fibre=\"F2\" "
                                      "data-verdict=\"fail\""));
    EXPECT_NE(std::string::npos, charts.find(">F2</text>"));
    EXPECT_EQ(1u, occurrences(charts, ">A</text>"));
    EXPECT_EQ(1u, occurrences(charts, ">B</text>"));
    EXPECT_EQ(2u, occurrences(charts, ">no category</text>"));
}

// The limit lines stand where the limits are: their x read back through the axis' own labels
// (each label's x and the value it shows) gives G.652.D's 1300 and 1324 nm.
TEST(Statistics, ChartsDrawTheLimitsWhereTheyAre) {
    const Fixture fx;
    std::vector<std::string> args{"report", "--check", "g652d", "-o", fx.dir.file("r.html")};
    args.insert(args.end(), fx.files.begin(), fx.files.end());
    runAnalyzer(args);
    const std::string html = readText(fx.dir.file("r.html"));
    const size_t zero = html.find("<div class=\"quantity-charts\" data-quantity=\"zero-dispersion "
                                  "wavelength\"");
    const std::string charts = html.substr(zero, html.find("</div>", zero) - zero);
    // The histogram, the first of the two.
    const std::string svg = charts.substr(0, charts.find("</svg>"));
    std::vector<std::pair<double, double>> ticks; // x, value
    for (size_t at = svg.find("text-anchor=\"middle\" fill=\"#111\">"); at != std::string::npos;
         at = svg.find("text-anchor=\"middle\" fill=\"#111\">", at + 1)) {
        const size_t x = svg.rfind("<text x=\"", at) + 9;
        const size_t value = at + std::string("text-anchor=\"middle\" fill=\"#111\">").size();
        char *end = nullptr;
        const double v = std::strtod(svg.c_str() + value, &end);
        if (end != svg.c_str() + value && *end == '<')
            ticks.push_back({std::stod(svg.substr(x)), v});
    }
    ASSERT_EQ(6u, ticks.size());
    const auto valueAt = [&](double x) {
        const auto &a = ticks.front(), &b = ticks.back();
        return a.second + (x - a.first) * (b.second - a.second) / (b.first - a.first);
    };
    std::vector<double> limits;
    for (size_t at = svg.find("<line class=\"limit\""); at != std::string::npos;
         at = svg.find("<line class=\"limit\"", at + 1))
        limits.push_back(valueAt(std::stod(svg.substr(svg.find(" x1=\"", at) + 5))));
    ASSERT_EQ(2u, limits.size());
    EXPECT_NEAR(1300.0, limits[0], 0.01);
    EXPECT_NEAR(1324.0, limits[1], 0.01);
}

// An attenuation measurement in a checked report has no dispersion to check: its cable
// counts it as a file, with no verdict, as the header does.
TEST(Statistics, CountNoVerdictForAnAttenuationMeasurement) {
    TempDir dir;
    const ToolRun run =
        runAnalyzer({"report", examplePath("smf-25km.json"), examplePath("attenuation-smf.json"),
                     "--check", "g652d", "-o", dir.file("r.html")});
    EXPECT_EQ(0, run.status) << run.err;
    const std::string html = readText(dir.file("r.html"));
    EXPECT_NE(std::string::npos, html.find("1 of 1 checked pass every limit")) << html;
    EXPECT_NE(std::string::npos, html.find("<h3>No cable, no category</h3>\n<p "
                                           "class=\"desc\">1 file, 0 analysed; check: 0 pass, 0 "
                                           "fail</p>"))
        << html;
}

// Two categories in one cable are two groups, never averaged together; a fibre whose check
// has no verdict is counted but not averaged.
TEST(Statistics, GroupByCableAndCategory) {
    TempDir dir;
    std::vector<std::string> files;
    const struct {
        const char *name, *category, *lambda0;
    } fibres[] = {{"a1.json", "G.652.D", "1311"},
                  {"a2.json", "g.652.d", "1313"}, // the same category, named in lower case
                  {"a3.json", "G.657.A1", "1316"},
                  {"a4.json", "", "1320"}};
    for (const auto &f : fibres) {
        std::vector<std::string> args{"simulate", "--cable",       "A", "--lambda0", f.lambda0,
                                      "-o",       dir.file(f.name)};
        if (*f.category != '\0') args.insert(args.end(), {"--category", f.category});
        ASSERT_EQ(0, runAnalyzer(args).status);
        files.push_back(dir.file(f.name));
    }
    // A fibre of G.652.D with a marker set wrong: its fit does not describe it.
    json bad = readJson(files[0]);
    bad["fibre"]["identifier"] = "BAD";
    bad["dispersion"]["markers"][2] = bad["dispersion"]["markers"][2].get<int64_t>() + 40;
    writeText(dir.file("bad.json"), bad.dump());
    files.push_back(dir.file("bad.json"));
    std::vector<std::string> args{"cd", "--check", "auto", "--json"};
    args.insert(args.end(), files.begin(), files.end());
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(4, run.status) << run.err;
    const json groups = json::parse(run.out)["statistics"]["cables"];
    ASSERT_EQ(3u, groups.size()) << groups.dump(1);
    const struct {
        const char *category; // null: none
        int files, analysed;
    } want[] = {{"G.652.D", 3, 2}, {"G.657.A1", 1, 1}, {nullptr, 1, 1}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("A", groups[i]["cable"]);
        EXPECT_EQ(want[i].category ? json(want[i].category) : json(), groups[i]["category"]);
        EXPECT_EQ(want[i].files, groups[i]["files"]);
        EXPECT_EQ(want[i].analysed, groups[i]["zeroDispersionWavelengthNm"]["count"]);
    }
    EXPECT_EQ(1, groups[0]["verdicts"]["notEvaluated"]);
    EXPECT_EQ("BAD", groups[0]["noted"][0]["fibre"]);
    // The group without a category was held against no limits: no verdict, no Ppk.
    EXPECT_TRUE(groups[2]["verdicts"].is_object());
    EXPECT_TRUE(groups[2]["zeroDispersionWavelengthNm"]["ppk"].is_null());
}

// The figures of one statistic on a small table, against values worked by hand.
TEST(Statistics, PercentilesAndPpkOfASmallTable) {
    RunningStatistic r;
    for (double v : {3.0, 1.0, 4.0, 1.0, 5.0})
        r.add(v, "f");
    // Sorted 1 1 3 4 5; h = 4 p.
    EXPECT_EQ(1.0, r.quantile(0.0));
    EXPECT_EQ(1.0, r.quantile(0.05));       // h 0.2, between the two 1s
    EXPECT_DOUBLE_EQ(1.4, r.quantile(0.3)); // h 1.2: 1 + 0.2 * (3 - 1)
    EXPECT_EQ(3.0, r.quantile(0.5));
    EXPECT_DOUBLE_EQ(4.8, r.quantile(0.95)); // h 3.8: 4 + 0.8 * (5 - 4)
    EXPECT_EQ(5.0, r.quantile(1.0));
    // mean 2.8; squared deviations 0.04, 3.24, 1.44, 3.24, 4.84: s = sqrt(12.8 / 4) = 1.789
    const double s = std::sqrt(12.8 / 4.0);
    EXPECT_DOUBLE_EQ(2.8, r.mean);
    EXPECT_DOUBLE_EQ(s, r.deviation());
    const struct {
        LimitBounds limits;
        bool defined;
        double ppk;
    } cases[] = {
        {{true, true, 0.0, 10.0}, true, 2.8 / (3.0 * s)},  // nearer the lower limit
        {{false, true, 0.0, 4.0}, true, 1.2 / (3.0 * s)},  // one-sided, upper
        {{true, false, 2.0, 0.0}, true, 0.8 / (3.0 * s)},  // one-sided, lower
        {{true, true, 3.0, 10.0}, true, -0.2 / (3.0 * s)}, // the mean outside: negative
        {{false, false, 0.0, 0.0}, false, 0.0},            // no limit: no Ppk
    };
    for (const auto &c : cases) {
        double ppk = 0.0;
        EXPECT_EQ(c.defined, performanceIndex(r, c.limits, ppk));
        if (c.defined) {
            EXPECT_NEAR(c.ppk, ppk, 1e-12);
        }
    }
    // One value has percentiles but no Ppk; equal values no spread to divide by.
    RunningStatistic one, equal;
    one.add(7.0, "f");
    equal.add(2.0, "f");
    equal.add(2.0, "g");
    double ppk = 0.0;
    EXPECT_EQ(7.0, one.quantile(0.95));
    EXPECT_FALSE(performanceIndex(one, {true, true, 0.0, 10.0}, ppk));
    EXPECT_FALSE(performanceIndex(equal, {true, true, 0.0, 10.0}, ppk));
}

// A long batch keeps its statistics' values in a scratch file and settles their percentiles
// at the end, a few statistics at a time: the same bits as statistics that hold their values,
// over groups of every size, a budget smaller than one group, values out of order, repeated
// and of both signs of zero.
TEST(Statistics, SettledFromTheirLogAreThoseKeptInMemory) {
    BatchStatistics inMemory;
    ScratchValueLog log;
    std::string error;
    ASSERT_TRUE(log.open("-", error)) << error;
    BatchStatistics logged(false, &log);
    for (int i = 0; i < 200; ++i) {
        StatisticsSample s;
        s.hasCable = i % 7 != 0;
        s.cable = "C" + std::to_string(i % 5);
        s.fibre = "F" + std::to_string(i);
        s.analysed = i % 11 != 0;
        s.lambda0 = 1310.0 + static_cast<double>((i * 37) % 23) * 0.125;
        s.s0 = i % 3 == 0 ? 0.0 : i % 3 == 1 ? -0.0 : 0.09 - 0.001 * i;
        s.rms = static_cast<double>((i * 13) % 17);
        s.levels.push_back({1550.0, 17.0 + ((i * 7) % 9), 400.0 - i, {}});
        if (i % 2 == 0) s.levels.push_back({1310.0 + (i % 4), 0.5 * i, -1.0 * i, {}});
        inMemory.add(s);
        logged.add(s);
    }
    ASSERT_TRUE(logged.settle(5, error)) << error;
    const auto bits = [](double v) {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    ASSERT_EQ(inMemory.cables().size(), logged.cables().size());
    size_t compared = 0;
    for (size_t g = 0; g < inMemory.cables().size(); ++g) {
        const CableStatistics &a = inMemory.cables()[g], &b = logged.cables()[g];
        std::vector<std::pair<const RunningStatistic *, const RunningStatistic *>> pairs = {
            {&a.lambda0, &b.lambda0}, {&a.s0, &b.s0}, {&a.rms, &b.rms}};
        ASSERT_EQ(a.levels.size(), b.levels.size());
        for (size_t l = 0; l < a.levels.size(); ++l) {
            pairs.push_back({&a.levels[l].dispersion, &b.levels[l].dispersion});
            pairs.push_back({&a.levels[l].total, &b.levels[l].total});
        }
        for (const auto &p : pairs) {
            EXPECT_TRUE(p.second->values.empty());
            const Percentiles kept = p.first->percentiles(), settled = p.second->percentiles();
            EXPECT_EQ(bits(kept.p5), bits(settled.p5));
            EXPECT_EQ(bits(kept.p50), bits(settled.p50));
            EXPECT_EQ(bits(kept.p95), bits(settled.p95));
            EXPECT_EQ(bits(p.first->quantile(0.5)), bits(kept.p50));
            ++compared;
        }
    }
    EXPECT_GT(compared, 30u);
}

} // namespace
