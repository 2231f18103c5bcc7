// Many files at once and the command line around them: the summary CSV (read back with
// Python's csv module), lists of files, --version, the JSON report against its schema,
// help and the plot's name.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using nlohmann::json;

ToolRun validateReport(const std::vector<std::string> &files) {
    return validateAgainst("report.schema.json", files);
}

// A batch of every kind of outcome: a fibre with its object, a description that needs
// quoting, a failing export, a refused file.
struct Batch {
    TempDir dir;
    std::vector<std::string> files;
    Batch() {
        json quoted = readJson(examplePath("nzdsf-50km.json"));
        quoted["description"] = "NZDSF \"B\", 50 km,\nspliced";
        writeText(dir.file("quoted.json"), quoted.dump());
        json failing = readJson(examplePath("smf-25km.json"));
        failing["dispersion"]["takesPart"] = {true, true, false, false};
        writeText(dir.file("failing.json"), failing.dump());
        writeText(dir.file("bad.json"), "{\"format\": \"dar4410-measurement\", \"version\": 2}");
        files = {examplePath("smf-25km.json"), dir.file("quoted.json"), dir.file("failing.json"),
                 dir.file("bad.json")};
    }
};

// The row of each file, by column name.
std::vector<std::map<std::string, std::string>> byColumn(const json &rows) {
    std::vector<std::map<std::string, std::string>> out;
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[0].size(), rows[r].size());
        std::map<std::string, std::string> row;
        for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c)
            row[rows[0][c]] = rows[r][c];
        out.push_back(row);
    }
    return out;
}

TEST(SummaryCsv, HoldsOneRowPerFileAsTheJsonReportsIt) {
    Batch batch;
    std::vector<std::string> args{"cd"};
    args.insert(args.end(), batch.files.begin(), batch.files.end());
    args.insert(args.end(), {"--check", "g652d", "--at", "1550,1310", "--json"});
    const ToolRun report = runAnalyzer(args);
    EXPECT_EQ(2, report.status);
    args.insert(args.end(), {"--summary-csv", batch.dir.file("summary.csv")});
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(2, run.status) << run.err;
    EXPECT_EQ(report.out, run.out);

    const json rows = readCsv(batch.dir.file("summary.csv"));
    ASSERT_EQ(5u, rows.size());
    EXPECT_EQ((json{"file",
                    "fibre_identifier",
                    "description",
                    "model",
                    "lambda0_nm",
                    "lambda0_marker_resolution_nm",
                    "s0_ps_per_nm2_km",
                    "dispersion_1310nm_ps_per_nm_km",
                    "total_dispersion_1310nm_ps_per_nm",
                    "dispersion_1550nm_ps_per_nm_km",
                    "total_dispersion_1550nm_ps_per_nm",
                    "rms_residual_ps_per_km",
                    "check",
                    "status",
                    "error",
                    "length_km",
                    "date",
                    "temperature_c",
                    "cable",
                    "category",
                    "g652d_lambda0_value",
                    "g652d_lambda0_plus_minus",
                    "g652d_lambda0_margin",
                    "g652d_lambda0_verdict",
                    "g652d_lambda0_qualifiers",
                    "g652d_s0_value",
                    "g652d_s0_plus_minus",
                    "g652d_s0_margin",
                    "g652d_s0_verdict",
                    "g652d_s0_qualifiers",
                    "overall_verdict",
                    "warnings",
                    "decision_rule",
                    "overall_qualifiers"}),
              rows[0]);
    const auto cells = byColumn(rows);
    const json results = json::parse(report.out).at("results");
    // A failed analysis has no verdict; a file not read is not checked at all.
    const char *checks[] = {"pass", "fail", "not evaluated", ""};
    for (size_t i = 0; i < 4; ++i) {
        const auto &row = cells[i];
        const json &r = results[i];
        EXPECT_EQ(batch.files[i], row.at("file"));
        EXPECT_EQ(r.at("description"), row.at("description"));
        EXPECT_EQ(r.at("status"), row.at("status"));
        EXPECT_EQ(r.value("error", ""), row.at("error"));
        EXPECT_EQ(checks[i], row.at("check")) << i;
        if (r.at("status") != "ok") continue;
        // Every number reads back to the JSON's double.
        const json &cd = r.at("dispersion");
        EXPECT_EQ("sellmeier3", row.at("model"));
        EXPECT_EQ(cd.at("zeroDispersion").at("wavelengthNm").get<double>(),
                  std::stod(row.at("lambda0_nm")));
        EXPECT_EQ(cd.at("zeroDispersion").at("slopePsPerNm2Km").get<double>(),
                  std::stod(row.at("s0_ps_per_nm2_km")));
        EXPECT_EQ(cd.at("markerResolution")
                      .at("zeroDispersionWavelengthNm")
                      .at("plusMinus")
                      .get<double>(),
                  std::stod(row.at("lambda0_marker_resolution_nm")));
        EXPECT_EQ(cd.at("fitQuality").at("rmsResidualPsPerKm").get<double>(),
                  std::stod(row.at("rms_residual_ps_per_km")));
        EXPECT_EQ(cd.at("levels")[0].at("dispersionPsPerNmKm").get<double>(),
                  std::stod(row.at("dispersion_1550nm_ps_per_nm_km")));
        EXPECT_EQ(cd.at("levels")[1].at("totalDispersionPsPerNm").get<double>(),
                  std::stod(row.at("total_dispersion_1310nm_ps_per_nm")));
    }
    EXPECT_EQ("SMF-25-A07", cells[0].at("fibre_identifier"));
    EXPECT_EQ("", cells[1].at("fibre_identifier"));
    // A failed file keeps what its steps reached: the fit succeeded, the zero did not.
    EXPECT_EQ("", cells[2].at("lambda0_nm"));
    EXPECT_EQ("", cells[3].at("model"));
}

// The batch summary's check column and total: a fibre out of its limits reads FAIL, a failed
// analysis (once "FAIL", counted among those checked) and a file not read have no verdict and
// are counted apart; the same bytes from worker processes.
TEST(BatchSummary, CountsTheFilesWithoutAVerdictApart) {
    Batch batch;
    std::vector<std::string> args{"cd", "--check", "g652d"};
    args.insert(args.end(), batch.files.begin(), batch.files.end());
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(2, run.status) << run.err;
    const std::string table = summaryTable(run.out);
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(table.substr(at, end - at));
    ASSERT_EQ(6u, rows.size()) << run.out;
    EXPECT_NE(std::string::npos, rows[0].find("  check          status   file"));
    const char *cells[] = {"pass           ok", "FAIL           ok", "not evaluated  failed",
                           "-              invalid"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(std::string::npos, rows[i + 1].find(cells[i])) << rows[i + 1];
    EXPECT_EQ("check against ITU-T G.652.D: 1 of 2 files pass; 2 not evaluated", rows[5]);
    args.insert(args.end(), {"--jobs", "3"});
    EXPECT_EQ(run.out, runAnalyzer(args).out);

    // The five-term fit of four wavelengths: no lambda0 or S0 to show, no verdict, status 4.
    const ToolRun five =
        runAnalyzer({"cd", examplePath("smf-25km.json"), examplePath("nzdsf-50km.json"), "--aprox",
                     "sellmeier5", "--check", "g652d"});
    EXPECT_EQ(4, five.status) << five.err;
    EXPECT_NE(
        std::string::npos,
        five.out.find("1310.000-1625.000   undetermined      undetermined  not evaluated  ok"))
        << five.out;
    EXPECT_NE(std::string::npos,
              five.out.find("check against ITU-T G.652.D: 0 of 0 files pass; 2 not evaluated"));
}

TEST(SummaryCsv, TakesEachFilesOwnLevelWavelengthsAndServesSaToo) {
    TempDir dir;
    json other = readJson(examplePath("smf-25km.json"));
    other["dispersion"]["levelsAtNm"] = {1383.5};
    writeText(dir.file("other.json"), other.dump());
    ASSERT_EQ(0, runAnalyzer({"cd", examplePath("nzdsf-50km.json"), dir.file("other.json"),
                              "--summary-csv", dir.file("cd.csv")})
                     .status);
    const json cd = readCsv(dir.file("cd.csv"));
    ASSERT_EQ(3u, cd.size());
    // The union of 1310, 1490, 1550, 1625 and 1383.5, ascending; empty where a file has none.
    std::vector<std::string> levelColumns;
    for (const json &name : cd[0])
        if (name.get<std::string>().rfind("total_dispersion_", 0) == 0)
            levelColumns.push_back(name);
    EXPECT_EQ((std::vector<std::string>{
                  "total_dispersion_1310nm_ps_per_nm", "total_dispersion_1383.5nm_ps_per_nm",
                  "total_dispersion_1490nm_ps_per_nm", "total_dispersion_1550nm_ps_per_nm",
                  "total_dispersion_1625nm_ps_per_nm"}),
              levelColumns);
    const auto cells = byColumn(cd);
    EXPECT_EQ("", cells[0].at("total_dispersion_1383.5nm_ps_per_nm"));
    EXPECT_NE("", cells[0].at("total_dispersion_1310nm_ps_per_nm"));
    EXPECT_NE("", cells[1].at("total_dispersion_1383.5nm_ps_per_nm"));
    EXPECT_EQ("", cells[1].at("total_dispersion_1310nm_ps_per_nm"));

    const ToolRun sa = runAnalyzer({"sa", examplePath("attenuation-smf.json"), "--at", "1383",
                                    "--json", "--summary-csv", dir.file("sa.csv")});
    ASSERT_EQ(0, sa.status) << sa.err;
    const json saRows = readCsv(dir.file("sa.csv"));
    EXPECT_EQ((json{"file", "fibre_identifier", "description", "graph_max_db_per_km",
                    "graph_min_db_per_km", "attenuation_1383nm_db_per_km", "status", "error"}),
              saRows[0]);
    const json level = json::parse(sa.out).at("results")[0].at("attenuation").at("levels")[0];
    EXPECT_EQ(level.at("attenuationDbPerKm").get<double>(),
              std::stod(saRows[1][5].get<std::string>()));
}

TEST(FileLists, ComeFromAFileOrStdin) {
    TempDir dir;
    const std::string smf = examplePath("smf-25km.json"), nzdsf = examplePath("nzdsf-50km.json");
    writeText(dir.file("list"), nzdsf + "\n\n" + smf + "\n");
    auto filesOf = [](const ToolRun &run) {
        std::vector<std::string> files;
        const json doc = json::parse(run.out);
        for (const json &r : doc.at("results"))
            files.push_back(r.at("file"));
        return files;
    };
    const ToolRun fromFile = runAnalyzer({"cd", smf, "--files-from", dir.file("list"), "--json"});
    ASSERT_EQ(0, fromFile.status) << fromFile.err;
    EXPECT_EQ((std::vector<std::string>{smf, nzdsf, smf}), filesOf(fromFile));

    // stdin, with no final newline.
    const ToolRun fromStdin = runProgram(
        {"/bin/sh", "-c", "printf '%s\\n%s' \"$1\" \"$2\" | \"$0\" sa --files-from - --json",
         analyzerPath(), examplePath("attenuation-smf.json"), examplePath("attenuation-smf.json")});
    ASSERT_EQ(0, fromStdin.status) << fromStdin.err;
    EXPECT_EQ(2u, filesOf(fromStdin).size());

    const struct {
        std::vector<std::string> args;
        std::string message;
    } bad[] = {
        {{"cd"},
         "dar4410: no measurement files: name them as arguments or give a list with "
         "--files-from PATH\n"},
        {{"cd", "--files-from", dir.file("missing")},
         "dar4410: " + dir.file("missing") +
             ": cannot open the file list: No such file or directory\n"},
        {{"sa", "--files-from", dir.path()}, "cannot open the file list: Is a directory"},
    };
    for (const auto &c : bad) {
        const ToolRun run = runAnalyzer(c.args);
        EXPECT_EQ(2, run.status);
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
    }
}

// A list option takes one argument per occurrence: the files after it stay files.
TEST(ListOptions, TakeOneArgumentAndLeaveTheFilesAfterThem) {
    const ToolRun run = runAnalyzer({"cd", "--at", "1550,1310", examplePath("smf-25km.json"),
                                     examplePath("nzdsf-50km.json"), "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const json report = json::parse(run.out);
    ASSERT_EQ(2u, report["results"].size());
    for (const json &r : report["results"]) {
        ASSERT_EQ(2u, r["dispersion"]["levels"].size());
        EXPECT_EQ(1550.0, r["dispersion"]["levels"][0]["wavelengthNm"].get<double>());
    }
}

TEST(Version, IsTheProjectsOnTheCommandLineAndInTheJson) {
    const ToolRun version = runAnalyzer({"--version"});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ(std::string("dar4410 ") + DAR_PROJECT_VERSION + "\n", version.out);
    const ToolRun run = runAnalyzer({"cd", examplePath("smf-25km.json"), "--json"});
    EXPECT_EQ((json{{"name", "dar4410"}, {"version", DAR_PROJECT_VERSION}}),
              json::parse(run.out).at("analyzer"));
}

TEST(ReportSchema, AcceptsWhatTheAnalyzerWrites) {
    Batch batch;
    TempDir out;
    std::vector<std::string> reports;
    auto save = [&](std::vector<std::string> args) {
        args.push_back("--json");
        const ToolRun run = runAnalyzer(args);
        ASSERT_NE(-1, run.status);
        reports.push_back(out.file("report" + std::to_string(reports.size()) + ".json"));
        writeText(reports.back(), run.out);
    };
    std::vector<std::string> cd{"cd", "--check", "g652d"};
    cd.insert(cd.end(), batch.files.begin(), batch.files.end());
    save(cd);
    save({"cd", examplePath("smf-40km-1490-off.json"), "--aprox", "sellmeier5", "--graph", "slope",
          "--axis", "frequency"});
    save({"cd", examplePath("smf-25km.json"), "--aprox", "quadratic", "--at", "1550"});
    // Every verdict, and levels beyond the fitting range.
    save({"cd", examplePath("smf-25km.json"), examplePath("nzdsf-50km.json"), "--aprox",
          "sellmeier5", "--check", "g652d", "--at", "1260,1700"});
    save({"sa", examplePath("attenuation-smf.json"), examplePath("smf-25km.json")});
    const ToolRun valid = validateReport(reports);
    ASSERT_NE(3, valid.status) << valid.err;
    EXPECT_EQ(0, valid.status) << valid.err;

    // The schema holds the analyzer to its members: an unknown one is refused.
    json doc = readJson(reports[0]);
    doc["results"][0]["dispersion"]["colour"] = "blue";
    writeText(out.file("changed.json"), doc.dump());
    EXPECT_EQ(1, validateReport({out.file("changed.json")}).status);
}

TEST(Help, NamesPathsListsAndDefaults) {
    const ToolRun cd = runAnalyzer({"cd", "--help"});
    EXPECT_EQ(0, cd.status);
    for (const char *part :
         {"-o,--output PATH ", "--csv PATH ", "--plot PATH.svg ", "--summary-csv PATH ",
          "--files-from PATH ", "--at NM,NM,...", "a list, comma-separated or repeated",
          "(default: the file's, else sellmeier3)", "(default: none)"})
        EXPECT_NE(std::string::npos, cd.out.find(part)) << part << "\n" << cd.out;
    const ToolRun sim = runAnalyzer({"simulate", "--help"});
    for (const char *part : {"--wavelengths NM,NM,NM,NM", "a list of four", "=1312", "=25",
                             "=[1310,1490,1550,1625]", "-o,--output PATH ", "--date DATE"})
        EXPECT_NE(std::string::npos, sim.out.find(part)) << part << "\n" << sim.out;
}

TEST(PlotName, MustEndInSvg) {
    TempDir dir;
    for (const char *name : {"graph.png", "graph", "graph.svg.txt"}) {
        const ToolRun run =
            runAnalyzer({"cd", examplePath("smf-25km.json"), "--plot", dir.file(name)});
        EXPECT_EQ(2, run.status) << name;
        EXPECT_NE(std::string::npos, run.err.find("expected a name ending in .svg")) << run.err;
    }
    EXPECT_TRUE(dir.entries().empty());
}

// Level wavelengths that %g would print alike head columns of their own.
TEST(SummaryCsv, NamesEveryLevelWavelengthApart) {
    TempDir dir;
    const ToolRun run =
        runAnalyzer({"cd", examplePath("smf-25km.json"), "--at", "1550.0001,1550.0002,1550",
                     "--summary-csv", dir.file("s.csv"), "-o", dir.file("r.txt")});
    ASSERT_EQ(0, run.status) << run.err;
    const std::string text = readText(dir.file("s.csv"));
    const std::string heading = text.substr(0, text.find('\n'));
    for (const char *column :
         {",dispersion_1550.0001nm_ps_per_nm_km,", ",dispersion_1550.0002nm_ps_per_nm_km,",
          ",dispersion_1550nm_ps_per_nm_km,"})
        EXPECT_NE(std::string::npos, heading.find(column)) << heading;
}

// The suffix after a name, in any case; the report's as the plot's.
TEST(OutputNames, EndInTheirKindsSuffixAfterAName) {
    TempDir dir;
    const std::string smf = examplePath("smf-25km.json");
    const struct {
        std::vector<std::string> args;
        std::string message; // empty: accepted
    } cases[] = {
        {{"cd", smf, "--plot", dir.file(".svg")}, "the plot is SVG: expected a name before .svg"},
        {{"report", smf, "-o", dir.file("x.pdf")},
         "the report is HTML: expected a name ending in .html or .htm, got "},
        {{"report", smf, "-o", dir.file(".html")}, "expected a name before .html"},
        {{"report", smf, "-o", dir.file("report.htm.txt")}, "expected a name ending in .html"},
        {{"report", smf, "-o", dir.file("REPORT.HTM")}, ""},
        {{"cd", smf, "--plot", dir.file("GRAPH.SVG"), "-o", dir.file("r.txt")}, ""},
    };
    for (const auto &c : cases) {
        const ToolRun run = runAnalyzer(c.args);
        EXPECT_EQ(c.message.empty() ? 0 : 2, run.status) << c.args[3] << run.err;
        if (!c.message.empty()) {
            EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"GRAPH.SVG", "REPORT.HTM", "r.txt"}), dir.entries());
}

} // namespace
