// No false pass: a fit that does not describe its measurement gives no verdict, fits that
// disagree give none either (model-dependent), a limit judged outside the fitting range says
// so, a limit's wavelength in another unit is refused, |D| over a band fails where D changes
// sign, and the built-in bands judge simulated fibres just inside and just outside their
// curves, at a breakpoint and between breakpoints.
#include "analysis/check.h"
#include "model/category_names.h"
#include "reading/builtin_categories.h"
#include "run/run.h"
#include "simulate/simulate.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tool;
using nlohmann::json;

json checkOf(const ToolRun &run) {
    const json cd = json::parse(run.out).at("results")[0].at("dispersion");
    return cd.contains("check") ? cd.at("check") : cd.at("checks")[0];
}

// A simulated 25 km fibre, written to `path`, with `extra` simulate options.
void simulated(const std::string &path, std::vector<std::string> extra) {
    std::vector<std::string> args{"simulate", "-o", path};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_EQ(0, runAnalyzer(args).status);
}

// A limits file of one category around `limits`.
std::string limitsFile(const std::string &limits) {
    return R"({"format": "dar4410-limits", "version": 1, "categories": [{"name": "Cable 7",
             "source": {"recommendation": "customer limits 7"}, "limits": [)" +
           limits + "]}]}";
}

// One marker set wrong by 40 steps: the fit still completes, its lambda0 moves 5 nm, and its
// RMS residual (31.5 ps/km) is five times what marker resolution allows (6.004 ps/km over
// 25 km). No verdict, in every output, and counted apart.
TEST(NoFalsePass, AFitThatDoesNotDescribeItsMeasurementHasNoVerdict) {
    TempDir dir;
    const std::string bad = dir.file("bm.json");
    simulated(bad, {"--lambda0", "1310.3", "--slope", "0.0884", "--fibre-id", "BM"});
    json file = readJson(bad);
    file["dispersion"]["markers"][2] = file["dispersion"]["markers"][2].get<int64_t>() + 40;
    writeText(bad, file.dump());
    const ToolRun run = runAnalyzer({"cd", bad, "--check", "g652d", "--json"});
    EXPECT_EQ(4, run.status) << run.err;
    const json check = checkOf(run);
    EXPECT_EQ("not evaluated", check["verdict"]);
    const std::string why =
        "the fit does not describe the measurement: its RMS residual, 31.525 ps/km, exceeds "
        "6.004 ps/km (3 marker steps of delay over 25 km; --max-rms sets another)";
    EXPECT_EQ(why, check["notEvaluated"]);
    EXPECT_NE(std::string::npos, run.err.find(why)) << run.err;
    for (const json &l : check["limits"])
        EXPECT_EQ("not evaluated", l["verdict"]);
    // The threshold is the user's to set: above the residual (and below the quadratic fit's,
    // 38.7 ps/km), the fit judges again; above both, the two fits disagree.
    const ToolRun loose = runAnalyzer({"cd", bad, "--check", "g652d", "--json", "--max-rms", "35"});
    EXPECT_EQ(0, loose.status) << loose.err;
    EXPECT_EQ("pass", checkOf(loose)["verdict"]);
    const ToolRun looser =
        runAnalyzer({"cd", bad, "--check", "g652d", "--json", "--max-rms", "40"});
    EXPECT_EQ(4, looser.status) << looser.err;
    EXPECT_EQ("model-dependent", checkOf(looser)["verdict"]);
    // A stated delay uncertainty widens the threshold: 6 (h + u) / L.
    const ToolRun widened =
        runAnalyzer({"cd", bad, "--check", "g652d", "--json", "--delay-uncertainty", "110"});
    EXPECT_EQ(0, widened.status) << widened.err;

    // A batch counts it apart; a report of the failing fibres shows it.
    const std::string good = examplePath("smf-25km.json");
    const ToolRun batch = runAnalyzer({"cd", good, bad, "--check", "g652d"});
    EXPECT_EQ(4, batch.status);
    EXPECT_NE(std::string::npos,
              batch.out.find("check against ITU-T G.652.D: 1 of 1 files pass; 1 not evaluated"))
        << batch.out;
    EXPECT_NE(std::string::npos,
              batch.out.find("no cable, no category: 1 file, 0 analysed; check: 0 pass, 0 "
                             "fail, 1 not evaluated"))
        << batch.out;
    const std::string html = dir.file("r.html");
    EXPECT_EQ(
        4, runAnalyzer({"report", good, bad, "--check", "g652d", "--pages", "failing", "-o", html})
               .status);
    const std::string page = readText(html);
    EXPECT_EQ(1u, occurrences(page, "<section class=\"fibre\""));
    EXPECT_NE(std::string::npos, page.find("the fit does not describe the measurement"));
}

// Only a fit that describes the measurement judges it: the quadratic fit of a three-term
// Sellmeier fibre misses its points by more than marker resolution allows, so it gives no
// verdict of its own, and none against the three-term fit's.
TEST(NoFalsePass, OnlyAFitThatDescribesTheMeasurementJudgesIt) {
    TempDir dir;
    const std::string high = dir.file("hi.json");
    simulated(high, {"--lambda0", "1326.5", "--slope", "0.0869"});
    const struct {
        std::string file;
        const char *aprox;
        int status;
        const char *verdict;
    } cases[] = {
        {high, "sellmeier3", 3, "fail"}, // lambda0 1326.6: outside 1300 to 1324
        {high, "quadratic", 4, "not evaluated"},
        {examplePath("smf-25km.json"), "sellmeier3", 0, "pass"},
        {examplePath("smf-25km.json"), "quadratic", 4, "not evaluated"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file + " " + c.aprox);
        const ToolRun run =
            runAnalyzer({"cd", c.file, "--check", "g652d", "--aprox", c.aprox, "--json"});
        EXPECT_EQ(c.status, run.status) << run.err;
        const json check = checkOf(run);
        EXPECT_EQ(c.verdict, check["verdict"]);
        // The other fit, which does not describe the measurement, is not compared.
        for (const json &l : check["limits"])
            EXPECT_FALSE(l.contains("models")) << l;
    }
}

// A 2 km fibre resolves its delays coarsely: both three-coefficient fits describe it, and
// they disagree on lambda0 (1310.2 against 1289.1 nm). The verdict is model-dependent, each
// fit's value named, and no clean pass.
TEST(NoFalsePass, FitsThatDisagreeAreModelDependent) {
    TempDir dir;
    const std::string shortFibre = dir.file("short.json");
    simulated(shortFibre, {"--length", "2", "--lambda0", "1312"});
    for (const char *rule : {"simple", "guarded"}) {
        SCOPED_TRACE(rule);
        const ToolRun run = runAnalyzer(
            {"cd", shortFibre, "--check", "G.652.D", "--decision-rule", rule, "--json"});
        EXPECT_EQ(4, run.status) << run.err;
        const json check = checkOf(run);
        EXPECT_EQ("model-dependent", check["verdict"]);
        const json &zero = check["limits"][0];
        EXPECT_EQ("model-dependent", zero["verdict"]);
        ASSERT_EQ(2u, zero["models"].size());
        EXPECT_EQ("sellmeier3", zero["models"][0]["approximation"]);
        EXPECT_EQ(zero["value"], zero["models"][0]["value"]);
        EXPECT_EQ("quadratic", zero["models"][1]["approximation"]);
        EXPECT_EQ("fail", zero["models"][1]["verdict"]);
        // S0 is within its limit under either fit: its verdict stands, the fits agreeing.
        EXPECT_EQ("pass", check["limits"][1]["verdict"]);
        EXPECT_EQ(2u, check["limits"][1]["models"].size());
    }
    const ToolRun text = runAnalyzer({"cd", shortFibre, "--check", "g652d"});
    EXPECT_NE(std::string::npos, text.out.find("check against ITU-T G.652.D: model-dependent\n"));
    EXPECT_NE(std::string::npos,
              text.out.find("the fits disagree: sellmeier3 1310.200 pass, quadratic 1289.094 "
                            "FAIL"))
        << text.out;
    EXPECT_NE(std::string::npos, text.err.find("is model-dependent")) << text.err;
}

// The fit of the bundled fibre spans 1310 to 1625 nm: a limit beyond it is judged on the
// extrapolated curve, and every output says so, a band naming its extrapolated part.
TEST(NoFalsePass, LimitsOutsideTheFittingRangeAreMarkedExtrapolated) {
    TempDir dir;
    const std::string limits = dir.file("l.json"), csv = dir.file("s.csv");
    writeText(limits, limitsFile(R"({"kind": "dispersion", "wavelengthNm": 1675, "max": 22.9},
        {"kind": "band", "fromNm": 1900, "toNm": 2000, "upper": [[1900, 40], [2000, 40]]},
        {"kind": "maxAbsDispersion", "fromNm": 1600, "toNm": 1700, "maxAbs": 30},
        {"kind": "dispersion", "wavelengthNm": 1550, "max": 23})"));
    const std::string smf = examplePath("smf-25km.json");
    const ToolRun run = runAnalyzer({"cd", smf, "--limits", limits, "--json"});
    EXPECT_EQ(3, run.status) << run.err; // D(1675) is 23.003: outside by 0.103
    const json check = checkOf(run);
    EXPECT_EQ((json{"extrapolated"}), check["limits"][0]["qualifiers"]);
    EXPECT_EQ((json{{1675.0, 1675.0}}), check["limits"][0]["extrapolatedNm"]);
    EXPECT_EQ((json{{1900.0, 2000.0}}), check["limits"][1]["extrapolatedNm"]);
    EXPECT_EQ((json{{1625.0, 1700.0}}), check["limits"][2]["extrapolatedNm"]);
    EXPECT_EQ(json::array(), check["limits"][3]["extrapolatedNm"]);
    EXPECT_EQ(json::array(), check["limits"][3]["qualifiers"]);
    EXPECT_EQ((json{"extrapolated"}), check["qualifiers"]);
    const ToolRun text = runAnalyzer({"cd", smf, "--limits", limits, "--summary-csv", csv});
    EXPECT_NE(std::string::npos, text.out.find("check against Cable 7: FAIL (extrapolated)\n"));
    EXPECT_NE(std::string::npos,
              text.out.find("extrapolated at 1675.000 nm, outside the fitting range"));
    EXPECT_NE(std::string::npos,
              text.out.find("extrapolated over 1900.000 to 2000.000 nm, outside the fitting "
                            "range"));
    EXPECT_NE(std::string::npos, readText(csv).find(",fail,extrapolated,")) << readText(csv);
    const std::string html = dir.file("r.html");
    runAnalyzer({"report", smf, "--limits", limits, "-o", html});
    EXPECT_NE(
        std::string::npos,
        readText(html).find(
            "data-qualifiers=\"extrapolated\">FAIL<span class=\"note\">(extrapolated)</span>"));
}

// A limit's wavelength in micrometres once gave D(1.55 nm) = -1.75e10 and a pass: every
// wavelength of a limits file is held to --at's range, and the file refused naming the field.
TEST(NoFalsePass, ALimitsWavelengthInAnotherUnitIsRefused) {
    TempDir dir;
    const std::string limits = dir.file("l.json"), out = dir.file("r.json");
    const struct {
        const char *limit, *message;
    } cases[] = {
        {R"({"kind": "dispersion", "wavelengthNm": 1.55, "max": 18})",
         "categories[0].limits[0].wavelengthNm: 1.55 nm lies outside 600 to 2000 nm, where fibres "
         "are measured; wavelengths are given in nm; it looks like micrometres: 1.55 um is "
         "written 1550"},
        {R"({"kind": "band", "fromNm": 1.53, "toNm": 1565, "upper": [[1.53, 18], [1565, 18]]})",
         "categories[0].limits[0].fromNm: 1.53 nm lies outside"},
        {R"({"kind": "dispersion", "wavelengthNm": 5e-324, "max": 18})",
         "categories[0].limits[0].wavelengthNm: 4.94066e-324 nm lies outside"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        writeText(limits, limitsFile(c.limit));
        const ToolRun run =
            runAnalyzer({"cd", examplePath("smf-25km.json"), "--limits", limits, "-o", out});
        EXPECT_EQ(2, run.status);
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_TRUE(dir.entries() == std::vector<std::string>{"l.json"});
    }
}

// |D| at least a value over a band, sampled every 0.1 nm, once passed a band holding lambda0
// (D -0.004 at the nearest sample): where lambda0 lies in the band, or D changes sign in it,
// the least |D| is 0.
TEST(NoFalsePass, MinAbsDispersionFailsWhereDChangesSign) {
    TempDir dir;
    const std::string limits = dir.file("l.json");
    writeText(
        limits,
        limitsFile(
            R"({"kind": "minAbsDispersion", "fromNm": 1300, "toNm": 1320, "minAbs": 0.0001})"));
    const ToolRun run =
        runAnalyzer({"cd", examplePath("smf-25km.json"), "--limits", limits, "--json"});
    EXPECT_EQ(3, run.status) << run.err;
    const json l = checkOf(run)["limits"][0];
    EXPECT_EQ("fail", l["verdict"]);
    EXPECT_EQ(0.0, l["value"].get<double>());
    EXPECT_EQ(-0.0001, l["margin"].get<double>());
    EXPECT_EQ(json::parse(run.out)["results"][0]["dispersion"]["zeroDispersion"]["wavelengthNm"],
              l["worstWavelengthNm"]);
    EXPECT_EQ("the zero-dispersion wavelength lies in the band", l["note"]);

    // D changing sign between two samples of a band that holds no lambda0 of the run (a
    // five-term curve may have more zeros than the one it reports): the band fails too.
    Limit band;
    band.kind = LimitKind::MinAbsDispersion;
    band.fromNm = 1500.0;
    band.toNm = 1500.2;
    band.minAbs = 0.5;
    Category c;
    c.key = c.title = "sign";
    c.limits = {band};
    DispersionResult r;
    r.zeroFound = true;
    r.zeroNm = 1400.0;
    r.takingPart = 4;
    r.levelled = true;
    for (const double d : {3.0, 2.0, -3.0}) {
        LevelRow row;
        row.wavelengthNm = 1500.0 + 0.1 * static_cast<double>(r.limitSamples.size());
        row.dispersion = d;
        r.limitSamples.push_back(row);
    }
    const CheckResult signChange = checkAgainst(c, r);
    EXPECT_EQ(Verdict::Fail, signChange.verdict);
    EXPECT_EQ(0.0, signChange.limits[0].value);
    EXPECT_EQ("D changes sign in the band", signChange.limits[0].notEvaluated);
    // A value that is not a finite number is no verdict, never a pass.
    r.limitSamples[2].dispersion = -INFINITY;
    c.limits[0].kind = LimitKind::MaxAbsDispersion;
    c.limits[0].maxAbs = 1e6;
    const CheckResult infinite = checkAgainst(c, r);
    EXPECT_EQ(Verdict::NotEvaluated, infinite.verdict);
    EXPECT_EQ("the value is not a finite number", infinite.limits[0].notEvaluated);
}

// G.655.C over 1530 to 1565 nm, on a fibre whose lambda0 (1545 nm) lies in the band: |D|
// reaches 0, D is of no one sign, and |D| stays below 10.
TEST(Categories, G655cFailsAFibreWhoseDispersionChangesSignInItsBand) {
    TempDir dir;
    const std::string fibre = dir.file("f.json");
    simulated(fibre, {"--lambda0", "1545", "--slope", "0.07", "--length", "50"});
    const ToolRun run = runAnalyzer({"cd", fibre, "--check", "g655c", "--json"});
    EXPECT_EQ(3, run.status) << run.err;
    const json check = checkOf(run);
    ASSERT_EQ(3u, check["limits"].size());
    EXPECT_EQ("minAbsDispersion", check["limits"][0]["kind"]);
    EXPECT_EQ("fail", check["limits"][0]["verdict"]);
    EXPECT_EQ("maxAbsDispersion", check["limits"][1]["kind"]);
    EXPECT_EQ("pass", check["limits"][1]["verdict"]);
    EXPECT_EQ("dispersionSpread", check["limits"][2]["kind"]);
    EXPECT_EQ("fail", check["limits"][2]["verdict"]);
    EXPECT_EQ("D changes sign in the band", check["limits"][2]["note"]);
    // A fibre whose D stays positive and within 1 to 10 over the band passes all three.
    const ToolRun nzdsf =
        runAnalyzer({"cd", examplePath("nzdsf-50km.json"), "--check", "g655c", "--json"});
    EXPECT_EQ(0, nzdsf.status) << nzdsf.err;
}

// The least margin to a built-in band's curves of a simulated 50 km fibre (lambda0 nm, S0
// ps/(nm^2 km)), through the analyzer's own run.
LimitResult bandLimit(const std::string &key, double lambda0, double slope) {
    SimulateOptions s;
    s.lambda0Nm = lambda0;
    s.slope = slope;
    s.lengthKm = 50.0;
    std::string error;
    const std::string text = simulateMeasurement(s, error);
    EXPECT_FALSE(text.empty()) << error;
    RunOptions o;
    o.builtIn = builtInCategories();
    o.checks = {key};
    const FileReport r = analyzeText("fibre.json", text, o);
    EXPECT_EQ(1u, r.checks.size());
    EXPECT_EQ(1u, r.checks[0].limits.size());
    return r.checks.at(0).limits.at(0);
}

// G.655.D, G.655.E and G.656: a fibre whose D meets a curve at its breakpoint of 1550 nm, and
// one that meets it between breakpoints (where the fibre's slope equals the curve's). lambda0
// is bisected to where the verdict turns: the fibre either side passes and fails by a hair,
// at the same wavelength.
TEST(Categories, BandsJudgeAFibreJustInsideAndJustOutsideACurve) {
    const struct {
        const char *key;
        double slope, low, high; // lambda0 between low and high turns the verdict
        bool atBreakpoint;
    } cases[] = {
        {"g655d", 0.05, 1480.0, 1500.0, true},  {"g655d", 0.085, 1468.0, 1478.0, false},
        {"g655e", 0.065, 1440.0, 1455.0, true}, {"g655e", 0.075, 1402.0, 1412.0, false},
        {"g656", 0.075, 1402.0, 1412.0, true},  {"g656", 0.085, 1422.0, 1432.0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " S0 " + std::to_string(c.slope));
        double low = c.low, high = c.high;
        LimitResult atLow = bandLimit(c.key, low, c.slope);
        const LimitResult atHigh = bandLimit(c.key, high, c.slope);
        ASSERT_NE(atLow.verdict, atHigh.verdict);
        for (int i = 0; i < 30; ++i) {
            const double middle = 0.5 * (low + high);
            const LimitResult m = bandLimit(c.key, middle, c.slope);
            if (m.verdict == atLow.verdict) {
                low = middle;
                atLow = m;
            } else {
                high = middle;
            }
        }
        const LimitResult a = bandLimit(c.key, low, c.slope), b = bandLimit(c.key, high, c.slope);
        const LimitResult &inside = a.verdict == Verdict::Pass ? a : b;
        const LimitResult &outside = a.verdict == Verdict::Pass ? b : a;
        EXPECT_EQ(Verdict::Pass, inside.verdict);
        EXPECT_EQ(Verdict::Fail, outside.verdict);
        EXPECT_GE(inside.margin, 0.0);
        EXPECT_LT(inside.margin, 0.02);
        EXPECT_LT(outside.margin, 0.0);
        EXPECT_GT(outside.margin, -0.02);
        // Within the re-fits' +- of the curve, both verdicts are marginal.
        EXPECT_TRUE(inside.qualifiers.marginal);
        EXPECT_TRUE(outside.qualifiers.marginal);
        for (const LimitResult *l : {&inside, &outside}) {
            if (c.atBreakpoint) {
                EXPECT_EQ(1550.0, l->worstNm);
            } else {
                EXPECT_GT(l->worstNm, 1550.0);
                EXPECT_LT(l->worstNm, 1625.0);
            }
        }
    }
}

} // namespace
