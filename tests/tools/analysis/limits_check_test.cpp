// The limits engine as functions: a band's curves between their breakpoints, the wavelengths
// a band is evaluated at, and a fitted fibre held against a curve just above and just below
// its own dispersion, at a breakpoint and between breakpoints.
#include "analysis/analysis.h"
#include "analysis/check.h"
#include "model/units.h"
#include "reading/limits_file.h"
#include "reading/measurement.h"
#include "run/run.h"
#include "text/text_format.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace {

using namespace tool;

Category named(const std::string &key, const std::string &title, std::vector<Limit> limits) {
    Category c;
    c.key = key;
    c.title = title;
    c.limits = std::move(limits);
    return c;
}

Limit upperBand(double fromNm, double toNm, std::vector<Breakpoint> upper) {
    Limit l;
    l.kind = LimitKind::Band;
    l.quantity = "dispersionBand";
    l.fromNm = fromNm;
    l.toNm = toNm;
    l.upper = std::move(upper);
    return l;
}

TEST(LimitsBand, CurvesJoinTheirBreakpointsLinearly) {
    // Dmax: 1.0 at 1460, 4.6 at 1550, 7.6 at 1625 (envelopes worked by hand below).
    const std::vector<Breakpoint> curve = {{1460.0, 1.0}, {1550.0, 4.6}, {1625.0, 7.6}};
    const struct {
        double nm, value;
    } cases[] = {
        {1460.0, 1.0},                                  // the first breakpoint
        {1505.0, 1.0 + 3.6 * 45.0 / 90.0},              // midway: 2.8
        {1550.0, 4.6},                                  // an inner breakpoint, exactly
        {1587.5, 4.6 + 3.0 * 37.5 / 75.0},              // midway on the second segment: 6.1
        {1625.0, 7.6},                                  // the last breakpoint
        {1460.1, 1.0 + 3.6 * (1460.1 - 1460.0) / 90.0}, // the first 0.1 nm step
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nm);
        EXPECT_NEAR(c.value, curveAt(curve, c.nm), 1e-12);
    }
    EXPECT_EQ(4.6, curveAt(curve, 1550.0)); // a breakpoint is its own value, bit for bit
}

TEST(LimitsBand, EvaluatedEveryTenthOfANanometreAndAtEachBreakpoint) {
    Limit l = upperBand(1460.0, 1461.0, {{1460.0, 1.0}, {1460.25, 2.0}, {1461.0, 3.0}});
    const std::vector<double> wl = bandWavelengths(l);
    ASSERT_EQ(12u, wl.size()); // 1460.0 .. 1461.0 by 0.1, and the breakpoint 1460.25
    EXPECT_EQ(1460.0, wl.front());
    EXPECT_EQ(1460.2, wl[2]);
    EXPECT_EQ(1460.25, wl[3]);
    EXPECT_EQ(1460.3, wl[4]);
    EXPECT_EQ(1461.0, wl.back());
    // A band whose end is off the 0.1 nm grid still ends there.
    l = upperBand(1460.0, 1460.35, {{1460.0, 1.0}, {1460.35, 2.0}});
    EXPECT_EQ(1460.35, bandWavelengths(l).back());
    EXPECT_EQ(5u, bandWavelengths(l).size());
}

TEST(LimitsBand, WorstWavelengthAndMarginFromTheSamples) {
    // D given at the band's wavelengths by hand: flat 3.0, except 3.5 at 1460.2.
    Limit lower = upperBand(1460.0, 1460.4, {});
    lower.lower = {{1460.0, 2.0}, {1460.4, 2.4}}; // 2.0 + (λ - 1460)
    lower.upper = {{1460.0, 4.0}, {1460.4, 3.6}}; // 4.0 - (λ - 1460)
    Category c = named("customer", "a customer's cable", {lower});
    DispersionResult r;
    r.zeroFound = true;
    r.takingPart = 4; // a determined fit of the default approximation
    for (double wl : limitSampleWavelengths(c)) {
        LevelRow row;
        row.wavelengthNm = wl;
        row.dispersion = wl == 1460.2 ? 3.5 : 3.0;
        r.limitSamples.push_back(row);
    }
    ASSERT_EQ(5u, r.limitSamples.size());
    // At 1460.2 the upper curve is 3.8: margin 0.3, the least (elsewhere at least 0.6).
    CheckResult check = checkAgainst(c, r);
    ASSERT_EQ(1u, check.limits.size());
    const LimitResult &l = check.limits[0];
    EXPECT_TRUE(l.banded);
    EXPECT_EQ(1460.2, l.worstNm);
    EXPECT_EQ(3.5, l.value);
    EXPECT_NEAR(0.3, l.margin, 1e-9);
    EXPECT_EQ(Verdict::Pass, check.verdict);
    // A missing wavelength leaves the band without a value, never a pass.
    r.limitSamples.pop_back();
    EXPECT_EQ(Verdict::NotEvaluated, checkAgainst(c, r).verdict);
}

// The fitted fibre of an example, with the category's sample wavelengths evaluated.
DispersionResult fitted(const Category &c) {
    Measurement m;
    std::string error;
    EXPECT_TRUE(parseMeasurement("smf-25km.json", readText(examplePath("smf-25km.json")),
                                 Section::Dispersion, m, error))
        << error;
    DispersionSettings s = dispersionSettings(m.dispersion, RunOptions{});
    s.limitSamplesAtNm = limitSampleWavelengths(c);
    return runDispersion(m.dispersion, s);
}

TEST(LimitsBand, AFibreJustInsideAndJustOutsideACurve) {
    // The fibre's own D(1550) and slope there, through the library's exports.
    Limit at;
    at.kind = LimitKind::Dispersion;
    at.wavelengthNm = 1550.0;
    at.hasMax = true;
    at.max = 1e6;
    const DispersionResult probe = fitted(named("probe", "probe", {at}));
    ASSERT_EQ(1u, probe.limitSamples.size());
    const double d0 = probe.limitSamples[0].dispersion, s0 = probe.limitSamples[0].slope;
    ASSERT_GT(d0, 10.0); // a standard single-mode fibre
    const struct {
        const char *what;
        std::vector<Breakpoint> upper;
        double margin;
    } cases[] = {
        // Flat, through a breakpoint at 1550 nm, where the fibre's D is largest in 1549..1550.
        {"at a breakpoint, inside", {{1549.0, d0 + 0.001}, {1550.0, d0 + 0.001}}, 0.001},
        {"at a breakpoint, outside", {{1549.0, d0 - 0.001}, {1550.0, d0 - 0.001}}, -0.001},
        // The tangent at 1550 nm, raised or lowered by 0.001, with breakpoints 10 nm either
        // side: D curves downwards (its slope falls with wavelength), so the least margin is at
        // 1550 nm, between breakpoints.
        {"between breakpoints, inside",
         {{1540.0, d0 + 0.001 - 10.0 * s0}, {1560.0, d0 + 0.001 + 10.0 * s0}},
         0.001},
        {"between breakpoints, outside",
         {{1540.0, d0 - 0.001 - 10.0 * s0}, {1560.0, d0 - 0.001 + 10.0 * s0}},
         -0.001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Limit band = upperBand(c.upper.front().nm, c.upper.back().nm, c.upper);
        const Category category = named("customer", "a customer's cable", {band});
        const CheckResult check = checkAgainst(category, fitted(category));
        ASSERT_EQ(1u, check.limits.size());
        EXPECT_EQ(1550.0, check.limits[0].worstNm);
        EXPECT_NEAR(c.margin, check.limits[0].margin, 1e-9);
        EXPECT_EQ(c.margin > 0 ? Verdict::Pass : Verdict::Fail, check.verdict);
    }
}

TEST(LimitsAtWavelength, DispersionSlopeAndTotalAgainstTheirBounds) {
    // "D(1550) <= 18, D(1625) <= 22": a standard fibre passes; below its own D(1550), fails.
    Limit d1550;
    d1550.kind = LimitKind::Dispersion;
    d1550.wavelengthNm = 1550.0;
    d1550.hasMax = true;
    d1550.max = 18.0;
    Limit d1625 = d1550;
    d1625.wavelengthNm = 1625.0;
    d1625.max = 22.0;
    Category c = named("customer", "D(1550) <= 18, D(1625) <= 22", {d1550, d1625});
    const DispersionResult r = fitted(c);
    CheckResult check = checkAgainst(c, r);
    ASSERT_EQ(2u, check.limits.size());
    EXPECT_EQ(Verdict::Pass, check.verdict);
    EXPECT_EQ(18.0 - check.limits[0].value, check.limits[0].margin);
    c.limits[0].max = check.limits[0].value - 0.001;
    check = checkAgainst(c, r);
    EXPECT_EQ(Verdict::Fail, check.limits[0].verdict);
    EXPECT_EQ(Verdict::Fail, check.verdict);
}

} // namespace

namespace {

// A limits file around one category's limits (JSON text).
std::string limitsFile(const std::string &limits, const std::string &more = "") {
    return R"({"format": "dar4410-limits", "version": 1, "categories": [)" + more +
           R"({"name": "Cable 7", "source": {"recommendation": "customer limits 7"}, "limits": [)" +
           limits + "]}]}";
}

TEST(LimitsFile, ReadsEveryKind) {
    const std::string text = limitsFile(
        R"({"kind": "lambda0", "min": 1300, "max": 1324},
           {"kind": "s0", "max": 0.092},
           {"kind": "dispersion", "wavelengthNm": 1550, "max": 18},
           {"kind": "slope", "wavelengthNm": 1550, "min": 0.05, "max": 0.07},
           {"kind": "totalDispersion", "wavelengthNm": 1625, "max": 550},
           {"kind": "band", "fromNm": 1460, "toNm": 1625,
            "lower": [[1460, 1.0], [1625, 5.0]], "upper": [[1460, 4.0], [1550, 8.0], [1625, 11.0]]},
           {"kind": "minAbsDispersion", "fromNm": 1530, "toNm": 1565, "minAbs": 1.0},
           {"kind": "maxAbsDispersion", "fromNm": 1525, "toNm": 1575, "maxAbs": 3.5},
           {"kind": "dispersionSpread", "fromNm": 1530, "toNm": 1565, "maxSpread": 5.0})");
    Category c;
    std::string error;
    ASSERT_TRUE(parseLimits("cable.json", text, "", c, error)) << error;
    EXPECT_EQ("Cable 7", c.title);
    ASSERT_EQ(9u, c.limits.size());
    EXPECT_EQ(3.5, c.limits[7].maxAbs);
    EXPECT_EQ("|D| at most 3.5 ps/(nm km) over 1525 to 1575 nm", c.limits[7].text);
    EXPECT_EQ(5.0, c.limits[8].maxSpread);
    EXPECT_EQ(LimitKind::DispersionSpread, c.limits[8].kind);
    EXPECT_EQ("1300 to 1324 nm", c.limits[0].text);
    EXPECT_EQ("at most 0.092 ps/(nm\xC2\xB2 km)", c.limits[1].text);
    EXPECT_EQ(0.092, c.limits[1].max);
    EXPECT_EQ("at most 18 ps/(nm km)", c.limits[2].text);
    EXPECT_EQ(1550.0, c.limits[2].wavelengthNm);
    EXPECT_EQ(3u, c.limits[5].upper.size());
    EXPECT_EQ(8.0, c.limits[5].upper[1].value);
    EXPECT_EQ(1.0, c.limits[6].minAbs);
    // Chosen by name, without regard to case.
    ASSERT_TRUE(parseLimits("cable.json", text, "CABLE 7", c, error)) << error;
    EXPECT_FALSE(parseLimits("cable.json", text, "Cable 8", c, error));
    EXPECT_NE(std::string::npos, error.find("no category named \"Cable 8\"; the file has "
                                            "\"Cable 7\""))
        << error;
}

// Category names under one rule of case (model/category_names.h), in the file's check of
// unique names as in --limits-category: the case of ASCII and of Latin-1 and Latin
// Extended-A letters aside, no other letter's.
TEST(LimitsFile, ComparesNamesByOneRuleOfCase) {
    const auto category = [](const std::string &name) {
        return R"({"name": ")" + name +
               R"(", "source": {"recommendation": "x"}, "limits": [{"kind": "s0", "max": 1}]},)";
    };
    Category c;
    std::string error;
    for (const char *twin : {"kabel \xc3\xa4", "KABEL \xc3\x84", "Kabel \xc3\x84"}) {
        SCOPED_TRACE(twin);
        EXPECT_FALSE(parseLimits(
            "cable.json",
            limitsFile(R"({"kind": "s0", "max": 1})", category("Kabel \xc3\x84") + category(twin)),
            "Cable 7", c, error));
        EXPECT_NE(std::string::npos, error.find("names an earlier category too")) << error;
    }
    // Sigma and small sigma, the long s and s: two names each.
    const std::string greek =
        limitsFile(R"({"kind": "s0", "max": 1})", category("\xce\xa3") + category("\xcf\x83") +
                                                      category("s") + category("\xc5\xbf"));
    const struct {
        const char *given, *picked; // picked: none when null
    } picks[] = {
        {"\xce\xa3", "\xce\xa3"}, {"\xcf\x83", "\xcf\x83"}, {"S", "s"},
        {"\xc5\xbf", "\xc5\xbf"}, {"CABLE 7", "Cable 7"},   {"\xcf\x82", nullptr}, // final sigma
    };
    for (const auto &p : picks) {
        SCOPED_TRACE(p.given);
        EXPECT_EQ(p.picked != nullptr, parseLimits("cable.json", greek, p.given, c, error))
            << error;
        if (p.picked != nullptr) {
            EXPECT_EQ(p.picked, c.title);
        }
    }
    ASSERT_TRUE(parseLimits("cable.json",
                            limitsFile(R"({"kind": "s0", "max": 1})", category("Kabel \xc3\x84")),
                            "kabel \xc3\xa4", c, error))
        << error;
    EXPECT_EQ("Kabel \xc3\x84", c.title);
}

TEST(LimitsFile, RefusesAMalformedFileNamingTheField) {
    const std::string other = R"({"name": "cable 7", "source": {"recommendation": "x"},
                                  "limits": [{"kind": "s0", "max": 1}]},)";
    const struct {
        const char *what;
        std::string text;
        const char *field; // in the message
    } cases[] = {
        {"not a limits file", R"({"format": "dar4410", "version": 1, "categories": []})",
         "format:"},
        {"an unknown kind", limitsFile(R"({"kind": "attenuation", "max": 1})"),
         "categories[0].limits[0].kind:"},
        {"a misspelt member", limitsFile(R"({"kind": "s0", "maximum": 1})"),
         "categories[0].limits[0].maximum:"},
        {"no bound", limitsFile(R"({"kind": "dispersion", "wavelengthNm": 1550})"),
         "categories[0].limits[0].max: missing"},
        {"min above max", limitsFile(R"({"kind": "lambda0", "min": 1324, "max": 1300})"),
         "categories[0].limits[0].min: above max"},
        {"no wavelength", limitsFile(R"({"kind": "slope", "max": 1})"),
         "categories[0].limits[0].wavelengthNm: missing"},
        {"names alike but for case", limitsFile(R"({"kind": "s0", "max": 1})", other),
         "categories[1].name:"},
        {"a curve not ascending", limitsFile(R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
                        "upper": [[1460, 1], [1460, 2], [1625, 3]]})"),
         "categories[0].limits[0].upper[1][0]: not above"},
        {"a curve short of the band", limitsFile(R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
                        "upper": [[1460, 1], [1600, 3]]})"),
         "categories[0].limits[0].upper[1][0]: the curve ends at 1600 nm"},
        {"a curve starting inside the band",
         limitsFile(R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
                        "lower": [[1470, 1], [1625, 3]]})"),
         "categories[0].limits[0].lower[0][0]: the curve starts at 1470 nm"},
        // The upper curve at 1550 nm: 2 + 8 * 90 / 165 = 6.36, below the lower curve's 6.5 there.
        {"the lower curve above the upper between the upper's breakpoints",
         limitsFile(R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
                        "lower": [[1460, 1], [1550, 6.5], [1625, 3]],
                        "upper": [[1460, 2], [1625, 10]]})"),
         "categories[0].limits[0].lower[1]: the lower curve lies above the upper one at 1550 nm"},
        {"a band backwards",
         limitsFile(R"({"kind": "minAbsDispersion", "fromNm": 1565, "toNm": 1530, "minAbs": 1})"),
         "categories[0].limits[0].toNm: not above fromNm"},
        // Wavelengths in micrometres (or another unit) are refused, naming the field and the
        // unit the value looks like, as --at's are.
        {"a wavelength in micrometres",
         limitsFile(R"({"kind": "dispersion", "wavelengthNm": 1.55, "max": 18})"),
         "categories[0].limits[0].wavelengthNm: 1.55 nm lies outside 600 to 2000 nm, where fibres "
         "are measured; wavelengths are given in nm; it looks like micrometres: 1.55 um is "
         "written 1550"},
        {"a band's start in micrometres",
         limitsFile(R"({"kind": "maxAbsDispersion", "fromNm": 1.53, "toNm": 1565, "maxAbs": 1})"),
         "categories[0].limits[0].fromNm: 1.53 nm lies outside 600 to 2000 nm"},
        {"a band's end below every wavelength",
         limitsFile(R"({"kind": "minAbsDispersion", "fromNm": 1530, "toNm": 5e-324, "minAbs": 1})"),
         "categories[0].limits[0].toNm: 4.94066e-324 nm lies outside 600 to 2000 nm"},
        {"a lambda0 bound in micrometres", limitsFile(R"({"kind": "lambda0", "min": 1.3})"),
         "categories[0].limits[0].min: 1.3 nm lies outside"},
        {"a curve's breakpoint beyond the range",
         limitsFile(R"({"kind": "band", "fromNm": 1460, "toNm": 1625,
                        "upper": [[1460, 1], [2001, 2], [1625, 3]]})"),
         "categories[0].limits[0].upper[1][0]: 2001 nm lies outside"},
        {"a spread without its bound",
         limitsFile(R"({"kind": "dispersionSpread", "fromNm": 1530, "toNm": 1565})"),
         "categories[0].limits[0].maxSpread: missing"},
        {"a member of another band kind",
         limitsFile(R"({"kind": "maxAbsDispersion", "fromNm": 1530, "toNm": 1565, "minAbs": 1})"),
         "categories[0].limits[0].minAbs:"},
        // The work a file may ask for is bounded: 12 bands of 165 nm are 19812 evaluations,
        // a thirteenth goes past 20000.
        {"more evaluations than allowed", limitsFile([] {
             std::string bands;
             for (int i = 0; i < 13; ++i)
                 bands +=
                     std::string(i ? "," : "") +
                     R"({"kind": "maxAbsDispersion", "fromNm": 1460, "toNm": 1625, "maxAbs": )" +
                     std::to_string(10 + i) + "}";
             return bands;
         }()),
         "categories[0].limits[12]: the category's limits ask for more than 20000 evaluations"},
        {"a category without limits", limitsFile(""), "categories[0].limits:"},
        {"a category without source",
         R"({"format": "dar4410-limits", "version": 1, "categories": [{"name": "a",
             "limits": [{"kind": "s0", "max": 1}]}]})",
         "categories[0].source: missing"},
        {"two categories, none named",
         limitsFile(R"({"kind": "s0", "max": 1})",
                    R"({"name": "b", "source": {"recommendation":
                                                  "x"}, "limits": [{"kind": "s0", "max": 1}]},)"),
         "categories: 2 categories; choose one with --limits-category NAME: \"b\", "
         "\"Cable 7\""},
        {"no category at all", R"({"format": "dar4410-limits", "version": 1, "categories": []})",
         "categories: the file has no category"},
        {"not JSON", "{\"format\": ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Category out;
        std::string error;
        EXPECT_FALSE(parseLimits("cable.json", c.text, "", out, error));
        EXPECT_EQ(0u, error.find("cable.json: ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.field)) << error;
    }
}

TEST(LimitsFile, TheExampleCustomerFileReadsAndJudgesAStandardFibre) {
    Category c;
    std::string error;
    const std::string path = std::string(DAR_EXAMPLES) + "/../limits/examples/customer-limits.json";
    ASSERT_TRUE(parseLimits(path, readText(path), "", c, error)) << error;
    const CheckResult check = checkAgainst(c, fitted(c));
    EXPECT_EQ(Verdict::Pass, check.verdict);
}

} // namespace

namespace {

ToolRun validateReport(const std::string &file) {
    return validateAgainst("report.schema.json", {file});
}

std::string customerLimits() {
    return std::string(DAR_EXAMPLES) + "/../limits/examples/customer-limits.json";
}

TEST(LimitsOption, EveryOutputShowsTheCustomersLimitsTheirMarginAndVerdict) {
    TempDir dir;
    const std::string smf = examplePath("smf-25km.json"), json = dir.file("r.json");
    const ToolRun text = runAnalyzer({"cd", smf, "--limits", customerLimits()});
    ASSERT_EQ(0, text.status) << text.err;
    EXPECT_NE(std::string::npos, text.out.find("check against Example cable requirements: pass"));
    EXPECT_NE(std::string::npos, text.out.find("D at 1625 nm"));
    EXPECT_EQ(4u, occurrences(text.out, " margin ")) << text.out;
    EXPECT_NE(std::string::npos,
              text.out.find("    D at 1550 nm                at most 18 ps/(nm km)       16.607 "
                            "ps/(nm km) ± 0.015"))
        << text.out;
    ASSERT_EQ(0,
              runAnalyzer({"cd", smf, "--limits", customerLimits(), "--json", "-o", json}).status);
    const ToolRun schema = validateReport(json);
    EXPECT_EQ(0, schema.status) << schema.out << schema.err;
    const nlohmann::json check = readJson(json)["results"][0]["dispersion"]["check"];
    EXPECT_EQ(customerLimits(), check["limitsFile"]);
    EXPECT_EQ(1625.0, check["limits"][2]["wavelengthNm"]);
    EXPECT_EQ(22.0 - check["limits"][2]["value"].get<double>(),
              check["limits"][2]["margin"].get<double>());
    const std::string html = dir.file("r.html"), csv = dir.file("s.csv");
    ASSERT_EQ(0, runAnalyzer({"report", smf, "--limits", customerLimits(), "-o", html}).status);
    const std::string page = readText(html);
    EXPECT_NE(std::string::npos, page.find("Check D at 1550 nm"));
    EXPECT_NE(std::string::npos, page.find("(limits file "));
    EXPECT_NE(std::string::npos, page.find("margin 1.393"));
    ASSERT_EQ(
        0,
        runAnalyzer({"cd", smf, smf, "--limits", customerLimits(), "--summary-csv", csv}).status);
    // The check column, each limit's value, +-, margin, verdict and qualifiers, the overall
    // verdict and the decision rule, in each row.
    const std::string line =
        "pass,ok,,25,2026-03-14,20,\"Simulated cable A, 48 fibres\",G.652.D,"
        "1312.2463293394048,0.36726103145110756,9.753670660595162,pass,,"
        "16.607081078845958,0.015374813863250125,1.3929189211540418,pass,,"
        "20.57848899257104,0.025637857946453124,1.4215110074289612,pass,,"
        "16.607081078845958,0.015374813863250125,1.3929189211540418,pass,,pass,,simple,\n";
    EXPECT_EQ(2u, occurrences(readText(csv), line)) << readText(csv);
}

TEST(LimitsOption, ABandFailsAtItsWorstWavelength) {
    TempDir dir;
    const std::string limits = dir.file("band.json"), json = dir.file("r.json");
    // SMF's D is about 16.6 at 1550 nm and rises with wavelength: above 16 from 1550 nm on.
    writeText(limits, limitsFile(R"({"kind": "band", "fromNm": 1530, "toNm": 1565,
                                     "upper": [[1530, 16], [1565, 16]]})"));
    const ToolRun run =
        runAnalyzer({"cd", examplePath("smf-25km.json"), "--limits", limits, "--json", "-o", json});
    EXPECT_EQ(3, run.status) << run.err;
    const ToolRun schema = validateReport(json);
    EXPECT_EQ(0, schema.status) << schema.out << schema.err;
    const nlohmann::json l = readJson(json)["results"][0]["dispersion"]["check"]["limits"][0];
    EXPECT_EQ("fail", l["verdict"]);
    EXPECT_EQ(1565.0, l["worstWavelengthNm"]);
    EXPECT_LT(l["margin"].get<double>(), 0.0);
}

TEST(LimitsOption, RefusedBeforeAnyFileIsRead) {
    TempDir dir;
    const std::string bad = dir.file("bad.json"), smf = examplePath("smf-25km.json");
    writeText(bad, limitsFile(R"({"kind": "lambda0", "min": 1324, "max": 1300})"));
    const struct {
        const char *what;
        std::vector<std::string> args;
        const char *message; // on stderr
    } cases[] = {
        {"a malformed file",
         {"cd", smf, "--limits", bad},
         "categories[0].limits[0].min: above max"},
        {"a file that is not there",
         {"cd", smf, "--limits", dir.file("none.json")},
         "cannot open the limits file"},
        {"the standard input", {"cd", smf, "--limits", "-"}, "not the standard input"},
        {"with --check", {"cd", smf, "--limits", customerLimits(), "--check", "g652d"}, "excludes"},
        {"a category the file lacks",
         {"report", smf, "--limits", customerLimits(), "--limits-category", "G.652.D"},
         "no category named"},
        {"an output over the limits file", {"cd", smf, "--limits", bad, "--json", "-o", bad}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = readText(bad);
        const ToolRun run = runAnalyzer(c.args);
        EXPECT_EQ(2, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(before, readText(bad));
    }
    // A good limits file named as an output is refused by the outputs' identity check.
    const std::string good = dir.file("good.json");
    writeText(good, readText(customerLimits()));
    const ToolRun run = runAnalyzer({"cd", smf, "--limits", good, "--json", "-o", good});
    EXPECT_EQ(2, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("good.json: is the limits file")) << run.err;
    EXPECT_EQ(readText(customerLimits()), readText(good));
}

} // namespace

namespace {

// Both decision rules on a value inside, on and outside its limit, by less and by more than
// its +-, for lambda0 (whose +- the re-fits give directly) and D at 1550 nm (the re-fits'
// values at the limit's wavelength).
TEST(DecisionRules, DecideEveryLimitByItsValueAndItsPlusMinus) {
    TempDir dir;
    const std::string smf = examplePath("smf-25km.json"), json = dir.file("r.json");
    const std::string limits = dir.file("l.json");
    // The value and its +- of each quantity, from a limit far from it.
    writeText(limits, limitsFile(R"({"kind": "lambda0", "max": 2000},
                                    {"kind": "dispersion", "wavelengthNm": 1550, "max": 1000})"));
    ASSERT_EQ(0, runAnalyzer({"cd", smf, "--limits", limits, "--json", "-o", json}).status);
    const nlohmann::json probe = readJson(json)["results"][0]["dispersion"]["check"]["limits"];
    const struct {
        const char *kind, *at;
        double value, plusMinus;
    } quantities[] = {
        {"lambda0", "", probe[0]["value"].get<double>(), probe[0]["plusMinus"].get<double>()},
        {"dispersion", R"("wavelengthNm": 1550, )", probe[1]["value"].get<double>(),
         probe[1]["plusMinus"].get<double>()},
    };
    // The re-fits of lambda0 give its +- as the text report shows it.
    ASSERT_GT(quantities[0].plusMinus, 0.3);
    ASSERT_GT(quantities[1].plusMinus, 0.01);
    const struct {
        double offset; // of the upper limit from the value, in +-
        const char *simple, *guarded;
        bool marginal;
        int simpleStatus, guardedStatus;
    } cases[] = {
        {2.0, "pass", "pass", false, 0, 0},      {0.5, "pass", "undecided", true, 0, 4},
        {0.0, "pass", "undecided", true, 0, 4}, // on the limit
        {-0.5, "fail", "undecided", true, 3, 4}, {-2.0, "fail", "fail", false, 3, 3},
    };
    for (const auto &q : quantities)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(q.kind) + " " + std::to_string(c.offset));
            const double max = q.value + c.offset * q.plusMinus;
            writeText(limits, limitsFile(std::string(R"({"kind": ")") + q.kind + "\", " + q.at +
                                         "\"max\": " + nlohmann::json(max).dump() + "}"));
            for (const char *rule : {"simple", "guarded"}) {
                SCOPED_TRACE(rule);
                const bool simple = rule == std::string("simple");
                const ToolRun run = runAnalyzer(
                    {"cd", smf, "--limits", limits, "--decision-rule", rule, "--json", "-o", json});
                EXPECT_EQ(simple ? c.simpleStatus : c.guardedStatus, run.status) << run.err;
                const nlohmann::json check = readJson(json)["results"][0]["dispersion"]["check"];
                EXPECT_EQ(rule, check["decisionRule"]);
                EXPECT_EQ(simple ? c.simple : c.guarded, check["verdict"]);
                const nlohmann::json &l = check["limits"][0];
                EXPECT_EQ(simple ? c.simple : c.guarded, l["verdict"]);
                EXPECT_EQ(c.marginal ? nlohmann::json{"marginal"} : nlohmann::json::array(),
                          l["qualifiers"]);
                EXPECT_EQ(q.plusMinus, l["plusMinus"].get<double>());
                EXPECT_EQ(max - q.value, l["margin"].get<double>());
                const ToolRun schema = validateReport(json);
                EXPECT_EQ(0, schema.status) << schema.out << schema.err;
            }
        }
    // The words: "pass (marginal)" in the text, "FAIL (marginal)" with its message.
    writeText(
        limits,
        limitsFile(R"({"kind": "lambda0", "max": )" +
                   nlohmann::json(quantities[0].value - 0.5 * quantities[0].plusMinus).dump() +
                   "}"));
    const ToolRun text = runAnalyzer({"cd", smf, "--limits", limits});
    EXPECT_EQ(3, text.status);
    EXPECT_NE(std::string::npos, text.out.find("check against Cable 7: FAIL (marginal)\n"));
    EXPECT_NE(std::string::npos, text.out.find("decision rule: simple\n"));
    EXPECT_NE(std::string::npos, text.err.find("fails the check against Cable 7 (marginal"));
}

// A stated delay uncertainty u widens every +- by (h + u) / h, h half a marker step of delay:
// u = h doubles it, bit for bit, and the fit's threshold with it.
TEST(DecisionRules, ADelayUncertaintyWidensEveryPlusMinus) {
    TempDir dir;
    const std::string smf = examplePath("smf-25km.json"), json = dir.file("r.json");
    const std::string limits = dir.file("l.json");
    writeText(limits, limitsFile(R"({"kind": "lambda0", "max": 2000},
                                    {"kind": "totalDispersion", "wavelengthNm": 1550, "max": 1000},
                                    {"kind": "maxAbsDispersion", "fromNm": 1530, "toNm": 1565,
                                     "maxAbs": 100})"));
    nlohmann::json checks[2];
    const std::string half = format("%.17g", kHalfMarkerGroupDelayPs);
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args{"cd", smf, "--limits", limits, "--json", "-o", json};
        if (i == 1) args.insert(args.end(), {"--delay-uncertainty", half});
        ASSERT_EQ(0, runAnalyzer(args).status);
        checks[i] = readJson(json)["results"][0]["dispersion"]["check"];
    }
    EXPECT_EQ(kHalfMarkerGroupDelayPs, checks[1]["delayUncertaintyPs"].get<double>());
    for (size_t l = 0; l < 3; ++l)
        EXPECT_EQ(2.0 * checks[0]["limits"][l]["plusMinus"].get<double>(),
                  checks[1]["limits"][l]["plusMinus"].get<double>())
            << l;
}

} // namespace
