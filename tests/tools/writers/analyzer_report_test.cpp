// The HTML report as text (the browser tests in report_browser_test.py load it in
// Chromium): the approximations and measured rows are the exports' answers, the date comes
// from SOURCE_DATE_EPOCH, text from files cannot break the markup, and every file has its
// row and section whatever became of it.
#include "chart_reading.h"
#include "sim_fixture.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The data-value of each element with data-quantity="quantity" in `html`, in order.
std::vector<double> values(const std::string &html, const std::string &quantity) {
    std::vector<double> out;
    const std::regex attribute("data-quantity=\"" + quantity + "\" data-value=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute);
         it != std::sregex_iterator(); ++it)
        out.push_back(std::stod((*it)[1]));
    return out;
}

// The text from the element that opens with `start` to the next `end`.
std::string between(const std::string &html, const std::string &start, const std::string &end) {
    const size_t from = html.find(start);
    if (from == std::string::npos) return "";
    return html.substr(from, html.find(end, from) - from);
}

// A file's summary row with the line of failures and warnings under it, where it has one.
std::string summaryRow(const std::string &html, const std::string &path) {
    const std::string row = between(html, "<tr data-file=\"" + path + "\"", "</tr>");
    const std::string notes = "<tr class=\"notes\" data-notes-for=\"" + path + "\"";
    const size_t after = html.find(row) + row.size() + 6; // past "</tr>\n"
    if (html.compare(after, notes.size(), notes) != 0) return row;
    return row + "</tr>\n" + between(html.substr(after), notes, "</tr>");
}

class Epoch {
  public:
    explicit Epoch(const char *value) { setenv("SOURCE_DATE_EPOCH", value, 1); }
    ~Epoch() { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST(Report, ApproximationsAndMeasuredRowsAreTheExports) {
    TempDir dir;
    const std::string path = examplePath("smf-40km-1490-off.json");
    const ToolRun run = runAnalyzer({"report", path, "-o", dir.file("r.html")});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string html = readText(dir.file("r.html"));

    // Each approximation's row holds what cd gives with that approximation selected.
    for (const char *key : {"sellmeier3", "quadratic", "sellmeier5"}) {
        SCOPED_TRACE(key);
        const ToolRun cd = runAnalyzer({"cd", path, "--aprox", key, "--json"});
        const json result = json::parse(cd.out)["results"][0]["dispersion"];
        const std::string row =
            between(html, std::string("<tr data-approximation=\"") + key + "\"", "</tr>");
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(std::string(key) == "sellmeier3", row.find("class=\"selected\"") != row.npos);
        for (const json &term : result["coefficients"]["terms"]) {
            const std::vector<double> got =
                values(row, "coefficient\\." + term["name"].get<std::string>());
            ASSERT_EQ(1u, got.size()) << term;
            EXPECT_BITS(term["value"].get<double>(), got[0]);
        }
        if (result.contains("zeroDispersion")) {
            ASSERT_EQ(1u, values(row, "zeroDispersionWavelength").size());
            EXPECT_BITS(result["zeroDispersion"]["wavelengthNm"].get<double>(),
                        values(row, "zeroDispersionWavelength")[0]);
            EXPECT_BITS(result["zeroDispersion"]["slopePsPerNm2Km"].get<double>(),
                        values(row, "zeroDispersionSlope")[0]);
        } else {
            // The five-term fit through three points has no zero here; the row says why.
            EXPECT_EQ(0u, values(row, "zeroDispersionWavelength").size());
            const std::string error = json::parse(cd.out)["results"][0]["error"];
            const std::string cause = error.substr(error.find("returned -1: ") + 13);
            EXPECT_NE(row.npos, row.find("no zero: " + cause)) << row;
        }
    }

    // The measured rows: relative delays of the wavelengths taking part, fitted delays of
    // all four, residuals of those taking part.
    const json cd = json::parse(runAnalyzer({"cd", path, "--json"}).out)["results"][0];
    const std::string measured = between(html, "<table class=\"measured\">", "</table>");
    std::vector<double> relative, fitted, residual;
    for (const json &m : cd["dispersion"]["measured"]) {
        if (m["takesPart"]) relative.push_back(m["relativeDelayPsPerKm"]);
        fitted.push_back(m["fittedDelayPsPerKm"]);
        if (m.contains("residualPsPerKm")) residual.push_back(m["residualPsPerKm"]);
    }
    EXPECT_EQ(relative, values(measured, "relativeDelay"));
    EXPECT_EQ(fitted, values(measured, "fittedDelay"));
    EXPECT_EQ(residual, values(measured, "residual"));
    EXPECT_EQ(3u, residual.size());
}

// The text of the first element with data-quantity="quantity" (no nested elements).
std::string textOf(const std::string &html, const std::string &quantity) {
    std::smatch m;
    const std::regex element("data-quantity=\"" + quantity + "\"[^>]*>([^<]*)<");
    return std::regex_search(html, m, element) ? m[1].str() : "";
}

TEST(Report, ShowsTheFibreTheFitQualityAndTheMarkerResolutionOfCd) {
    TempDir dir;
    const std::vector<std::string> files = {examplePath("smf-25km.json"),
                                            examplePath("nzdsf-50km.json")};
    Epoch epoch("0");
    const ToolRun run = runAnalyzer({"report", files[0], files[1], "-o", dir.file("r.html")});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string html = readText(dir.file("r.html"));
    // The same files named in a list on stdin make the same page.
    writeText(dir.file("list.txt"), files[0] + "\n" + files[1] + "\n");
    EXPECT_EQ(
        html,
        runAnalyzer({"report", "--files-from", "-"}, Streams{dir.file("list.txt"), "", false}).out);
    const json cd = json::parse(runAnalyzer({"cd", files[0], files[1], "--json"}).out)["results"];
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const json &result = cd[i];
        const json &quality = result["dispersion"]["fitQuality"];
        const json &spread = result["dispersion"]["markerResolution"];
        ASSERT_TRUE(spread["available"]);
        const std::string row = summaryRow(html, files[i]);
        const std::string section =
            between(html, "<section class=\"fibre\" id=\"fibre-" + std::to_string(i + 1) + "\"",
                    "</section>");
        ASSERT_FALSE(row.empty());
        ASSERT_FALSE(section.empty());

        // The identifier names the fibre in its row and its section; without one, the file.
        const std::string id =
            result.contains("fibre") ? result["fibre"].value("identifier", "") : "";
        // A file's name may break after - . _ / only (<wbr>), never inside a word.
        const std::string name = std::regex_replace(files[i].substr(files[i].rfind('/') + 1),
                                                    std::regex("([-._/])"), "$1<wbr>");
        EXPECT_EQ(id, textOf(row, "fibre\\.identifier"));
        EXPECT_EQ(id, textOf(section, "fibre\\.identifier"));
        EXPECT_NE(section.npos, section.find("</span> " + (id.empty() ? name : id) + "</h2>"));
        EXPECT_EQ(i == 0, !id.empty());

        // The RMS residual and the +- of lambda0 in the summary and in the section (before
        // the table of approximations), the +- of the slope and of each total dispersion in
        // the section: the values of cd --json, bit for bit.
        for (const std::string &part : {row, section}) {
            const std::vector<double> rms = values(part, "rmsResidual");
            ASSERT_FALSE(rms.empty());
            EXPECT_BITS(quality["rmsResidualPsPerKm"].get<double>(), rms[0]);
            const std::vector<double> zero =
                values(part, "markerResolution\\.zeroDispersionWavelength");
            ASSERT_EQ(1u, zero.size());
            EXPECT_BITS(spread["zeroDispersionWavelengthNm"]["plusMinus"].get<double>(), zero[0]);
        }
        char shown[64];
        std::snprintf(shown, sizeof shown, "\xC2\xB1 %.3f nm",
                      spread["zeroDispersionWavelengthNm"]["plusMinus"].get<double>());
        EXPECT_NE(row.npos, row.find(shown)) << row;
        const std::vector<double> slope = values(section, "markerResolution\\.zeroDispersionSlope");
        ASSERT_EQ(1u, slope.size());
        EXPECT_BITS(spread["slopePsPerNm2Km"]["plusMinus"].get<double>(), slope[0]);
        std::vector<double> totals;
        for (const json &t : spread["totalDispersionPsPerNm"])
            totals.push_back(t["plusMinus"]);
        EXPECT_EQ(totals, values(section, "markerResolution\\.totalDispersion"));
        EXPECT_EQ(4u, totals.size());
    }
}

struct EpochCase {
    const char *value;
    int status;
    const char *shown; // in the report, or in the message
};

TEST(Report, DateFromSourceDateEpoch) {
    const EpochCase cases[] = {
        {"0", 0, "1970-01-01 00:00:00 UTC"},
        {"1766577600", 0, "2025-12-24 12:00:00 UTC"},
        {"", 2, "SOURCE_DATE_EPOCH is \"\""},
        {"12x", 2, "SOURCE_DATE_EPOCH is \"12x\""},
        {"-5", 2, "SOURCE_DATE_EPOCH is \"-5\""},
        {" 5", 2, "SOURCE_DATE_EPOCH is \" 5\""},
        {"99999999999999999999", 2, "SOURCE_DATE_EPOCH is \"99999999999999999999\""},
        {"99999999999999999", 2, "beyond the dates of the calendar"},
    };
    const std::string path = examplePath("smf-25km.json");
    for (const EpochCase &c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        Epoch epoch(c.value);
        const ToolRun run = runAnalyzer({"report", path, "-o", dir.file("r.html")});
        EXPECT_EQ(c.status, run.status) << run.err;
        if (c.status == 0) {
            const std::string html = readText(dir.file("r.html"));
            EXPECT_NE(html.npos, html.find(std::string(">") + c.shown + "<"));
            // Without -o the same page goes to stdout.
            EXPECT_EQ(html, runAnalyzer({"report", path}).out);
        } else {
            EXPECT_NE(run.err.npos, run.err.find(c.shown)) << run.err;
            EXPECT_TRUE(dir.entries().empty());
        }
    }
}

TEST(Report, TextFromFilesCannotBreakTheMarkup) {
    if (analyzerOnWindows())
        GTEST_SKIP() << "Windows allows none of < > \" in a file name, and wine turns a byte "
                        "that is not UTF-8 into another before the program sees it";
    TempDir dir;
    json file = readJson(examplePath("smf-25km.json"));
    file["description"] = "</td></tr></table><!-- \" ' \u0001 &lt;\uFFFE\uFFFF";
    // A name with markup and a byte that is not UTF-8, as a file system allows.
    const std::string name = dir.file("a<b>&\"c\xff.json");
    writeText(name, file.dump());
    const ToolRun run = runAnalyzer({"report", name, "-o", dir.file("r.html")});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string html = readText(dir.file("r.html"));
    const std::string shown = "&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;!-- &quot; ' \xEF\xBF\xBD "
                              "&amp;lt;\xEF\xBF\xBD\xEF\xBF\xBD";
    // (The summary's with line-break opportunities after its slashes.)
    EXPECT_EQ(2u, occurrences(std::regex_replace(html, std::regex("<wbr>"), ""), shown))
        << "the description in the summary and in its section";
    EXPECT_EQ(html.npos, html.find("</td></tr></table><!--"));
    EXPECT_NE(html.npos, html.find("a&lt;b&gt;&amp;&quot;c\xEF\xBF\xBD.json"));
    EXPECT_EQ(html.npos, html.find('\xff'));
    EXPECT_EQ(html.npos, html.find('\x01'));
}

// A failure and the warnings go to a line of their own under the file's row, one cell across
// every column of the table (the row's own cells keep to the numbers), with or without the
// check's columns and the verdict.
TEST(Report, PutsFailuresAndWarningsOnALineAcrossTheTable) {
    TempDir dir;
    json failing = readJson(examplePath("smf-25km.json"));
    failing["dispersion"]["takesPart"] = {true, true, false, false};
    writeText(dir.file("failing.json"), failing.dump());
    const std::string smf = examplePath("smf-25km.json");
    const struct {
        std::vector<std::string> options;
        size_t columns; // fibre, description, 7 results, each limit, the verdict
    } cases[] = {{{}, 9}, {{"--check", "g652d"}, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        // The five-term fit of four wavelengths warns; the other file fails.
        std::vector<std::string> args = {"report",     smf,  dir.file("failing.json"), "--aprox",
                                         "sellmeier5", "-o", dir.file("r.html")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        runAnalyzer(args);
        const std::string html = readText(dir.file("r.html"));
        const std::string head = between(html, "<table class=\"summary\">", "</thead>");
        EXPECT_EQ(c.columns, occurrences(head, "</th>"));
        EXPECT_EQ(c.options.empty(), head.find(">Verdict</th>") == std::string::npos);
        for (const std::string &path : {smf, dir.file("failing.json")}) {
            SCOPED_TRACE(path);
            const std::string row = between(html, "<tr data-file=\"" + path + "\"", "</tr>");
            // Its cells, a cell that spans several counted as that many.
            size_t cells = occurrences(row, "<td");
            const std::regex span("colspan=\"(\\d+)\"");
            for (auto it = std::sregex_iterator(row.begin(), row.end(), span);
                 it != std::sregex_iterator(); ++it)
                cells += std::stoul((*it)[1]) - 1;
            EXPECT_EQ(c.columns, cells) << row;
            EXPECT_EQ(std::string::npos, row.find("data-quantity=\"warning\"")) << row;
            const std::string notes = "<tr class=\"notes\" data-notes-for=\"" + path +
                                      "\"><td colspan=\"" + std::to_string(c.columns) + "\">";
            EXPECT_EQ(1u, occurrences(html, notes)) << html;
            EXPECT_NE(std::string::npos, html.find(row + "</tr>\n" + notes));
        }
        EXPECT_NE(std::string::npos,
                  summaryRow(html, smf).find("<li data-quantity=\"warning\">the five-term fit"));
        EXPECT_NE(std::string::npos,
                  summaryRow(html, dir.file("failing.json"))
                      .find("<p class=\"error\" data-quantity=\"error\"><strong>Failed:</strong>"));
    }
}

TEST(Report, EveryFileHasItsRowAndSection) {
    TempDir dir;
    writeText(dir.file("empty.json"), R"({"format": "dar4410-measurement", "version": 1})");
    json failing = readJson(examplePath("smf-25km.json"));
    failing["dispersion"]["takesPart"] = {true, true, false, false};
    writeText(dir.file("failing.json"), failing.dump());
    const std::vector<std::string> files = {examplePath("attenuation-smf.json"),
                                            dir.file("failing.json"), dir.file("empty.json"),
                                            dir.file("missing.json")};
    std::vector<std::string> args = {"report"};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"--check", "g652d", "-o", dir.file("r.html")});
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(2, run.status) << "the worst of the files: two could not be used";
    const std::string html = readText(dir.file("r.html"));

    const struct {
        const char *status;
        const char *reason; // in its row and its section
    } want[] = {
        {"ok", nullptr},
        {"failed", "the zero-dispersion wavelength (a_CDGetZeroDispWavelen) returned -1: only 2 "
                   "wavelengths take part"},
        {"invalid", "dispersion: missing, and so is attenuation: the file holds no measurement"},
        {"invalid", "cannot open the file: No such file or directory"},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const std::string row = summaryRow(html, files[i]);
        EXPECT_NE(row.npos, row.find(std::string("data-status=\"") + want[i].status + "\""));
        const std::string section =
            between(html, "<section class=\"fibre\" id=\"fibre-" + std::to_string(i + 1) + "\"",
                    "</section>");
        EXPECT_NE(section.npos, section.find("data-file=\"" + files[i] + "\""));
        if (want[i].reason == nullptr) continue;
        EXPECT_NE(row.npos, row.find(want[i].reason)) << row;
        EXPECT_NE(section.npos, section.find(want[i].reason)) << section;
    }
    // The attenuation measurement: its graph with the measured points and the levels.
    const std::string sa = between(html, "<figure id=\"fibre-1-attenuation\"", "</figure>");
    EXPECT_EQ(8u, values(html, "attenuation").size()) << "four levels, in summary and section";
    EXPECT_NE(sa.npos, sa.find("<svg"));
    // The four measured points; the key is the page's, under the figure, not the chart's
    // own legend row (whose spacing does not follow the page's type).
    EXPECT_EQ(4u, occurrences(sa, "<circle"));
    EXPECT_EQ(html.npos, html.find("<g id=\"legend\""));
    EXPECT_NE(sa.npos, sa.find("held flat by the library</span></figcaption>"));
    EXPECT_NE(sa.npos, sa.find(">1383 nm<"));
}

// A verdict and its absence in the summary's cells and the header's counts: a failed analysis
// is "not evaluated", grey, counted apart (it once read FAIL in red, counted as checked); a
// fit that the measurement does not determine shows no lambda0, S0 or RMS, one through its
// points no RMS as a quality figure; a level beyond the fitting range is marked.
TEST(Report, TellsAFibreOutOfItsLimitsFromNoVerdict) {
    TempDir dir;
    json failing = readJson(examplePath("smf-25km.json"));
    failing["dispersion"]["takesPart"] = {true, true, false, false};
    writeText(dir.file("failing.json"), failing.dump());
    const std::vector<std::string> files = {
        examplePath("smf-25km.json"), examplePath("nzdsf-50km.json"), dir.file("failing.json"),
        examplePath("smf-40km-1490-off.json")};
    std::vector<std::string> args{"report",    "--check", "g652d",           "--at",
                                  "1260,1550", "-o",      dir.file("r.html")};
    args.insert(args.end(), files.begin(), files.end());
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("failing.json: fails the check")) << run.err;
    const std::string html = readText(dir.file("r.html"));
    EXPECT_NE(std::string::npos, html.find("<tr><th>Files</th><td>4: 3 analyzed, 1 failed, 0 not "
                                           "read; 2 of 3 checked pass every limit, 1 not "
                                           "evaluated</td></tr>"));
    const auto row = [&](size_t i) { return summaryRow(html, files[i]); };
    const auto section = [&](size_t i) {
        return between(html, "<section class=\"fibre\" id=\"fibre-" + std::to_string(i + 1) + "\"",
                       "</section>");
    };
    const std::string verdicts[] = {"pass", "fail", "not evaluated", "pass"};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const std::string r = row(i);
        EXPECT_EQ(verdicts[i] == "fail", r.find("class=\"fail\"") != std::string::npos) << r;
        EXPECT_EQ(verdicts[i] == "not evaluated" ? 2u : 0u,
                  occurrences(r, "<td class=\"na\" data-quantity=\"check.zeroDispersion"));
        EXPECT_EQ(verdicts[i] == "not evaluated" ? 2u : 0u,
                  occurrences(r, "data-pass=\"false\" data-verdict=\"not evaluated\">not "
                                 "evaluated</td>"));
        EXPECT_EQ(verdicts[i] == "fail",
                  occurrences(r, "data-pass=\"false\" data-verdict=\"fail\">FAIL</td>") == 1)
            << r;
        // The file's verdict, a column of its own after the limits.
        EXPECT_EQ(1u, occurrences(r, "<td class=\"verdict ")) << r;
        EXPECT_NE(std::string::npos,
                  r.find("data-quantity=\"check.verdict\" data-verdict=\"" + verdicts[i] + "\">" +
                         (verdicts[i] == "fail" ? "FAIL" : verdicts[i]) + "</td>"))
            << r;
    }
    // Levels at 1260 nm lie below every fibre's fitting range, 1550 nm within it.
    const std::string smf = row(0);
    EXPECT_EQ(2u, occurrences(smf, "data-at=\"1260\">1260 nm: "));
    EXPECT_EQ(2u, occurrences(smf, "data-quantity=\"extrapolated\">extrapolated</span></span>"));
    const std::string levels = between(section(0), "<table class=\"levels\">", "</table>");
    EXPECT_EQ(1u, occurrences(levels, "extrapolated</span></td>")) << levels;
    EXPECT_NE(std::string::npos, levels.find("data-value=\"1260\">1260.000 <span"));
    // The five-term fit of four wavelengths in the table of approximations, and the
    // three-term fit through three points.
    const std::string five = between(section(0), "<tr data-approximation=\"sellmeier5\"", "</tr>");
    EXPECT_EQ(0u, values(five, "zeroDispersionWavelength").size()) << five;
    EXPECT_EQ(0u, values(five, "rmsResidual").size()) << five;
    EXPECT_NE(std::string::npos,
              five.find("not determined by the measurement (4 wavelengths for 5 coefficients)"));
    EXPECT_NE(std::string::npos,
              row(3).find("<span class=\"small\" data-quantity=\"throughThePoints\"> "
                          "exact</span></td>"))
        << row(3);
    const std::string through =
        between(section(3), "<tr data-approximation=\"sellmeier3\"", "</tr>");
    EXPECT_EQ(1u, values(through, "rmsResidual").size());
    EXPECT_NE(std::string::npos,
              through.find("<span class=\"spread\" data-quantity=\"throughThePoints\">through the "
                           "points</span>"));
    EXPECT_NE(std::string::npos,
              section(3).find("Fit quality: the curve passes through the points (3 wavelengths "
                              "for 3 coefficients)"));

    // The run's own selection undetermined: no lambda0, S0 or RMS in its row, no verdict, and
    // status 4 (no export failed, no fibre is out of its limits, one not judged), said on stderr.
    const ToolRun five4 = runAnalyzer({"report", examplePath("smf-25km.json"), "--aprox",
                                       "sellmeier5", "--check", "g652d", "-o", dir.file("5.html")});
    EXPECT_EQ(4, five4.status) << five4.err;
    EXPECT_NE(std::string::npos, five4.err.find("is not evaluated: the fit is not determined by "
                                                "the measurement: 4 wavelengths for 5 "
                                                "coefficients"));
    const std::string page = readText(dir.file("5.html"));
    const std::string own = between(page, "<tr data-file=", "</tr>");
    EXPECT_EQ(0u, values(own, "zeroDispersionWavelength").size()) << own;
    EXPECT_EQ(0u, values(own, "rmsResidual").size()) << own;
    EXPECT_EQ(3u, occurrences(own, "not evaluated</td>")) << own; // two limits and the verdict
    EXPECT_NE(std::string::npos, page.find("0 of 0 checked pass every limit, 1 not evaluated"));
}

// Each band limit's span of a check zoomed on a figure of its own, a quarter of the width
// beside the residual graph (a second span's beside the slope graph): D over the span and a
// tenth of its width either side, the fitted curve through the samples the check judged
// (every 0.1 nm of the band), the limits' curves, and each worst point ringed; all read back
// through the figure's own axes.
TEST(Report, ZoomsEachBandOnAFigureOfItsOwn) {
    TempDir dir;
    writeText(dir.file("two-bands.json"), R"({"format": "dar4410-limits", "version": 1,
        "categories": [{"name": "Two bands", "source": {"recommendation": "a test"}, "limits": [
          {"kind": "band", "fromNm": 1530, "toNm": 1565,
           "lower": [[1530, 14], [1565, 15.5]], "upper": [[1530, 17], [1550, 18], [1565, 19]]},
          {"kind": "band", "fromNm": 1565, "toNm": 1625,
           "lower": [[1565, 15], [1625, 19]], "upper": [[1565, 19.5], [1625, 22]]}]}]})");
    const struct {
        const char *name;
        const char *file;
        std::vector<std::string> check;
        // Each zoomed figure's span and curves (their breakpoints, nm and D); empty where
        // the curve is the window a spread leaves, read from the samples.
        std::vector<std::array<double, 2>> spans;
        std::vector<std::vector<std::vector<std::array<double, 2>>>> curves;
        size_t rings;
    } cases[] = {
        {"G.652.D has no band", "smf-25km.json", {"--check", "g652d"}, {}, {}, 0},
        {"G.655.D",
         "nzdsf-50km.json",
         {"--check", "g655d"},
         {{1460, 1625}},
         {{{{1460, -4.2}, {1550, 2.8}, {1625, 5.6}}, {{1460, 3.29}, {1550, 6.2}, {1625, 11.26}}}},
         1},
        // Three limits over one span, one figure: |D| at least 1 and at most 10, and the
        // spread's window from the least D (at 1530 nm, D rising) to 5 above it.
        {"G.655.C",
         "nzdsf-50km.json",
         {"--check", "g655c"},
         {{1530, 1565}},
         {{{{1530, 1}, {1565, 1}},
           {{1530, -1}, {1565, -1}},
           {{1530, 10}, {1565, 10}},
           {{1530, -10}, {1565, -10}},
           {},
           {}}},
         3},
        {"two bands",
         "smf-25km.json",
         {"--limits", dir.file("two-bands.json")},
         {{1530, 1565}, {1565, 1625}},
         {{{{1530, 14}, {1565, 15.5}}, {{1530, 17}, {1550, 18}, {1565, 19}}},
          {{{1565, 15}, {1625, 19}}, {{1565, 19.5}, {1625, 22}}}},
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = examplePath(c.file);
        std::vector<std::string> args = {"report", file, "-o", dir.file("r.html")};
        args.insert(args.end(), c.check.begin(), c.check.end());
        runAnalyzer(args);
        const std::string html = readText(dir.file("r.html"));
        // D at the band's first wavelength, where the spread's window starts.
        std::vector<std::string> cd = {"cd", file, "--json", "--at", "1530"};
        cd.insert(cd.end(), c.check.begin(), c.check.end());
        const json result = json::parse(runAnalyzer(cd).out)["results"][0]["dispersion"];
        const double d1530 = result["levels"][0]["dispersionPsPerNmKm"];
        EXPECT_EQ(c.spans.size(), occurrences(html, "class=\"quarter band\""));
        EXPECT_EQ(!c.spans.empty(), html.find("<div class=\"plots zoomed\">") != std::string::npos);
        // The residual graph gives up its half's other quarter; the slope graph with a second.
        EXPECT_EQ(!c.spans.empty(),
                  html.find("<figure id=\"fibre-1-residual\" class=\"quarter\">") !=
                      std::string::npos);
        EXPECT_EQ(c.spans.size() > 1,
                  html.find("<figure id=\"fibre-1-slope\" class=\"quarter\">") !=
                      std::string::npos);
        // The worst points the check names, each ringed where D was judged.
        std::vector<double> worst, ringed;
        for (const json &l : result["check"]["limits"])
            if (l.contains("worstWavelengthNm")) worst.push_back(l["worstWavelengthNm"]);
        for (size_t k = 0; k < c.spans.size(); ++k) {
            SCOPED_TRACE(k);
            const double from = c.spans[k][0], to = c.spans[k][1];
            const std::string svg = reportFigure(html, "fibre-1-band-" + std::to_string(k + 1));
            char title[64];
            std::snprintf(title, sizeof title, ">D over %g to %g nm</strong>", from, to);
            EXPECT_NE(std::string::npos, svg.find(title));
            const ChartAxes axes = readAxes(svg);
            // The span and a tenth of its width either side lie on the figure.
            EXPECT_LE(axes.axisValue(axes.left), from - (to - from) / 10);
            EXPECT_GE(axes.axisValue(axes.left + axes.width), to + (to - from) / 10);
            // The curve: a point every 0.1 nm from the band's first wavelength to its last.
            const std::vector<std::string> curve = elements(svg, "<path fill=\"none\"");
            ASSERT_EQ(1u, curve.size());
            const auto points = pathPoints(curve[0]);
            EXPECT_DOUBLE_EQ((to - from) * 10 + 1, static_cast<double>(points.size()));
            EXPECT_NEAR(from, axes.axisValue(points.front().first), 0.01);
            EXPECT_NEAR(to, axes.axisValue(points.back().first), 0.01);
            const Drawn drawn = readDrawn(svg, false);
            const auto &want = c.curves[k];
            ASSERT_EQ(want.size(), drawn.curves.size());
            for (size_t i = 0; i < want.size(); ++i) {
                std::vector<std::array<double, 2>> curvePoints = want[i];
                // The spread's window: its lower line at the least D, the upper 5 above.
                if (curvePoints.empty())
                    curvePoints = {{from, d1530 + (i % 2) * 5.0}, {to, d1530 + (i % 2) * 5.0}};
                ASSERT_EQ(curvePoints.size(), drawn.curves[i].size()) << i;
                for (size_t p = 0; p < curvePoints.size(); ++p) {
                    EXPECT_NEAR(curvePoints[p][0], drawn.curves[i][p][0], 0.05) << i;
                    EXPECT_NEAR(curvePoints[p][1], drawn.curves[i][p][1], axes.valueTolerance())
                        << i;
                }
            }
            for (const auto &ring : drawn.rings)
                ringed.push_back(ring[0]);
        }
        ASSERT_EQ(c.rings, ringed.size());
        ASSERT_EQ(worst.size(), ringed.size());
        std::sort(worst.begin(), worst.end());
        std::sort(ringed.begin(), ringed.end());
        for (size_t i = 0; i < worst.size(); ++i)
            EXPECT_NEAR(worst[i], ringed[i], 0.05);
    }
}

} // namespace
