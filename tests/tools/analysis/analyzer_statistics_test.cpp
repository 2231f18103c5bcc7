// A batch's statistics by cable, against a computation by hand from the same run's per-file
// results: a small fixture of two cables, a fibre out of its limits, a failing analysis and a
// file that cannot be read, in every output (JSON, text, statistics CSV, report).
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nlohmann::json;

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
    EXPECT_EQ("undecided", rows[0][17]);
    EXPECT_EQ((json{"0", "0"}), json(std::vector<json>(rows[1].begin() + 17, rows[1].end())));
    for (const char *part : {"\ncable A: 3 files, 2 analysed; check: 1 pass, 1 fail, 1 not "
                             "evaluated\n",
                             "\ncable B: 1 file, 1 analysed;", "\nno cable: 1 file, 0 analysed;",
                             "undefined  F4; F4\n"})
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
TEST(Statistics, StandBeforeTheReportsSummary) {
    const Fixture fx;
    std::vector<std::string> args{"report", "--check", "g652d", "-o", fx.dir.file("r.html")};
    args.insert(args.end(), fx.files.begin(), fx.files.end());
    EXPECT_EQ(2, runAnalyzer(args).status);
    const std::string html = readText(fx.dir.file("r.html"));
    const size_t statistics = html.find("<h2 id=\"statistics\">");
    ASSERT_NE(std::string::npos, statistics);
    EXPECT_LT(statistics, html.find("<h2 id=\"summary\">"));
    EXPECT_NE(std::string::npos, html.find("<h3>Cable A</h3>\n<p class=\"desc\">3 files, 2 "
                                           "analysed; check: 1 pass, 1 fail, 1 not "
                                           "evaluated</p>"));
    EXPECT_NE(std::string::npos, html.find("<td class=\"na\">undefined</td>"));
    // The strip plots of lambda0 and D at 1550 nm: a circle for each of the three fibres
    // analysed, a row for each group, and they too before the summary.
    EXPECT_EQ(2u, occurrences(html, "<div class=\"strip\""));
    const std::string firstPage =
        html.substr(statistics, html.find("<h2 id=\"summary\">") - statistics);
    EXPECT_EQ(6u, occurrences(firstPage, "<circle "));
    EXPECT_LT(html.rfind("<div class=\"strip\""), html.find("<h2 id=\"summary\">"));
    EXPECT_EQ(2u, occurrences(html, ">no cable</text>"));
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
    EXPECT_NE(std::string::npos, html.find("<h3>No cable</h3>\n<p class=\"desc\">1 file, 0 "
                                           "analysed; check: 0 pass, 0 fail</p>"))
        << html;
}

} // namespace
