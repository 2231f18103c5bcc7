// dar4410 route: the accumulated dispersion of spliced spans against the sum of the spans' own
// `cd --json` results, the bands' extremes, the budgets' verdicts, and the routes it refuses.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>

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
    const ToolRun valid = validateAgainst("route.schema.json", {spans.dir.file("route.json")});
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
    // A budget within the +- of the total: a marginal pass under the simple rule, undecided
    // (exit 4) under the guarded one.
    const struct {
        const char *budget, *rule;
        int status;
        const char *verdict;
        bool marginal;
    } cases[] = {{"c=2000,l=1700", "simple", 0, "pass", false},
                 {"l=1500", "simple", 3, "fail", false},
                 {"c=1300", "simple", 0, "pass", true},
                 {"c=1300", "guarded", 4, "undecided", true},
                 {"c=2000,1550=1000", "guarded", 3, "fail", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.budget) + " " + c.rule);
        const ToolRun run = runAnalyzer({"route", spans.first, spans.second, "--json",
                                         "--max-total", c.budget, "--decision-rule", c.rule});
        EXPECT_EQ(c.status, run.status) << run.err;
        const json doc = json::parse(run.out);
        EXPECT_EQ(c.verdict, doc["verdict"]);
        EXPECT_EQ(c.marginal, doc["marginal"]);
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

// A route file in a folder of its own naming the spans relative to it, one at another length:
// the same route as the command line's with that length written into the span's file, number
// for number, each span's length and where it came from named.
TEST(RouteFile, NamesItsSpansInOrderWithTheirLengths) {
    TwoSpans spans;
    std::filesystem::create_directory(spans.dir.file("route"));
    const std::string routeFile = spans.dir.file("route/r.json");
    writeText(routeFile, R"({"format": "dar4410-route", "version": 1, "spans": [
        {"file": "../s1.json"}, {"file": "../s2.json", "lengthKm": 12.5}]})");
    const ToolRun schema = validateAgainst("route-file.schema.json", {routeFile});
    EXPECT_EQ(0, schema.status) << schema.err;
    json shorter = readJson(spans.second);
    shorter["dispersion"]["fibreLengthKm"] = 12.5;
    writeText(spans.dir.file("s2-12.5.json"), shorter.dump());

    const ToolRun run = runAnalyzer({"route", "--route-file", routeFile, "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    writeText(spans.dir.file("out.json"), run.out);
    const ToolRun valid = validateAgainst("route.schema.json", {spans.dir.file("out.json")});
    EXPECT_EQ(0, valid.status) << valid.err;
    const json route = json::parse(run.out);
    EXPECT_EQ(routeFile, route["routeFile"]);
    EXPECT_EQ(37.5, route["lengthKm"].get<double>());
    ASSERT_EQ(2u, route["spans"].size());
    EXPECT_EQ(spans.dir.file("route/../s1.json"), route["spans"][0]["file"]);
    EXPECT_EQ(25.0, route["spans"][0]["lengthKm"].get<double>());
    EXPECT_EQ("file", route["spans"][0]["lengthFrom"]);
    EXPECT_EQ(12.5, route["spans"][1]["lengthKm"].get<double>());
    EXPECT_EQ("routeFile", route["spans"][1]["lengthFrom"]);

    const ToolRun edited =
        runAnalyzer({"route", spans.first, spans.dir.file("s2-12.5.json"), "--json"});
    ASSERT_EQ(0, edited.status) << edited.err;
    const json same = json::parse(edited.out);
    EXPECT_EQ(nullptr, same["routeFile"]);
    EXPECT_EQ("file", same["spans"][1]["lengthFrom"]);
    for (const char *key : {"lengthKm", "levels", "bands"})
        EXPECT_EQ(same[key], route[key]) << key;

    const ToolRun text = runAnalyzer({"route", "--route-file", routeFile});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_NE(std::string::npos, text.out.find("route file: " + routeFile)) << text.out;
    EXPECT_NE(std::string::npos, text.out.find("12.500  route file")) << text.out;
    EXPECT_NE(std::string::npos, text.out.find("25.000  file")) << text.out;
}

// A route holds at most 100 spans, named on the command line as in a route file; a span
// keeps its analysis and its fibre's identifier until the route is written, not the rest of
// its file (here 2 MB of notes each).
TEST(Route, TakesAtMostAHundredSpansEachInBoundedMemory) {
    TwoSpans spans;
    std::vector<std::string> args{"route", "--csv", spans.dir.file("out.csv")};
    args.insert(args.end(), 101, spans.first);
    const ToolRun tooMany = runAnalyzer(args);
    EXPECT_EQ(2, tooMany.status);
    EXPECT_NE(std::string::npos,
              tooMany.err.find("route: 101 spans; a route has at most 100, on the command line as "
                               "in a route file"))
        << tooMany.err;
    EXPECT_EQ("", tooMany.out);
    EXPECT_FALSE(std::filesystem::exists(spans.dir.file("out.csv")));
    std::string many;
    for (int i = 0; i < 101; ++i)
        many += std::string(i == 0 ? "" : ", ") + "{\"file\": \"s1.json\"}";
    writeText(spans.dir.file("r.json"),
              R"({"format": "dar4410-route", "version": 1, "spans": [)" + many + "]}");
    const ToolRun tooManyInAFile = runAnalyzer({"route", "--route-file", spans.dir.file("r.json")});
    EXPECT_EQ(2, tooManyInAFile.status);
    EXPECT_NE(std::string::npos, tooManyInAFile.err.find("spans: more than 100 elements"))
        << tooManyInAFile.err;

    if (analyzerOnWindows()) GTEST_SKIP() << "the memory measured would be wine's";
    json noted = json::parse(readText(spans.first));
    noted["fibre"]["notes"] = std::string(2u << 20, 'n');
    writeText(spans.dir.file("noted.json"), noted.dump());
    // Under AddressSanitizer each freed block waits in its quarantine (256 MB), which would
    // count as what the spans keep.
    const char *asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan != nullptr ? asan : "";
    setenv("ASAN_OPTIONS", (asanBefore + ":quarantine_size_mb=0").c_str(), 1);
    const auto peakOfRoute = [&](const std::string &span) {
        std::vector<std::string> route{"route"};
        route.insert(route.end(), 50, span);
        EXPECT_EQ(0, runAnalyzer(route).status);
        struct rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        return static_cast<size_t>(usage.ru_maxrss) * 1024;
    };
    const size_t plain = peakOfRoute(spans.first);
    // The largest of any child so far: the second run's, where it is the larger.
    const size_t withNotes = peakOfRoute(spans.dir.file("noted.json"));
    if (asan != nullptr)
        setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    EXPECT_LT(withNotes, plain + (16u << 20)) << "50 spans of 2 MB notes each";
}

// Every route file refused with its field, before an output is written.
TEST(RouteFile, RefusesBadRouteFiles) {
    TwoSpans spans;
    const std::string head = R"({"format": "dar4410-route", "version": 1, )";
    const std::string routeFile = spans.dir.file("r.json");
    const struct {
        std::string text; // empty: no route file is written
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {"{", {}, "r.json: not valid JSON"},
        {R"({"format": "dar4410-measurement", "version": 1})",
         {},
         "format: expected \"dar4410-route\""},
        {head + R"("spans": [{"file": "s1.json"}], "version": 2})",
         {},
         "version: given twice in one object"},
        {R"({"format": "dar4410-route", "version": 1})", {}, "r.json: spans: missing"},
        {head + R"("spans": []})", {}, "spans: expected 1 to 100 elements, got 0"},
        {head + R"("spans": ["s1.json"]})", {}, "spans[0]: expected an object"},
        {head + R"("spans": [{"file": ""}]})", {}, "spans[0].file: expected a file name"},
        {head + R"("spans": [{"file": "s1.json", "length": 12}]})",
         {},
         "spans[0].length: unknown field"},
        {head + R"("spans": [{"file": "s1.json"}, {"file": "s1.json"}]})",
         {},
         "spans[1].file: the file of spans[0] again"},
        {head + R"("spans": [{"file": "s1.json"}, {"file": "./s1.json"}]})",
         {},
         "spans[1].file: the file of spans[0] again, by another name"},
        // Lengths from 1 cm to 10000 km, as a measurement file's fibreLengthKm.
        {head + R"("spans": [{"file": "s1.json", "lengthKm": 0.000009}]})",
         {},
         "spans[0].lengthKm: expected a number from 1e-05 to 10000, got 9e-06"},
        {head + R"("spans": [{"file": "s1.json", "lengthKm": 0}]})",
         {},
         "spans[0].lengthKm: expected a number from"},
        {head + R"("spans": [{"file": "s1.json", "lengthKm": 10001}]})", {}, "got 10001"},
        // A number no double holds but as 0, which the field refuses too: its range named.
        {head + R"("spans": [{"file": "s1.json", "lengthKm": 1e-400}]})",
         {},
         "spans[0].lengthKm: the number 1e-400 lies below the smallest double (4.9e-324); "
         "expected a number from 1e-05 to 10000\n"},
        {head + R"("spans": [{"file": "s1.json", "lengthKm": "12"}]})",
         {},
         "spans[0].lengthKm: expected a number, got the string"},
        {head + R"("spans": [{"file": "absent.json"}]})", {}, "absent.json: cannot open the file"},
        {head + R"("spans": [{"file": "-"}]})", {}, "/-: cannot open the file"},
        {"", {}, "r.json: cannot open the route file"},
        {head + R"("spans": [{"file": "s1.json"}]})", {spans.first}, "files excludes --route-file"},
        {head + R"("spans": [{"file": "s1.json"}]})",
         {"-o", routeFile},
         "r.json: is the route file " /* + its path */},
    };
    for (const auto &c : cases) {
        std::filesystem::remove(routeFile);
        if (!c.text.empty()) writeText(routeFile, c.text);
        std::vector<std::string> args{"route", "--route-file", routeFile, "--csv",
                                      spans.dir.file("out.csv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(2, run.status) << c.message << "\n" << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.message << "\n" << run.err;
        EXPECT_EQ("", run.out) << c.message;
        EXPECT_EQ(0u, occurrences(testing::PrintToString(spans.dir.entries()), "out.csv"));
        if (!c.text.empty()) {
            EXPECT_EQ(c.text, readText(routeFile)) << c.message;
        }
    }
    const ToolRun neither = runAnalyzer({"route"});
    EXPECT_EQ(2, neither.status);
    EXPECT_NE(std::string::npos, neither.err.find("name the spans' files, or a route file"))
        << neither.err;
}

} // namespace
