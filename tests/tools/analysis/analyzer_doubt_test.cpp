// How far to trust a result: the fit quality, the spread that marker resolution gives
// (re-fits through the library at half a marker step), and the warnings on doubtful
// measurements.
#include "dar4410.h"
#include "library_reference.h"
#include "sim_fixture.h"
#include "tool_runner.h"
#include "vudu4410_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using nlohmann::json;

json dispersionOf(const ToolRun &run) {
    return json::parse(run.out).at("results")[0].at("dispersion");
}

// The file with each marker doubled and moved by one (bit n of `signs` set: up), and the
// fibre twice as long: the re-fit's inputs as the analyzer gives them to the library.
json doubled(json file, int signs) {
    json &cd = file.at("dispersion");
    for (int n = 0; n < 4; ++n)
        cd["markers"][n] = 2 * cd["markers"][n].get<int64_t>() + ((signs >> n & 1) ? 1 : -1);
    cd["fibreLengthKm"] = 2.0 * cd["fibreLengthKm"].get<double>();
    return file;
}

TEST(MarkerResolution, HalfStepDelaysAreExactThroughDoubledMarkersAndLength) {
    // The fit's relative delay of a marker m + d, d = +-1/2, over length factor L, evaluated
    // in the fit's order with half-integer markers (exact doubles), against what the library
    // publishes for markers 2m +- 1 over 2L.
    const struct {
        int32_t markers[4];
        double lengthKm;
    } cases[] = {{{2446167, 2446782, 2447228, 2447926}, 25.0},
                 {{-7, 1000000000, -1073741823, 1073741823}, 0.1},
                 {{0, 3, 1, 2}, 10000.0}};
    for (const auto &c : cases)
        for (int signs = 0; signs < 16; ++signs) {
            vsim_reset();
            VsimState *sim = vsim_state();
            for (int n = 0; n < 4; ++n) {
                sim->wavelength[n] = 1310000 + 100000 * n;
                sim->marker[n] = 2 * c.markers[n] + ((signs >> n & 1) ? 1 : -1);
                sim->mark[n] = 1;
            }
            sim->wavelenNo = 1;
            sim->lengthFactor = 2.0 * (c.lengthKm * 100000.0);
            a_CDCalcCoef();
            auto x = [&](int n) {
                const double marker = c.markers[n] + ((signs >> n & 1) ? 0.5 : -0.5);
                return (marker * 300) * 0.33356409519815206;
            };
            for (int n = 0; n < 4; ++n)
                EXPECT_BITS((x(n) - x(1)) / ((c.lengthKm * 100000.0) * 0.00002), sim->delays[n]);
        }
}

TEST(MarkerResolution, IsTheSpreadOfTheLibrarysRefits) {
    const struct {
        const char *file;
        std::vector<double> at;
    } cases[] = {{"smf-25km.json", {1310, 1490, 1550, 1625}}, {"nzdsf-50km.json", {1550}}};
    for (const auto &c : cases) {
        const json file = readJson(examplePath(c.file));
        std::vector<std::string> args{"cd", examplePath(c.file), "--json"};
        std::string at;
        for (double wl : c.at)
            at += (at.empty() ? "" : ",") + std::to_string(wl);
        args.insert(args.end(), {"--at", at});
        const ToolRun run = runAnalyzer(args);
        ASSERT_EQ(0, run.status) << run.err;
        const json cd = dispersionOf(run);
        const json &spread = cd.at("markerResolution");
        ASSERT_TRUE(spread.at("available").get<bool>()) << spread.dump();
        EXPECT_EQ(16, spread.at("refits"));

        double zeroLow = INFINITY, zeroHigh = -INFINITY, slopeLow = INFINITY, slopeHigh = -INFINITY;
        std::vector<double> totalLow(c.at.size(), INFINITY), totalHigh(c.at.size(), -INFINITY);
        for (int signs = 0; signs < 16; ++signs) {
            const DispersionReference ref =
                libraryDispersion(doubled(file, signs), APROX_SELLMEIER3, CD_GRAPH_DELAY,
                                  AXIS_WAVELENGTH, 50.0, c.at);
            ASSERT_EQ(0, ref.zeroStatus);
            zeroLow = std::min(zeroLow, ref.zero);
            zeroHigh = std::max(zeroHigh, ref.zero);
            slopeLow = std::min(slopeLow, ref.zeroSlope);
            slopeHigh = std::max(slopeHigh, ref.zeroSlope);
            for (size_t i = 0; i < c.at.size(); ++i) {
                totalLow[i] = std::min(totalLow[i], ref.levels[i][3] / 2);
                totalHigh[i] = std::max(totalHigh[i], ref.levels[i][3] / 2);
            }
        }
        auto expectRange = [](const json &range, double nominal, double low, double high) {
            EXPECT_BITS(nominal, range.at("nominal").get<double>());
            EXPECT_BITS(low, range.at("low").get<double>());
            EXPECT_BITS(high, range.at("high").get<double>());
            EXPECT_BITS(std::max(high - nominal, nominal - low),
                        range.at("plusMinus").get<double>());
            EXPECT_LT(low, nominal);
            EXPECT_GT(high, nominal);
        };
        const double zero = cd.at("zeroDispersion").at("wavelengthNm");
        expectRange(spread.at("zeroDispersionWavelengthNm"), zero, zeroLow, zeroHigh);
        expectRange(spread.at("slopePsPerNm2Km"), cd.at("zeroDispersion").at("slopePsPerNm2Km"),
                    slopeLow, slopeHigh);
        for (size_t i = 0; i < c.at.size(); ++i) {
            const json &total = spread.at("totalDispersionPsPerNm")[i];
            EXPECT_EQ(c.at[i], total.at("wavelengthNm"));
            expectRange(total, cd.at("levels")[i].at("totalDispersionPsPerNm"), totalLow[i],
                        totalHigh[i]);
        }
    }
    // The readable report says the same, rounded.
    const ToolRun text = runAnalyzer({"cd", examplePath("smf-25km.json")});
    EXPECT_NE(std::string::npos, text.out.find("1312.246 nm \u00b1 0.367 (marker resolution)"))
        << text.out;
}

TEST(MarkerResolution, IsRefusedWhereDoubledMarkersOverflow) {
    TempDir dir;
    // Relative delays unchanged, so the nominal results stand; 2m+1 no longer fits 32 bits.
    json file = readJson(examplePath("smf-25km.json"));
    for (json &m : file["dispersion"]["markers"])
        m = m.get<int64_t>() + 1100000000;
    writeText(dir.file("high.json"), file.dump());
    const ToolRun run = runAnalyzer({"cd", dir.file("high.json"), "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const json cd = dispersionOf(run);
    EXPECT_NEAR(1312.246, cd.at("zeroDispersion").at("wavelengthNm").get<double>(), 1e-3);
    EXPECT_EQ((json{{"available", false},
                    {"reason", "a marker moved by half a step does not fit a 32-bit integer when "
                               "doubled"}}),
              cd.at("markerResolution"));
    const ToolRun text = runAnalyzer({"cd", dir.file("high.json")});
    EXPECT_NE(std::string::npos, text.out.find("marker resolution           not available: a "
                                               "marker moved by half a step"))
        << text.out;
}

TEST(FitQuality, IsTheSizeOfTheResidualsThatTakePart) {
    for (const char *name : {"smf-25km.json", "smf-40km-1490-off.json"}) {
        const ToolRun run = runAnalyzer({"cd", examplePath(name), "--json"});
        ASSERT_EQ(0, run.status) << run.err;
        const json cd = dispersionOf(run);
        double sumSquares = 0.0, largest = 0.0;
        int points = 0;
        for (const json &m : cd.at("measured")) {
            if (!m.at("takesPart").get<bool>()) {
                EXPECT_FALSE(m.contains("residualPsPerKm"));
                continue;
            }
            const double residual = m.at("residualPsPerKm");
            sumSquares += residual * residual;
            largest = std::max(largest, std::fabs(residual));
            ++points;
        }
        const json &q = cd.at("fitQuality");
        EXPECT_EQ(points, q.at("wavelengths"));
        EXPECT_DOUBLE_EQ(std::sqrt(sumSquares / points), q.at("rmsResidualPsPerKm").get<double>());
        EXPECT_BITS(largest, q.at("maxAbsResidualPsPerKm").get<double>());
    }
    const ToolRun text = runAnalyzer({"cd", examplePath("smf-25km.json")});
    EXPECT_NE(std::string::npos, text.out.find("fit quality       RMS residual 0.109 ps/km, "
                                               "largest 0.170 ps/km, over 4 wavelengths"))
        << text.out;
}

struct DoubtCase {
    const char *name;
    std::vector<std::string> simulate; // simulate options, or empty: smf-25km.json changed
    json dispersion;                   // members replaced in smf-25km.json's dispersion
    std::vector<std::string> warnings; // the start of each, in order
};

const DoubtCase kDoubts[] = {
    {"Clean", {}, json::object(), {}},
    {"TwoEqualWavelengths",
     {"--wavelengths", "1310,1310,1550,1625"},
     {},
     {"wavelengths 0 and 1 (1310.000 and 1310.000 nm) lie within 1 nm of each other"}},
    {"WavelengthsHalfANanometreApart",
     {"--wavelengths", "1310,1490,1550,1550.5"},
     {},
     {"wavelengths 2 and 3 (1550.000 and 1550.500 nm) lie within 1 nm of each other"}},
    // Wavelengths outside 600 to 2000 nm (micrometres, 2100 nm) are refused as bad input:
    // analyzer_input_test.cpp's kBadFiles.
    // Markers 1 and 3 exchanged: a residual of hundreds of marker steps.
    {"ScrambledMarkers",
     {},
     {{"markers", {2447926, 2446167, 2447228, 2446782}}},
     {"the residual at 1550.000 nm, 1173.83 ps/km, exceeds 3 marker steps of delay (6.00415 "
      "ps/km over 25 km): a marker may be set wrong"}},
    // The relative delays negated: the dispersion falls through zero.
    {"FallingDispersion",
     {},
     {{"markers", {2446167, 2445552, 2445106, 2444408}}},
     {"the slope at the zero-dispersion wavelength, -0.0881341 ps/(nm\xC2\xB2 km), is not "
      "positive"}},
    {"HundredMetres",
     {"--length", "0.1"},
     {},
     {"marker resolution alone moves the zero-dispersion wavelength by up to 123 nm (500.3 ps/km "
      "per marker step over 0.1 km)"}},
    {"FiveKilometres", {"--length", "5"}, {}, {}},
};

void PrintTo(const DoubtCase &c, std::ostream *os) {
    *os << c.name;
}

class DoubtfulMeasurements : public ::testing::TestWithParam<DoubtCase> {};

TEST_P(DoubtfulMeasurements, AreFlaggedInTheReportAndTheJson) {
    const DoubtCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("m.json");
    if (!c.simulate.empty()) {
        std::vector<std::string> args{"simulate", "-o", path};
        args.insert(args.end(), c.simulate.begin(), c.simulate.end());
        ASSERT_EQ(0, runAnalyzer(args).status);
    } else {
        json file = readJson(examplePath("smf-25km.json"));
        file["dispersion"].update(c.dispersion);
        writeText(path, file.dump());
    }
    const ToolRun run = runAnalyzer({"cd", path, "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const json warnings = dispersionOf(run).at("warnings");
    ASSERT_EQ(c.warnings.size(), warnings.size()) << warnings.dump();
    for (size_t i = 0; i < warnings.size(); ++i)
        EXPECT_EQ(0u, warnings[i].get<std::string>().rfind(c.warnings[i], 0)) << warnings[i];
    const ToolRun text = runAnalyzer({"cd", path});
    ASSERT_EQ(0, text.status);
    for (const json &w : warnings)
        EXPECT_NE(std::string::npos, text.out.find("    " + w.get<std::string>() + "\n"));
    EXPECT_EQ(!warnings.empty(), text.out.find("\n  warnings\n") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Measurements, DoubtfulMeasurements, ::testing::ValuesIn(kDoubts),
                         [](const ::testing::TestParamInfo<DoubtCase> &info) {
                             return std::string(info.param.name);
                         });

// What a check may say about a result, and how far the result reaches: a fit that the
// measurement does not determine, one through its points, a failed analysis and levels beyond
// the fitting range, each as the text report, the JSON (valid by its schema), stderr, the exit
// status and the summary CSV say it.
struct VerdictCase {
    const char *name;
    const char *file;                 // a bundled example
    json dispersion;                  // members replaced in its dispersion
    std::vector<std::string> options; // after the file
    int status;
    const char *verdict;            // check.verdict, and the summary CSV's check cell
    json fit;                       // {coefficients, wavelengths, determined, throughThePoints}
    std::vector<bool> extrapolated; // per level, when the run reached them
    std::vector<std::string> text;  // lines of the text report, whole
    std::string err;                // on stderr, or empty: nothing about the check
};

const VerdictCase kVerdicts[] = {
    // Five coefficients from four wavelengths: the library's fit completes, its lambda0 and
    // S0 decided by rounding, once shown beside the three-term fit as a result.
    {"FiveTermFitOfFourWavelengths",
     "smf-25km.json",
     json::object(),
     {"--aprox", "sellmeier5"},
     4,
     "not evaluated",
     {5, 4, false, false},
     {false, false, false, false},
     {"    zero-dispersion wavelength  not determined by the measurement (4 wavelengths for 5 "
      "coefficients)",
      "    fit quality       not determined by the measurement (4 wavelengths for 5 "
      "coefficients): the residuals are rounding's",
      "  check against ITU-T G.652.D: not evaluated (the fit is not determined by the "
      "measurement: 4 wavelengths for 5 coefficients)",
      "    zero-dispersion wavelength  1300 to 1324 nm             not determined      "
      "                                                  not evaluated"},
     "the check against ITU-T G.652.D is not evaluated: the fit is not determined by the "
     "measurement: 4 wavelengths for 5 coefficients"},
    // Three wavelengths for three coefficients: a verdict, but the RMS is no quality figure.
    {"ThreeTermFitThroughThreePoints",
     "smf-40km-1490-off.json",
     json::object(),
     {},
     0,
     "pass",
     {3, 3, true, true},
     {false, false, false, false},
     {"                      the curve passes through the points (3 wavelengths for 3 "
      "coefficients): the RMS is no figure of the fit's quality",
      "  check against ITU-T G.652.D: pass"},
     ""},
    {"ThreeTermFitOfFourWavelengths",
     "smf-25km.json",
     json::object(),
     {},
     0,
     "pass",
     {3, 4, true, false},
     {false, false, false, false},
     {"    fit quality       RMS residual 0.109 ps/km, largest 0.170 ps/km, over 4 wavelengths"},
     ""},
    // A failed analysis: no verdict (it once read "FAIL"), status 1 from the failure, and no
    // "fails the check" on stderr.
    {"ThreeTermFitOfTwoWavelengths",
     "smf-25km.json",
     {{"takesPart", {true, true, false, false}}},
     {},
     1,
     "not evaluated",
     {3, 2, false, false},
     {},
     {"                      not determined by the measurement (2 wavelengths for 3 "
      "coefficients): the library's fit completes, its coefficients decided by rounding",
      "  check against ITU-T G.652.D: not evaluated (the analysis failed)",
      "    zero-dispersion wavelength  1300 to 1324 nm             not available       "
      "                                                  not evaluated"},
     ""},
    {"FiveTermFitOfThreeWavelengthsFindsNoZero",
     "smf-40km-1490-off.json",
     json::object(),
     {"--aprox", "sellmeier5"},
     1,
     "not evaluated",
     {5, 3, false, false},
     {},
     {"  check against ITU-T G.652.D: not evaluated (the analysis failed)"},
     ""},
    {"OutOfItsLimits",
     "nzdsf-50km.json",
     json::object(),
     {},
     3,
     "fail",
     {3, 4, true, false},
     {false, false, false, false},
     {"  check against ITU-T G.652.D: FAIL"},
     "fails the check against ITU-T G.652.D"},
    // Levels beyond the wavelengths that take part (1310 to 1625 nm) are extrapolated.
    {"LevelsOutsideTheFittingRange",
     "smf-25km.json",
     json::object(),
     {"--at", "1260,1310,1625,1700"},
     0,
     "pass",
     {3, 4, true, false},
     {true, false, false, true},
     {"      1260.000*    125.094       -4.8991        0.099799          -122.477            "
      "\u00b1 1.166",
      "      1310.000      -0.011       -0.1985        0.088589            -4.962            "
      "\u00b1 0.822",
      "      1700.000*   5200.311       24.1586        0.045501           603.965            "
      "\u00b1 0.880",
      "    * outside the fitting range 1310.000 to 1625.000 nm: extrapolated"},
     ""},
};

void PrintTo(const VerdictCase &c, std::ostream *os) {
    *os << c.name;
}

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, AreTheSameInEveryOutput) {
    const VerdictCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("m.json");
    json file = readJson(examplePath(c.file));
    file["dispersion"].update(c.dispersion);
    writeText(path, file.dump());
    std::vector<std::string> args{"cd", path, "--check", "g652d"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    std::vector<std::string> jsonArgs = args;
    // The JSON on stdout, where a failed run of one file still writes it.
    jsonArgs.insert(jsonArgs.end(), {"--json", "--summary-csv", dir.file("s.csv")});
    const ToolRun run = runAnalyzer(jsonArgs);
    ASSERT_EQ(c.status, run.status) << run.err;
    writeText(dir.file("r.json"), run.out);
    const ToolRun schema = validateAgainst("report.schema.json", {dir.file("r.json")});
    EXPECT_EQ(0, schema.status) << schema.err;
    const json cd = json::parse(readText(dir.file("r.json"))).at("results")[0].at("dispersion");
    EXPECT_EQ(c.fit, json({cd.at("fit").at("coefficients"), cd.at("fit").at("wavelengths"),
                           cd.at("fit").at("determined"), cd.at("fit").at("throughThePoints")}));
    const json &check = cd.at("check");
    EXPECT_EQ(c.verdict, check.at("verdict"));
    EXPECT_EQ(std::string(c.verdict) == "pass", check.at("pass").get<bool>());
    EXPECT_EQ(std::string(c.verdict) == "not evaluated", check.contains("notEvaluated"));
    // A limit has no verdict where the file has none; where it has one, every limit has.
    for (const json &limit : check.at("limits"))
        EXPECT_EQ(std::string(c.verdict) == "not evaluated", limit.at("verdict") == "not evaluated")
            << limit;
    std::vector<bool> extrapolated;
    if (cd.contains("levels"))
        for (const json &level : cd.at("levels"))
            extrapolated.push_back(level.at("extrapolated"));
    EXPECT_EQ(c.extrapolated, extrapolated);
    const std::string csv = readText(dir.file("s.csv"));
    EXPECT_NE(std::string::npos, csv.find(std::string(",") + c.verdict + ",")) << csv;

    const ToolRun text = runAnalyzer(args);
    EXPECT_EQ(c.status, text.status);
    for (const std::string &line : c.text)
        EXPECT_NE(std::string::npos, text.out.find("\n" + line + "\n")) << line << "\n" << text.out;
    EXPECT_EQ(!c.err.empty(), text.err.find("check against") != std::string::npos ||
                                  text.err.find("fails the check") != std::string::npos)
        << text.err;
    if (!c.err.empty()) {
        EXPECT_NE(std::string::npos, text.err.find(path + ": " + c.err)) << text.err;
    }
    // No limit reads FAIL unless the file fails.
    EXPECT_EQ(std::string(c.verdict) == "fail", text.out.find("FAIL") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Checks, Verdicts, ::testing::ValuesIn(kVerdicts),
                         [](const ::testing::TestParamInfo<VerdictCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

// A check that cannot judge a file is neither a pass (0) nor a fibre out of its limits (3):
// status 4, below a failing check and above success when files are run together, and the
// outputs of one such file are written as those of any analysed file.
TEST(Verdicts, NotEvaluatedHasAStatusOfItsOwn) {
    TempDir dir;
    json five = readJson(examplePath("smf-25km.json"));
    five["dispersion"]["approximation"] = "sellmeier5";
    const std::string undetermined = dir.file("five.json");
    writeText(undetermined, five.dump());
    json failing = readJson(examplePath("smf-25km.json"));
    failing["dispersion"]["takesPart"] = {true, true, false, false};
    const std::string failed = dir.file("failing.json");
    writeText(failed, failing.dump());
    const struct {
        std::vector<std::string> files;
        int status;
    } cases[] = {
        {{undetermined}, 4},
        {{examplePath("smf-25km.json"), undetermined}, 4},
        {{examplePath("nzdsf-50km.json"), undetermined}, 3},
        {{failed, undetermined}, 1},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"cd"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        args.insert(args.end(), {"--check", "g652d"});
        EXPECT_EQ(c.status, runAnalyzer(args).status) << c.files.back() << " " << c.files[0];
    }
    const ToolRun one =
        runAnalyzer({"cd", undetermined, "--check", "g652d", "--plot", dir.file("five.svg")});
    EXPECT_EQ(4, one.status) << one.err;
    EXPECT_NE(std::string::npos, readText(dir.file("five.svg")).find("<svg")) << one.err;
}
