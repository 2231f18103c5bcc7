// What the analyzer writes: the SVG plot (rendered with rsvg-convert), the CSV graph, the
// report file, many files at once, the G.652.D check and the warnings.
#include "chart_reading.h"
#include "dar4410.h"
#include "library_reference.h"
#include "sim_fixture.h"
#include "tool_runner.h"
#include "writers/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The texts of the <text> elements, in order.
std::vector<std::string> texts(const std::string &svg) {
    std::vector<std::string> out;
    const std::regex element("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

bool contains(const std::vector<std::string> &all, const std::vector<std::string> &part) {
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

struct PlotCase {
    const char *name;
    std::vector<std::string> args;
    std::vector<std::string> horizontalLabels; // one per division of 50 positions
    std::vector<std::string> verticalLabels;   // offset and five divisions
    size_t points;                             // measured points drawn
    bool zeroMarker;
};

const PlotCase kPlots[] = {
    {"DelayOverWavelength",
     {"cd", "smf-25km.json"},
     {"1250", "1300", "1350", "1400", "1450", "1500", "1550", "1600", "1650", "1700"},
     {"-2000", "0", "2000", "4000", "6000", "8000"},
     4,
     false},
    {"DispersionOverFrequency",
     {"cd", "smf-25km.json", "--graph", "dispersion", "--axis", "frequency"},
     {"240", "230", "220", "210", "200", "190", "180"},
     {},
     0,
     true},
    {"SlopeAt40nm",
     {"cd", "nzdsf-50km.json", "--graph", "slope", "--scale", "40"},
     {"1250", "1290", "1330", "1370", "1410", "1450", "1490", "1530", "1570", "1610", "1650",
      "1690"},
     {},
     0,
     false},
    {"DelayWithAWavelengthLeftOut",
     {"cd", "smf-40km-1490-off.json"},
     {"1250", "1300", "1350", "1400", "1450", "1500", "1550", "1600", "1650", "1700"},
     {},
     3,
     false},
    {"Attenuation",
     {"sa", "attenuation-smf.json"},
     {"1200", "1250", "1300", "1350", "1400", "1450", "1500", "1550", "1600", "1650"},
     {"0.15", "0.2", "0.25", "0.3", "0.35", "0.4"},
     4,
     false},
};

void PrintTo(const PlotCase &c, std::ostream *os) {
    *os << c.name;
}

class Plots : public ::testing::TestWithParam<PlotCase> {};

TEST_P(Plots, RenderAsTheInstrumentDrawsThem) {
    const PlotCase &c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.args;
    args[1] = examplePath(args[1]);
    args.insert(args.end(), {"--plot", dir.file("graph.svg"), "--json"});
    const ToolRun run = runAnalyzer(args);
    ASSERT_EQ(0, run.status) << run.err;
    const std::string svg = readText(dir.file("graph.svg"));

    // Valid SVG: rsvg-convert renders it.
    const std::string rsvg = DAR_RSVG_CONVERT;
    ASSERT_FALSE(rsvg.empty()) << "rsvg-convert (Debian's librsvg2-bin) is needed";
    const ToolRun render = runProgram({rsvg, dir.file("graph.svg"), "-o", dir.file("graph.png")});
    ASSERT_EQ(0, render.status) << render.err;
    const std::string png = readText(dir.file("graph.png"));
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ("\x89PNG", png.substr(0, 4));

    const std::vector<std::string> labels = texts(svg);
    EXPECT_TRUE(contains(labels, c.horizontalLabels)) << svg;
    if (!c.verticalLabels.empty()) {
        EXPECT_TRUE(contains(labels, c.verticalLabels)) << svg;
    } else {
        // The vertical axis starts at the library's proposed offset, in its divisions.
        const json cd = json::parse(run.out).at("results")[0].at("dispersion");
        const double offset = cd.at("verticalScale").at("offset");
        const double division = cd.at("verticalScale").at("division");
        std::vector<std::string> vertical;
        for (int d = 0; d <= 5; ++d) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", offset + d * division);
            vertical.push_back(std::string(text) == "-0" ? "0" : text);
        }
        EXPECT_TRUE(contains(labels, vertical)) << svg;
    }
    // The measured points, and one more as the legend's sample where there are any.
    const size_t legend = svg.find("<g id=\"legend\">");
    ASSERT_NE(std::string::npos, legend);
    EXPECT_EQ(c.points, occurrences(svg.substr(0, legend), "<circle"));
    EXPECT_EQ(c.points > 0 ? 1u : 0u, occurrences(svg.substr(legend), "<circle"));
    EXPECT_EQ(c.zeroMarker ? 1u : 0u, occurrences(svg, ">zero dispersion 1312.25 nm<"));
    EXPECT_EQ(1u, occurrences(svg, "<path "));
}

INSTANTIATE_TEST_SUITE_P(Graphs, Plots, ::testing::ValuesIn(kPlots),
                         [](const ::testing::TestParamInfo<PlotCase> &info) {
                             return std::string(info.param.name);
                         });

// Whatever text the file holds, the plot stays a well-formed SVG document: a control
// character, U+FFFE and U+FFFF (which XML refuses even as references) in its title.
TEST(Plots, RenderWhateverTextTheFileHolds) {
    TempDir dir;
    json file = readJson(examplePath("smf-25km.json"));
    file["description"] = "a\u0001b\uFFFEc\uFFFFd <&>";
    writeText(dir.file("m.json"), file.dump());
    ASSERT_EQ(0, runAnalyzer({"cd", dir.file("m.json"), "--plot", dir.file("g.svg")}).status);
    const std::string svg = readText(dir.file("g.svg"));
    const std::string replaced = "\xEF\xBF\xBD"; // U+FFFD
    EXPECT_NE(svg.npos,
              svg.find("a" + replaced + "b" + replaced + "c" + replaced + "d &lt;&amp;&gt;"));
    const ToolRun render =
        runProgram({DAR_RSVG_CONVERT, dir.file("g.svg"), "-o", dir.file("g.png")});
    EXPECT_EQ(0, render.status) << render.err;
}

// The legend names what is drawn; the attenuation graph shades where the library holds it
// flat, outside the first and last output wavelengths, a dispersion graph where its curve
// is extrapolated, outside the wavelengths that take part, on either axis.
TEST(Plots, ExplainWhatIsDrawn) {
    TempDir dir;
    const std::string narrow = dir.file("narrow.json");
    ASSERT_EQ(0, runAnalyzer({"simulate", "--measure", "sa", "--sa-from", "1300", "--sa-to", "1600",
                              "--sa-step", "10", "-o", narrow})
                     .status);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> legend;
        std::vector<std::string> shades; // <rect> of each shaded stretch, from x
        const char *label;               // each stretch's label, where it has room
        size_t labels;
    } cases[] = {
        // Fitted over 1310 to 1625 nm on 1250 to 1700 nm, 1 nm a position: positions 0 to 60
        // (760 * 60 / 450 units) and 375 to 450.
        {{"cd", examplePath("smf-25km.json")},
         {"fitted curve", "measured relative delay", "extrapolated"},
         {"x=\"100.00\" y=\"86\" width=\"101.33\" height=\"424\"",
          "x=\"733.33\" y=\"86\" width=\"126.67\" height=\"424\""},
         "extrapolated",
         2},
        // 240 to 180 THz, 5 positions a THz: 1310 nm is 228.849205 THz (the library's six
        // digits), position 55.753975, x = 100 + 760 * 55.753975 / 300; 1625 nm is
        // 184.487666 THz, position 277.56167, x = 803.156. The left stretch has room for its
        // label (141 units), the right one (57) not.
        {{"cd", examplePath("smf-25km.json"), "--graph", "dispersion", "--axis", "frequency"},
         {"fitted curve", "zero-dispersion wavelength", "extrapolated"},
         {"x=\"100.00\" y=\"86\" width=\"141.24\" height=\"424\"",
          "x=\"803.16\" y=\"86\" width=\"56.84\" height=\"424\""},
         "extrapolated",
         1},
        // Outputs 1260 to 1650 nm on a graph of 1200 to 1650 nm: positions 0 to 60 flat.
        {{"sa", examplePath("attenuation-smf.json")},
         {"attenuation graph", "measured attenuation",
          "outside the output wavelengths: held flat by the library"},
         {"x=\"100.00\" y=\"86\" width=\"101.33\" height=\"424\""},
         "held flat",
         1},
        // 1300 to 1600 nm: positions 0 to 100 and 400 to 450.
        {{"sa", narrow},
         {"attenuation graph", "measured attenuation",
          "outside the output wavelengths: held flat by the library"},
         {"x=\"100.00\" y=\"86\" width=\"168.89\" height=\"424\"",
          "x=\"775.56\" y=\"86\" width=\"84.44\" height=\"424\""},
         "held flat",
         2},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--plot", dir.file("p.svg")});
        ASSERT_EQ(0, runAnalyzer(args).status);
        const std::string svg = readText(dir.file("p.svg"));
        const size_t legend = svg.find("<g id=\"legend\">");
        ASSERT_NE(std::string::npos, legend);
        EXPECT_EQ(c.legend, texts(svg.substr(legend))) << args[1];
        const std::string fill = std::string("fill=\"") + tool::palette::kExtrapolated + "\"/>";
        EXPECT_EQ(c.shades.size(), occurrences(svg, fill));
        for (const std::string &shade : c.shades)
            EXPECT_NE(std::string::npos, svg.find("<rect " + shade + " " + fill)) << svg;
        EXPECT_EQ(c.labels, occurrences(svg, std::string(">") + c.label + "</text>") -
                                occurrences(svg.substr(legend), std::string(">") + c.label + "<"));
    }
}

std::vector<std::vector<std::string>> csvRows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(Csv, IsTheLibrarysGraphPositionByPosition) {
    TempDir dir;
    const std::string path = examplePath("nzdsf-50km.json");
    ASSERT_EQ(0, runAnalyzer({"cd", path, "--axis", "frequency", "--scale", "5", "--csv",
                              dir.file("graph.csv")})
                     .status);
    const auto rows = csvRows(readText(dir.file("graph.csv")));
    const DispersionReference want = libraryDispersion(
        readJson(path), APROX_SELLMEIER3, CD_GRAPH_DISPERSION, AXIS_FREQUENCY, 5.0, {});
    ASSERT_EQ(601u, want.graph.size());
    ASSERT_EQ(want.graph.size() + 1, rows.size());
    EXPECT_EQ((std::vector<std::string>{"position", "frequency_thz", "dispersion_ps_per_nm_km"}),
              rows[0]);
    for (size_t p = 0; p < want.graph.size(); ++p) {
        ASSERT_EQ(3u, rows[p + 1].size());
        EXPECT_EQ(std::to_string(p), rows[p + 1][0]);
        EXPECT_BITS(a_PositionToFreq(static_cast<int16_t>(p)), std::stod(rows[p + 1][1]));
        EXPECT_BITS(want.graph[p], std::stod(rows[p + 1][2]));
    }

    const std::string sa = examplePath("attenuation-smf.json");
    ASSERT_EQ(0, runAnalyzer({"sa", sa, "--csv", dir.file("sa.csv")}).status);
    const auto saRows = csvRows(readText(dir.file("sa.csv")));
    const AttenuationReference saWant = libraryAttenuation(readJson(sa), {});
    ASSERT_EQ(452u, saRows.size());
    EXPECT_EQ("position,wavelength_nm,attenuation_db_per_km",
              readText(dir.file("sa.csv")).substr(0, 44));
    for (size_t p = 0; p < 451; ++p) {
        EXPECT_EQ(std::to_string(1200 + p), saRows[p + 1][1]);
        EXPECT_BITS(saWant.graph[p], std::stod(saRows[p + 1][2]));
    }
}

TEST(ReportFile, HoldsWhatStdoutWouldShow) {
    TempDir dir;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"cd", examplePath("smf-25km.json"), "--check", "g652d"},
          std::vector<std::string>{"sa", examplePath("attenuation-smf.json"), "--json"}}) {
        const ToolRun shown = runAnalyzer(args);
        ASSERT_EQ(0, shown.status);
        std::vector<std::string> toFile = args;
        toFile.insert(toFile.end(), {"-o", dir.file("report")});
        const ToolRun written = runAnalyzer(toFile);
        ASSERT_EQ(0, written.status);
        EXPECT_EQ("", written.out);
        EXPECT_EQ(shown.out, readText(dir.file("report")));
    }
}

TEST(ManyFiles, GiveOneRowOrObjectEachAndTheWorstStatus) {
    TempDir dir;
    json bad = readJson(examplePath("smf-25km.json"));
    bad["dispersion"]["referenceIndex"] = 7;
    writeText(dir.file("bad.json"), bad.dump());
    json failing = readJson(examplePath("smf-25km.json"));
    failing["dispersion"]["takesPart"] = {false, false, false, false};
    writeText(dir.file("failing.json"), failing.dump());
    const std::vector<std::string> good{examplePath("smf-25km.json"),
                                        examplePath("nzdsf-50km.json")};

    const ToolRun summary = runAnalyzer({"cd", good[0], good[1]});
    EXPECT_EQ(0, summary.status) << summary.err;
    EXPECT_EQ(3u, occurrences(summaryTable(summary.out), "\n")); // heading and one row per file
    EXPECT_NE(std::string::npos, summary.out.find("1312.246"));
    EXPECT_NE(std::string::npos, summary.out.find("1469.982"));

    const ToolRun withFailure = runAnalyzer({"cd", good[0], dir.file("failing.json"), "--json"});
    EXPECT_EQ(1, withFailure.status);
    const ToolRun withBad =
        runAnalyzer({"cd", good[0], dir.file("failing.json"), dir.file("bad.json"), "--json"});
    EXPECT_EQ(2, withBad.status);
    const json doc = json::parse(withBad.out);
    EXPECT_EQ("cd", doc.at("command"));
    const json &results = doc.at("results");
    ASSERT_EQ(3u, results.size());
    EXPECT_EQ(good[0], results[0].at("file"));
    EXPECT_EQ("ok", results[0].at("status"));
    EXPECT_EQ("failed", results[1].at("status"));
    EXPECT_EQ("invalid", results[2].at("status"));
    EXPECT_EQ("dispersion.referenceIndex: expected an integer from 0 to 3, got 7",
              results[2].at("error"));
    EXPECT_FALSE(results[2].contains("dispersion"));
}

TEST(G652dCheck, ReportsEachLimitAndFailsTheRunWithStatus3) {
    const struct {
        const char *file;
        bool zeroPasses;
    } cases[] = {{"smf-25km.json", true}, {"nzdsf-50km.json", false}};
    for (const auto &c : cases) {
        const ToolRun run = runAnalyzer({"cd", examplePath(c.file), "--check", "g652d", "--json"});
        EXPECT_EQ(c.zeroPasses ? 0 : 3, run.status) << c.file;
        const json cd = json::parse(run.out).at("results")[0].at("dispersion");
        EXPECT_EQ(c.zeroPasses, cd.at("check").at("pass")) << c.file;
        const json &limits = cd.at("check").at("limits");
        ASSERT_EQ(2u, limits.size());
        EXPECT_EQ("zeroDispersionWavelength", limits[0].at("quantity"));
        EXPECT_EQ(cd.at("zeroDispersion").at("wavelengthNm"), limits[0].at("value"));
        EXPECT_EQ(c.zeroPasses, limits[0].at("pass")) << c.file;
        EXPECT_EQ("zeroDispersionSlope", limits[1].at("quantity"));
        EXPECT_EQ(cd.at("zeroDispersion").at("slopePsPerNm2Km"), limits[1].at("value"));
        EXPECT_TRUE(limits[1].at("pass").get<bool>()) << c.file;
    }
    const ToolRun text = runAnalyzer({"cd", examplePath("nzdsf-50km.json"), "--check", "g652d"});
    EXPECT_EQ(3, text.status);
    EXPECT_NE(std::string::npos, text.out.find("check against ITU-T G.652.D: FAIL\n"));
    EXPECT_NE(std::string::npos, text.out.find("1300 to 1324 nm"));
    EXPECT_EQ(2u, occurrences(text.out, "FAIL")); // the result and its one failing limit
    EXPECT_EQ(1u, occurrences(text.out, "pass\n"));
    EXPECT_NE(std::string::npos, text.err.find("fails the check against ITU-T G.652.D"));
}

TEST(Warnings, AppearWhenTheResultIsNotDetermined) {
    TempDir dir;
    // Wavelengths far above a zero-dispersion wavelength of 1312 nm.
    const std::string far = dir.file("far.json");
    ASSERT_EQ(0,
              runAnalyzer({"simulate", "-o", far, "--wavelengths", "1450,1500,1550,1625"}).status);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> warnings; // the start of each
    } cases[] = {
        {{"cd", examplePath("smf-25km.json")}, {}},
        {{"cd", examplePath("smf-25km.json"), "--aprox", "sellmeier5"},
         {"the five-term fit has 4 measured points for 5 coefficients",
          "marker resolution alone moves the zero-dispersion wavelength by up to 3.31 nm"}},
        {{"cd", far}, {"no measured wavelength lies within 100 nm of the zero-dispersion"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const ToolRun run = runAnalyzer(args);
        ASSERT_EQ(0, run.status) << run.err;
        const json warnings = json::parse(run.out).at("results")[0].at("dispersion").at("warnings");
        ASSERT_EQ(c.warnings.size(), warnings.size()) << warnings.dump();
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_EQ(0u, warnings[i].get<std::string>().rfind(c.warnings[i], 0)) << warnings[i];
    }
}

// A limits file of one category with the given limits.
std::string limitsWith(const std::string &limits) {
    return R"({"format": "dar4410-limits", "version": 1, "categories": [{"name": "Bands",
        "source": {"recommendation": "a test"}, "limits": [)" +
           limits + "]}]}";
}

// The d attribute of each limit curve.
std::vector<std::string> limitPaths(const std::string &svg) {
    std::vector<std::string> out;
    const std::regex path("<path class=\"limit\"[^>]* d=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

// The frame of a chart in drawing units: its left edge and width, its top edge and height.
struct Frame {
    double left, width, top, height;
};
// --plot's: 100 + 760 wide, 86 + 424 high. The report's, from its 26-unit type: left 6 x 26,
// right 1.2 x 26, top 0.6 x 26, bottom 2.9 x 26 of a drawing 330 high.
constexpr Frame kPlotFrame{100, 760, 86, 424}, kReportFrame{156, 712.8, 15.6, 239};

// A band's curves on the dispersion graph, drawn by the one chart routine in --plot and the
// report: the breakpoints at their places (the nzdsf example's graph: 1250 to 1700 nm, 1 nm a
// position, -20 to 30 ps/(nm km)), each band as two curves (one where it has one curve, +v
// and -v for |D| >= v), cut at the graph's edge, and the worst point at the band's worst
// wavelength, labelled with its margin.
TEST(Plots, DrawABandsCurvesAndItsWorstPoint) {
    TempDir dir;
    const struct {
        const char *name;
        const char *limit;
        bool report;
        std::vector<std::string> paths; // each curve's points, as the SVG gives them
    } cases[] = {
        // 1460, 1550, 1625 nm are positions 210, 300, 375: x = 100 + 760 * p / 450; D = 4 is
        // y = 86 + 424 * (30 - 4) / 50.
        {"two curves",
         R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
             "lower": [[1460, -2], [1550, 2], [1625, 4]], "upper": [[1460, 4], [1550, 8], [1625, 9]]})",
         false,
         {"M454.67 357.36 L606.67 323.44 L733.33 306.48",
          "M454.67 306.48 L606.67 272.56 L733.33 264.08"}},
        // The same in the report's frame: 1550 nm at x = 156 + 712.8 * 300 / 450 = 631.20,
        // D = 8 at y = 15.6 + 239 * 22 / 50 = 120.76.
        {"two curves in the report",
         R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
             "lower": [[1460, -2], [1550, 2], [1625, 4]], "upper": [[1460, 4], [1550, 8], [1625, 9]]})",
         true,
         {"M488.64 168.56 L631.20 149.44 L750.00 139.88",
          "M488.64 139.88 L631.20 120.76 L750.00 115.98"}},
        {"one curve",
         R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
             "upper": [[1460, 4], [1625, 9]]})",
         false,
         {"M454.67 306.48 L733.33 264.08"}},
        // From 1200 nm, off the graph: cut at 1250 nm, where the curve is -30 + 30 * 50 / 450.
        {"cut at the graph's edge",
         R"({"kind": "band", "fromNm": 1200, "toNm": 1650,
             "lower": [[1200, -30], [1650, 0]]})",
         false,
         {"M100.00 566.53 L775.56 340.40"}},
        {"|D| at least 3",
         R"({"kind": "minAbsDispersion", "fromNm": 1530, "toNm": 1565,
             "minAbs": 3})",
         false,
         {"M572.89 314.96 L632.00 314.96", "M572.89 365.84 L632.00 365.84"}},
    };
    const std::string nzdsf = examplePath("nzdsf-50km.json");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeText(dir.file("bands.json"), limitsWith(c.limit));
        std::string svg;
        if (c.report) {
            runAnalyzer(
                {"report", nzdsf, "--limits", dir.file("bands.json"), "-o", dir.file("r.html")});
            const std::string html = readText(dir.file("r.html"));
            const size_t from = html.find("<figure id=\"fibre-1-dispersion\"");
            ASSERT_NE(std::string::npos, from);
            svg = html.substr(from, html.find("</figure>", from) - from);
        } else {
            runAnalyzer({"cd", nzdsf, "--graph", "dispersion", "--limits", dir.file("bands.json"),
                         "--plot", dir.file("p.svg")});
            svg = readText(dir.file("p.svg"));
        }
        EXPECT_EQ(c.paths, limitPaths(svg)) << svg;
        // The worst point at the worst wavelength and its value, as the JSON names them.
        const json limit =
            json::parse(runAnalyzer({"cd", nzdsf, "--limits", dir.file("bands.json"), "--json"})
                            .out)["results"][0]["dispersion"]["check"]["limits"][0];
        const Frame f = c.report ? kReportFrame : kPlotFrame;
        const double nm = limit["worstWavelengthNm"], d = limit["value"];
        char circle[96], margin[64];
        std::snprintf(circle, sizeof circle, "<circle class=\"worst\" cx=\"%.2f\" cy=\"%.2f\"",
                      f.left + (nm - 1250.0) / 450.0 * f.width,
                      f.top + (30.0 - d) / 50.0 * f.height);
        std::snprintf(margin, sizeof margin, ">margin %.3f</text>", limit["margin"].get<double>());
        // A worst wavelength off the graph (below 1250 nm) is not marked.
        const size_t drawn = nm >= 1250.0 && nm <= 1700.0 ? 1 : 0;
        EXPECT_EQ(drawn, occurrences(svg, circle)) << circle << "\n" << svg;
        EXPECT_EQ(drawn, occurrences(svg, margin)) << margin;
    }
    // On a frequency axis a curve straight in wavelength bends: a point every nanometre
    // between the breakpoints, 1460 to 1625 nm, each at its frequency (240 to 180 THz, 5
    // positions a THz): 1460 nm is 205.3373 THz, position 173.3135, x = 100 + 760 *
    // 173.3135 / 300; 1550 nm is 193.414489 THz, x = 690.08; 1625 nm x = 803.16.
    writeText(dir.file("bands.json"), limitsWith(cases[0].limit));
    runAnalyzer({"cd", nzdsf, "--graph", "dispersion", "--axis", "frequency", "--limits",
                 dir.file("bands.json"), "--plot", dir.file("f.svg")});
    const std::vector<std::string> paths = limitPaths(readText(dir.file("f.svg")));
    ASSERT_EQ(2u, paths.size());
    for (const std::string &path : paths) {
        EXPECT_EQ(0u, path.rfind("M539.06 ", 0)) << path;
        EXPECT_EQ(1u, occurrences(path, " L690.08 ")) << path;
        EXPECT_EQ(1u, occurrences(path, " L803.16 ")) << path;
        EXPECT_EQ(165u, occurrences(path, " L")) << path; // 1461 to 1625 nm
    }
}

} // namespace

namespace {

// Where the limits of a check are drawn on the dispersion and slope graphs, read back from
// the SVG through the graph's own axes, as a reader would: G.652.D's lambda0 window at 1300
// and 1324 nm, lambda0 ringed on the zero line; a limit at one wavelength as a bar from its
// bound to the graph's edge (or between its bounds), its value ringed; S0's bar at lambda0 on
// the slope graph; G.655.D's band at its breakpoints. On either axis, in --plot and in the
// report. Within half a position across (0.5 nm; 0.1 THz on the frequency axis) and 1 % of a
// division up and down.
TEST(Plots, DrawEachLimitWhereItIs) {
    TempDir dir;
    const std::string customer =
        std::string(DAR_EXAMPLES) + "/../limits/examples/customer-limits.json";
    const struct {
        const char *name;
        const char *file;
        std::vector<std::string> check; // --check or --limits
        const char *graph;
        bool frequency, report;
        size_t edges, bars, rings, curves;
    } cases[] = {
        {"G.652.D", "smf-25km.json", {"--check", "g652d"}, "dispersion", false, false, 2, 0, 1, 0},
        {"G.652.D over frequency",
         "smf-25km.json",
         {"--check", "g652d"},
         "dispersion",
         true,
         false,
         2,
         0,
         1,
         0},
        {"G.652.D in the report",
         "smf-25km.json",
         {"--check", "g652d"},
         "dispersion",
         false,
         true,
         2,
         0,
         1,
         0},
        // lambda0 fails G.652.D: its ring far outside the window.
        {"G.652.D and G.655.D",
         "nzdsf-50km.json",
         {"--check", "g652d,g655d"},
         "dispersion",
         false,
         false,
         2,
         0,
         2,
         2},
        {"a customer's limits",
         "smf-25km.json",
         {"--limits", customer},
         "dispersion",
         false,
         false,
         2,
         2,
         4,
         2},
        {"a customer's limits in the report",
         "smf-25km.json",
         {"--limits", customer},
         "dispersion",
         false,
         true,
         2,
         2,
         4,
         2},
        {"S0 on the slope graph",
         "smf-25km.json",
         {"--check", "g652d"},
         "slope",
         false,
         false,
         0,
         1,
         1,
         0},
        {"G.654.E's slope at 1550 nm",
         "g654-80km.json",
         {"--check", "g654e"},
         "slope",
         true,
         false,
         0,
         1,
         1,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = examplePath(c.file);
        std::vector<std::string> args = {
            "cd", file, "--graph", c.graph, "--axis", c.frequency ? "frequency" : "wavelength"};
        args.insert(args.end(), c.check.begin(), c.check.end());
        std::vector<std::string> json = args;
        json.push_back("--json");
        const nlohmann::json result = json::parse(runAnalyzer(json).out)["results"][0];
        std::string svg;
        if (c.report) {
            std::vector<std::string> report = {"report", file, "--axis",
                                               c.frequency ? "frequency" : "wavelength"};
            report.insert(report.end(), c.check.begin(), c.check.end());
            report.insert(report.end(), {"-o", dir.file("r.html")});
            runAnalyzer(report);
            svg = reportFigure(readText(dir.file("r.html")), std::string("fibre-1-") + c.graph);
        } else {
            args.insert(args.end(), {"--plot", dir.file("p.svg")});
            runAnalyzer(args);
            svg = readText(dir.file("p.svg"));
        }
        const ChartAxes axes = readAxes(svg);
        const double across = c.frequency ? 1.0 : 0.5; // nm: half a position, either axis
        const double upDown = axes.valueTolerance();
        const Drawn drawn = readDrawn(svg, c.frequency);
        EXPECT_EQ(c.edges, drawn.edgesNm.size());
        EXPECT_EQ(c.bars, drawn.bars.size());
        EXPECT_EQ(c.rings, drawn.rings.size());
        EXPECT_EQ(c.curves, drawn.curves.size());
        // Each limit of the JSON, where the graph draws it.
        size_t edge = 0, bar = 0;
        std::vector<std::array<double, 2>> rings;
        for (const nlohmann::json &check :
             result["dispersion"].contains("checks")
                 ? result["dispersion"]["checks"]
                 : nlohmann::json::array({result["dispersion"]["check"]}))
            for (const nlohmann::json &l : check["limits"]) {
                const std::string kind = l["kind"];
                const nlohmann::json &b = l["bounds"];
                const bool onGraph =
                    std::string(c.graph) == "dispersion"
                        ? kind == "lambda0" || kind == "dispersion" || kind == "band"
                        : kind == "s0" || kind == "slope";
                if (!onGraph) continue;
                if (kind == "lambda0") {
                    for (const char *bound : {"min", "max"}) {
                        ASSERT_LT(edge, drawn.edgesNm.size());
                        EXPECT_NEAR(b[bound].get<double>(), drawn.edgesNm[edge++], across);
                    }
                    rings.push_back({l["value"], 0.0});
                } else if (kind == "band") {
                    rings.push_back({l["worstWavelengthNm"], l["value"]});
                } else {
                    const double nm =
                        kind == "s0"
                            ? result["dispersion"]["zeroDispersion"]["wavelengthNm"].get<double>()
                            : l["wavelengthNm"].get<double>();
                    ASSERT_LT(bar, drawn.bars.size());
                    const auto &drawnBar = drawn.bars[bar++];
                    EXPECT_NEAR(nm, drawnBar[0], across);
                    // From the upper bound (or the frame's top) to the lower (or its bottom).
                    EXPECT_NEAR(b.contains("max") ? b["max"].get<double>() : axes.value(axes.top),
                                drawnBar[1], upDown);
                    EXPECT_NEAR(b.contains("min") ? b["min"].get<double>()
                                                  : axes.value(axes.top + axes.height),
                                drawnBar[2], upDown);
                    rings.push_back({nm, l["value"]});
                }
            }
        EXPECT_EQ(edge, drawn.edgesNm.size());
        EXPECT_EQ(bar, drawn.bars.size());
        // The rings: judged values first, then the bands' worst points.
        ASSERT_EQ(rings.size(), drawn.rings.size());
        std::sort(rings.begin(), rings.end());
        std::vector<std::array<double, 2>> got = drawn.rings;
        std::sort(got.begin(), got.end());
        for (size_t i = 0; i < rings.size(); ++i) {
            EXPECT_NEAR(rings[i][0], got[i][0], across);
            EXPECT_NEAR(rings[i][1], got[i][1], upDown);
        }
    }
}

// The route's graph read back through its axes: each band budget as lines at plus and minus
// the budget over the band's span, a level's as a bar from minus to plus it at its wavelength,
// each judged total ringed where the budget judged it; the stretches outside the spans'
// fitting range (1310 to 1625 nm for the bundled spans) shaded, the C and L bands tinted.
TEST(RoutePlot, DrawsTheBudgetsWhereTheyAreJudged) {
    TempDir dir;
    const struct {
        const char *name;
        std::vector<std::string> spans;
        const char *budgets;
    } cases[] = {
        {"positive totals", {"smf-25km.json", "smf-40km-1490-off.json"}, "c=1700,l=2200,1550=1000"},
        {"a level with a negative total", {"nzdsf-50km.json", "g654-80km.json"}, "c=2500,1310=900"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"route"};
        for (const std::string &s : c.spans)
            args.push_back(examplePath(s));
        args.insert(args.end(), {"--at", "1310,1550", "--max-total", c.budgets, "--json", "--plot",
                                 dir.file("route.svg")});
        const json doc = json::parse(runAnalyzer(args).out);
        const std::string svg = readText(dir.file("route.svg"));
        const ChartAxes axes = readAxes(svg);
        const double upDown = axes.valueTolerance();
        const Drawn drawn = readDrawn(svg, false);
        std::vector<std::vector<std::array<double, 2>>> lines;
        std::vector<std::array<double, 3>> bars;
        std::vector<std::array<double, 2>> rings;
        for (const json &b : doc["budgets"]) {
            const double budget = b["maximumPsPerNm"];
            if (b["at"].is_string()) {
                for (const json &band : doc["bands"])
                    if (band["band"] == b["at"])
                        for (const double v : {budget, -budget})
                            lines.push_back({{band["fromNm"], v}, {band["toNm"], v}});
            } else {
                bars.push_back({b["at"], budget, -budget});
            }
            rings.push_back({b["wavelengthNm"], b["totalDispersionPsPerNm"]});
        }
        ASSERT_EQ(lines.size(), drawn.curves.size());
        for (size_t i = 0; i < lines.size(); ++i)
            for (size_t p = 0; p < 2; ++p) {
                EXPECT_NEAR(lines[i][p][0], drawn.curves[i][p][0], 0.5);
                EXPECT_NEAR(lines[i][p][1], drawn.curves[i][p][1], upDown);
            }
        ASSERT_EQ(bars.size(), drawn.bars.size());
        for (size_t i = 0; i < bars.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(bars[i][k], drawn.bars[i][k], k == 0 ? 0.5 : upDown);
        ASSERT_EQ(rings.size(), drawn.rings.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            EXPECT_NEAR(rings[i][0], drawn.rings[i][0], 0.5);
            EXPECT_NEAR(rings[i][1], drawn.rings[i][1], upDown);
        }
        // Shaded below 1310 nm and above 1625 nm; tinted over each band.
        std::vector<std::array<double, 2>> shaded, tinted;
        for (const std::string &rect : elements(svg, "<rect x=")) {
            const double x = svgAttribute(rect, "x");
            const std::array<double, 2> nm = {axes.axisValue(x),
                                              axes.axisValue(x + svgAttribute(rect, "width"))};
            if (rect.find(std::string("fill=\"") + tool::palette::kExtrapolated) !=
                std::string::npos)
                shaded.push_back(nm);
            if (rect.find(std::string("fill=\"") + tool::palette::kBand) != std::string::npos)
                tinted.push_back(nm);
        }
        const std::vector<std::array<double, 2>> extrapolated = {{1250, 1310}, {1625, 1650}},
                                                 bands = {{1530, 1565}, {1565, 1625}};
        for (const auto &[want, got] :
             {std::make_pair(&extrapolated, &shaded), std::make_pair(&bands, &tinted)}) {
            ASSERT_EQ(want->size() + 1, got->size()); // and the legend's sample, last
            for (size_t i = 0; i < want->size(); ++i)
                for (size_t k = 0; k < 2; ++k)
                    EXPECT_NEAR((*want)[i][k], (*got)[i][k], 0.5);
        }
    }
}

// G.655.D's band on the dispersion graph, its curves read back at their breakpoints: Dmin
// -4.2, 2.8, 5.6 and Dmax 3.29, 6.2, 11.26 ps/(nm km) at 1460, 1550 and 1625 nm.
TEST(Plots, DrawABandsCurvesThroughItsBreakpoints) {
    TempDir dir;
    runAnalyzer({"cd", examplePath("nzdsf-50km.json"), "--graph", "dispersion", "--check", "g655d",
                 "--plot", dir.file("p.svg")});
    const std::string svg = readText(dir.file("p.svg"));
    const Drawn drawn = readDrawn(svg, false);
    const ChartAxes axes = readAxes(svg);
    const double upDown = axes.valueTolerance();
    const std::vector<std::vector<std::array<double, 2>>> breakpoints = {
        {{1460, -4.2}, {1550, 2.8}, {1625, 5.6}}, {{1460, 3.29}, {1550, 6.2}, {1625, 11.26}}};
    ASSERT_EQ(breakpoints.size(), drawn.curves.size());
    for (size_t k = 0; k < breakpoints.size(); ++k) {
        ASSERT_EQ(breakpoints[k].size(), drawn.curves[k].size());
        for (size_t i = 0; i < breakpoints[k].size(); ++i) {
            EXPECT_NEAR(breakpoints[k][i][0], drawn.curves[k][i][0], 0.5);
            EXPECT_NEAR(breakpoints[k][i][1], drawn.curves[k][i][1], upDown);
        }
    }
}

} // namespace

namespace {

// The unit of slope has one spelling, ps/(nm² km), in every output: graphs, tables, the text
// report and summary, the JSON's units, messages and help. The CSV's column names
// (s0_ps_per_nm2_km) are identifiers a program reads, kept as they are.
TEST(Outputs, SpellTheUnitOfSlopeWithASuperscriptTwo) {
    TempDir dir;
    const std::string smf = examplePath("smf-25km.json"), nzdsf = examplePath("nzdsf-50km.json");
    writeText(dir.file("limits.json"),
              limitsWith(R"({"kind": "s0", "max": 0.092}, {"kind": "slope", "wavelengthNm": 1550,
                            "max": 0.07})"));
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::vector<std::string> files; // written by the run, read with its stdout
    } cases[] = {
        {"text report", {"cd", smf, "--check", "g652d"}, {}},
        {"text report of a customer's limits",
         {"cd", smf, "--limits", dir.file("limits.json")},
         {}},
        {"text summary", {"cd", smf, nzdsf, "--check", "g652d"}, {}},
        {"JSON", {"cd", smf, "--aprox", "sellmeier5", "--graph", "slope", "--json"}, {}},
        {"plot and CSV of the slope graph",
         {"cd", smf, "--graph", "slope", "--plot", dir.file("p.svg"), "--csv", dir.file("g.csv"),
          "--summary-csv", dir.file("s.csv")},
         {"p.svg", "g.csv", "s.csv"}},
        {"HTML report",
         {"report", smf, nzdsf, "--limits", dir.file("limits.json"), "-o", dir.file("r.html")},
         {"r.html"}},
        {"help", {"simulate", "--help"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runAnalyzer(c.args);
        std::string out = run.out + run.err;
        for (const std::string &f : c.files)
            out += readText(dir.file(f));
        out = std::regex_replace(out, std::regex("_nm2_km"), "");
        EXPECT_EQ(std::string::npos, out.find("nm^2")) << out;
        EXPECT_EQ(std::string::npos, out.find("nm2")) << out;
        EXPECT_NE(std::string::npos, out.find("nm\xC2\xB2")) << out;
    }
}

} // namespace

// A fibre.category of 100,000 bytes under --check auto: where a message quotes it or a
// heading names its group (stderr, the not-checked reason, the statistics by cable and
// category, the certificate's table) its first 40 bytes and its length; where an output
// holds the file's record (the text report's and the page's fibre block, the JSON) the
// value as given, once.
TEST(Outputs, QuoteALongCategoryByItsStartAndKeepTheRecordAsGiven) {
    TempDir dir;
    const std::string category(100000, 'G');
    json file = json::parse(readText(examplePath("smf-25km.json")));
    file["fibre"]["category"] = category;
    const std::string path = dir.file("long.json");
    writeText(path, file.dump());
    const std::string cut = std::string(40, 'G') + "... (100000 bytes in all)";
    const ToolRun one = runAnalyzer({"cd", path, "--check", "auto"});
    EXPECT_EQ(0, one.status) << one.err;
    EXPECT_EQ(0u, occurrences(one.err, category));
    EXPECT_EQ(1u, occurrences(one.out, category)) << "the fibre block's category line";
    const ToolRun batch =
        runAnalyzer({"cd", path, examplePath("smf-25km.json"), "--check", "auto"});
    EXPECT_EQ(0u, occurrences(batch.out + batch.err, category));
    EXPECT_EQ(1u, occurrences(batch.out, "category " + cut)) << "the statistics' heading";
    const ToolRun page = runAnalyzer(
        {"report", path, examplePath("smf-25km.json"), "--check", "auto", "-o", dir.file("r.html")});
    EXPECT_EQ(0, page.status) << page.err;
    const std::string html = readText(dir.file("r.html"));
    EXPECT_EQ(1u, occurrences(html, category)) << "the fibre block's category cell";
    EXPECT_EQ(3u, occurrences(html, cut)) << "the statistics' and the certificate's headings";
    const ToolRun data = runAnalyzer({"cd", path, "--check", "auto", "--json"});
    const json doc = json::parse(data.out);
    EXPECT_EQ(category, doc["results"][0]["fibre"]["category"]);
}
