// dar4410 route: the accumulated dispersion of spliced spans against the sum of the spans' own
// `cd --json` results, the bands' extremes, the budgets' verdicts, and the routes it refuses.
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

std::string simulated(const TempDir &dir, const std::string &name, std::vector<std::string> extra) {
    std::vector<std::string> args{"simulate", "-o", dir.file(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(0, run.status) << run.err;
    return dir.file(name);
}

json cdJson(const std::string &path, const std::string &at) {
    const ToolRun run = runAnalyzer({"cd", path, "--at", at, "--json"});
    EXPECT_EQ(0, run.status) << run.err;
    return json::parse(run.out)["results"][0]["dispersion"];
}

struct TwoSpans {
    TempDir dir;
    std::string first = simulated(dir, "s1.json", {"--length", "25"});
    std::string second = simulated(dir, "s2.json", {"--length", "50", "--lambda0", "1315"});
};

// The route's totals and their +- are the spans' added in order, bit for bit; its slope the
// spans' slopes times their lengths; a band's extreme the spans' totals at its wavelength.
TEST(Route, AddsItsSpansTotals) {
    TwoSpans spans;
    const ToolRun run = runAnalyzer({"route", spans.first, spans.second, "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const json route = json::parse(run.out);
    writeText(spans.dir.file("route.json"), run.out);
    const ToolRun valid =
        runProgram({"/usr/bin/python3", DAR_SCHEMA_VALIDATOR,
                    std::string(DAR_SCHEMAS) + "/route.schema.json", spans.dir.file("route.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    EXPECT_EQ(75.0, route["lengthKm"].get<double>());
    const json a = cdJson(spans.first, "1310,1490,1550,1625");
    const json b = cdJson(spans.second, "1310,1490,1550,1625");
    ASSERT_EQ(4u, route["levels"].size());
    for (size_t i = 0; i < 4; ++i) {
        const json &level = route["levels"][i];
        const double ta = a["levels"][i]["totalDispersionPsPerNm"];
        const double tb = b["levels"][i]["totalDispersionPsPerNm"];
        EXPECT_EQ(ta + tb, level["totalDispersionPsPerNm"].get<double>()) << i;
        const double pa = a["markerResolution"]["totalDispersionPsPerNm"][i]["plusMinus"];
        const double pb = b["markerResolution"]["totalDispersionPsPerNm"][i]["plusMinus"];
        EXPECT_EQ(pa + pb, level["plusMinus"].get<double>()) << i;
        const double sa = a["levels"][i]["slopePsPerNm2Km"], sb = b["levels"][i]["slopePsPerNm2Km"];
        EXPECT_EQ(sa * 25.0 + sb * 50.0, level["slopePsPerNm2"].get<double>()) << i;
        // The slope's +- from the re-fits: a fraction of the slope, never none.
        EXPECT_GT(level["slopePlusMinus"].get<double>(), 0.0) << i;
        EXPECT_LT(level["slopePlusMinus"].get<double>(),
                  0.01 * level["slopePsPerNm2"].get<double>());
    }
    // D rises over the C band: its largest total at the band's end, 1565 nm.
    const json &c = route["bands"][0];
    EXPECT_EQ("c", c["band"]);
    EXPECT_EQ(1565.0, c["maxTotalDispersionPsPerNm"]["wavelengthNm"].get<double>());
    EXPECT_EQ(1530.0, c["minTotalDispersionPsPerNm"]["wavelengthNm"].get<double>());
    const json a1565 = cdJson(spans.first, "1565"), b1565 = cdJson(spans.second, "1565");
    EXPECT_EQ(a1565["levels"][0]["totalDispersionPsPerNm"].get<double>() +
                  b1565["levels"][0]["totalDispersionPsPerNm"].get<double>(),
              c["maxTotalDispersionPsPerNm"]["value"].get<double>());
    EXPECT_EQ(a1565["markerResolution"]["totalDispersionPsPerNm"][0]["plusMinus"].get<double>() +
                  b1565["markerResolution"]["totalDispersionPsPerNm"][0]["plusMinus"].get<double>(),
              c["maxTotalDispersionPsPerNm"]["plusMinus"].get<double>());
}

// Every span at the first span's levels, though another was measured elsewhere.
TEST(Route, TakesItsLevelsFromTheFirstSpan) {
    TwoSpans spans;
    const std::string other =
        simulated(spans.dir, "o.json", {"--wavelengths", "1300,1383,1550,1610"});
    const ToolRun run = runAnalyzer({"route", spans.first, other, "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const json levels = json::parse(run.out)["levels"];
    ASSERT_EQ(4u, levels.size());
    const json b = cdJson(other, "1310,1490,1550,1625");
    const json a = cdJson(spans.first, "1310,1490,1550,1625");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(a["levels"][i]["totalDispersionPsPerNm"].get<double>() +
                      b["levels"][i]["totalDispersionPsPerNm"].get<double>(),
                  levels[i]["totalDispersionPsPerNm"].get<double>())
            << i;
}

// The route's C-band maximum is 1299.4 +- 0.85 ps/nm and its L-band 1535.5 +- 1.28.
TEST(Route, HoldsItsTotalsAgainstBudgets) {
    TwoSpans spans;
    const struct {
        const char *budget;
        int status;
        const char *verdict;
    } cases[] = {{"c=2000,l=1700", 0, "pass"},
                 {"l=1500", 3, "fail"},
                 {"c=1300", 4, "marginal"},
                 {"c=2000,1550=1000", 3, "fail"}};
    for (const auto &c : cases) {
        const ToolRun run =
            runAnalyzer({"route", spans.first, spans.second, "--json", "--max-total", c.budget});
        EXPECT_EQ(c.status, run.status) << c.budget << run.err;
        EXPECT_EQ(c.verdict, json::parse(run.out)["verdict"]) << c.budget;
    }
}

// The graph of accumulated total dispersion, one point a nanometre, written with the report.
TEST(Route, DrawsItsAccumulatedDispersion) {
    TwoSpans spans;
    const ToolRun run = runAnalyzer(
        {"route", spans.first, spans.second, "--plot", spans.dir.file("route.svg"), "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string svg = readText(spans.dir.file("route.svg"));
    EXPECT_EQ(0u, svg.rfind("<svg", 0)) << svg.substr(0, 200);
    EXPECT_NE(std::string::npos, svg.find("accumulated total dispersion"));
    EXPECT_NE(std::string::npos, svg.find("1550 nm: 1237.0 ps/nm")) << svg;
    // The same route without the graph: its numbers do not depend on it.
    const ToolRun plain = runAnalyzer({"route", spans.first, spans.second, "--json"});
    EXPECT_EQ(plain.out, run.out);
    const ToolRun png =
        runAnalyzer({"route", spans.first, spans.second, "--plot", spans.dir.file("route.png")});
    EXPECT_EQ(2, png.status);
    EXPECT_NE(std::string::npos, png.err.find("expected a name ending in .svg")) << png.err;
}

TEST(Route, RefusesSpansItCannotAdd) {
    TwoSpans spans;
    const std::string quadratic = simulated(spans.dir, "q.json", {"--aprox", "quadratic"});
    const std::string failing = simulated(spans.dir, "x.json", {"--takes-part", "1,1,0,0"});
    const std::string undetermined = simulated(spans.dir, "u.json", {"--aprox", "sellmeier5"});
    const struct {
        std::vector<std::string> args;
        int status;
        const char *message;
    } cases[] = {
        {{spans.first, quadratic}, 2, "q.json is fitted with quadratic"},
        {{spans.first, failing}, 1, "x.json: the zero-dispersion wavelength"},
        {{spans.first, undetermined}, 2, "u.json: the measurement does not determine its fit"},
        {{spans.first, spans.second, "--max-total", "1551=100"}, 2, "1551 nm is not a level"},
        {{spans.first, spans.second, "--max-total", "s=100"}, 2, "unknown place \"s\""},
        {{spans.first, spans.second, "--max-total", "c=100,c=200"}, 2, "c is given twice"},
        {{spans.first, spans.second, "--max-total", "c=-1"}, 2, "expected a finite number above 0"},
        {{spans.first, spans.dir.file("absent.json")}, 2, "absent.json: cannot open the file"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"route", "-o", spans.dir.file("out.txt")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(c.status, run.status) << c.message << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(0u, occurrences(testing::PrintToString(spans.dir.entries()), "out.txt"));
    }
}

} // namespace
