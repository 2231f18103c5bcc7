// The analyzer on the bundled examples: every number it reports is the library's own
// answer to the same measurement, and the results agree with the fibre model each
// example was simulated from, within what the marker resolution allows.
#include "dar4410.h"
#include "library_reference.h"
#include "sim_fixture.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Runs `cd` with --json and returns the one file's dispersion object.
json dispersionJson(const std::string &file, const std::vector<std::string> &options) {
    std::vector<std::string> args{"cd", file, "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = runAnalyzer(args);
    EXPECT_EQ(0, run.status) << run.err;
    const json doc = json::parse(run.out);
    EXPECT_EQ(1u, doc.at("results").size());
    return doc.at("results")[0].at("dispersion");
}

struct DispersionCase {
    const char *name;
    const char *file;
    std::vector<std::string> options;
    int aprox, graph, axisKind;
    double scale;
    std::vector<double> at;
};

const std::vector<double> kMeasured = {1310, 1490, 1550, 1625};

// clang-format off
const DispersionCase kDispersionCases[] = {
    {"Smf", "smf-25km.json", {},
     APROX_SELLMEIER3, CD_GRAPH_DELAY, AXIS_WAVELENGTH, 50, kMeasured},
    {"SmfQuadraticDispersion", "smf-25km.json", {"--aprox", "quadratic", "--graph", "dispersion"},
     APROX_QUADRATIC, CD_GRAPH_DISPERSION, AXIS_WAVELENGTH, 50, kMeasured},
    {"SmfFiveTermSlopeOverFrequency", "smf-25km.json",
     {"--aprox", "sellmeier5", "--graph", "slope", "--axis", "frequency"},
     APROX_SELLMEIER5, CD_GRAPH_SLOPE, AXIS_FREQUENCY, 10, kMeasured},
    {"SmfScale40ChosenLevels", "smf-25km.json", {"--scale", "40", "--at", "1383,1550", "--at", "1700"},
     APROX_SELLMEIER3, CD_GRAPH_DELAY, AXIS_WAVELENGTH, 40, {1383, 1550, 1700}},
    {"Nzdsf", "nzdsf-50km.json", {},
     APROX_SELLMEIER3, CD_GRAPH_DISPERSION, AXIS_WAVELENGTH, 50, kMeasured},
    {"NzdsfFrequency5THz", "nzdsf-50km.json", {"--axis", "frequency", "--scale", "5"},
     APROX_SELLMEIER3, CD_GRAPH_DISPERSION, AXIS_FREQUENCY, 5, kMeasured},
    {"SmfWithAWavelengthLeftOut", "smf-40km-1490-off.json", {},
     APROX_SELLMEIER3, CD_GRAPH_DELAY, AXIS_WAVELENGTH, 50, kMeasured},
};
// clang-format on

void PrintTo(const DispersionCase &c, std::ostream *os) {
    *os << c.name;
}

class DispersionAnswers : public ::testing::TestWithParam<DispersionCase> {};

TEST_P(DispersionAnswers, AreTheLibrarysOwn) {
    const DispersionCase &c = GetParam();
    const std::string path = examplePath(c.file);
    const json got = dispersionJson(path, c.options);
    const DispersionReference want =
        libraryDispersion(readJson(path), c.aprox, c.graph, c.axisKind, c.scale, c.at);
    ASSERT_EQ(DAR_OK, want.fit);
    ASSERT_EQ(DAR_OK, want.graphStatus);
    ASSERT_EQ(DAR_OK, want.zeroStatus);

    const json &coef = got.at("coefficients");
    EXPECT_EQ(want.coefKind, coef.at("kind"));
    for (int i = 0; i < 5; ++i)
        EXPECT_BITS(want.coef[i], coef.at("array")[i].get<double>());
    const json &measured = got.at("measured");
    for (int n = 0; n < 4; ++n)
        EXPECT_BITS(want.delays[n], measured[n].at("relativeDelayPsPerKm").get<double>());

    const json &graph = got.at("graph");
    EXPECT_EQ(want.graph.size(), graph.at("points").get<size_t>());
    EXPECT_BITS(want.max, graph.at("maximum").get<double>());
    EXPECT_BITS(want.min, graph.at("minimum").get<double>());
    EXPECT_BITS(c.scale, graph.at("scalePerDivision").get<double>());
    EXPECT_BITS(want.division, got.at("verticalScale").at("division").get<double>());
    EXPECT_BITS(want.offset, got.at("verticalScale").at("offset").get<double>());
    EXPECT_BITS(want.zero, got.at("zeroDispersion").at("wavelengthNm").get<double>());
    EXPECT_BITS(want.zeroSlope, got.at("zeroDispersion").at("slopePsPerNm2Km").get<double>());

    const json &levels = got.at("levels");
    ASSERT_EQ(c.at.size(), levels.size());
    for (size_t i = 0; i < c.at.size(); ++i) {
        EXPECT_BITS(c.at[i], levels[i].at("wavelengthNm").get<double>());
        EXPECT_BITS(want.levels[i][0], levels[i].at("delayPsPerKm").get<double>());
        EXPECT_BITS(want.levels[i][1], levels[i].at("dispersionPsPerNmKm").get<double>());
        EXPECT_BITS(want.levels[i][2], levels[i].at("slopePsPerNm2Km").get<double>());
        EXPECT_BITS(want.levels[i][3], levels[i].at("totalDispersionPsPerNm").get<double>());
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, DispersionAnswers, ::testing::ValuesIn(kDispersionCases),
                         [](const ::testing::TestParamInfo<DispersionCase> &info) {
                             return std::string(info.param.name);
                         });

// The fibre model against the analyzer's results. The tolerances are the worst case of a
// three-term fit over every rounding of the four markers by up to half a marker step
// (computed for each fibre and set of wavelengths), rounded up by about a third.
struct ModelCase {
    const char *name;
    const char *example;               // a bundled file, or null:
    std::vector<std::string> simulate; // simulate options
    double zeroTolNm, slopeTol, dispersionTol;
};

const ModelCase kModelCases[] = {
    {"smf25km", "smf-25km.json", {}, 0.5, 0.00025, 0.045},
    {"nzdsf50km", "nzdsf-50km.json", {}, 0.1, 0.00013, 0.025},
    {"smf40kmThreePoints", "smf-40km-1490-off.json", {}, 0.4, 0.0002, 0.035},
    // Coarser markers over a longer fibre: the same resolution in ps/km as 25 km.
    {"smf80kmMarkerStep3", nullptr, {"--length", "80", "--marker-step", "3"}, 0.45, 0.00023, 0.04},
    // A short fibre: 25 ps/km per marker step, and the results move accordingly.
    {"smf2km", nullptr, {"--length", "2"}, 6.0, 0.003, 0.55},
};

double modelDelay(double l, double l0, double s0) {
    const double t = l - l0 * l0 / l;
    return s0 / 8.0 * t * t;
}

double modelDispersion(double l, double l0, double s0) {
    return s0 / 4.0 * (l - std::pow(l0, 4) / (l * l * l));
}

void PrintTo(const ModelCase &c, std::ostream *os) {
    *os << c.name;
}

class FibreModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(FibreModel, IsReproducedWithinMarkerResolution) {
    const ModelCase &c = GetParam();
    TempDir dir;
    std::string path;
    if (c.example != nullptr) {
        path = examplePath(c.example);
    } else {
        path = dir.file("simulated.json");
        std::vector<std::string> args{"simulate", "-o", path};
        args.insert(args.end(), c.simulate.begin(), c.simulate.end());
        const ToolRun sim = runAnalyzer(args);
        ASSERT_EQ(0, sim.status) << sim.err;
    }
    const json file = readJson(path);
    const json &model = file.at("model");
    const double l0 = model.at("zeroDispersionWavelengthNm");
    const double s0 = model.at("zeroDispersionSlopePsPerNm2Km");
    const double km = model.at("fibreLengthKm");
    const double step = model.at("markerStep");
    const json got = dispersionJson(path, {});

    // A relative delay is the difference of two markers, each rounded by up to half a
    // step of 50.0346 ps of group delay, over the length: within step * 50.0346 / km.
    const double delayTol = step * (300.0 * 0.33356409519815206 / 2.0) / km * (1 + 1e-9);
    const json &cd = file.at("dispersion");
    const double ref = cd.at("wavelengthsNm")[cd.at("referenceIndex").get<int>()];
    for (int n = 0; n < 4; ++n) {
        if (!cd.at("takesPart")[n].get<bool>()) continue;
        const double wl = cd.at("wavelengthsNm")[n];
        EXPECT_NEAR(modelDelay(wl, l0, s0) - modelDelay(ref, l0, s0),
                    got.at("measured")[n].at("relativeDelayPsPerKm").get<double>(), delayTol)
            << wl << " nm";
    }
    EXPECT_NEAR(l0, got.at("zeroDispersion").at("wavelengthNm").get<double>(), c.zeroTolNm);
    EXPECT_NEAR(s0, got.at("zeroDispersion").at("slopePsPerNm2Km").get<double>(), c.slopeTol);
    // Dispersion in ps/(nm km), total dispersion in ps/nm: D times the length in km.
    for (const json &level : got.at("levels")) {
        const double wl = level.at("wavelengthNm");
        const double d = modelDispersion(wl, l0, s0);
        EXPECT_NEAR(d, level.at("dispersionPsPerNmKm").get<double>(), c.dispersionTol) << wl;
        EXPECT_NEAR(d * km, level.at("totalDispersionPsPerNm").get<double>(), c.dispersionTol * km)
            << wl;
    }
}

INSTANTIATE_TEST_SUITE_P(Fibres, FibreModel, ::testing::ValuesIn(kModelCases),
                         [](const ::testing::TestParamInfo<ModelCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(AttenuationExample, ReportsTheLibrarysGraphAndLevels) {
    const std::string path = examplePath("attenuation-smf.json");
    const ToolRun run = runAnalyzer({"sa", path, "--json", "--at", "1383,1550.4"});
    ASSERT_EQ(0, run.status) << run.err;
    const json got = json::parse(run.out).at("results")[0].at("attenuation");
    const json file = readJson(path);
    const AttenuationReference want = libraryAttenuation(file, {1383, 1550.4});
    ASSERT_EQ(DAR_OK, want.status);
    EXPECT_BITS(want.max, got.at("graph").at("maximum").get<double>());
    EXPECT_BITS(want.min, got.at("graph").at("minimum").get<double>());
    const json &outputs = got.at("outputs");
    ASSERT_EQ(want.outputs.size(), outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_BITS(want.outputs[i], outputs[i].at("attenuationDbPerKm").get<double>());
    const json &levels = got.at("levels");
    ASSERT_EQ(2u, levels.size());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_BITS(want.levels[i], levels[i].at("attenuationDbPerKm").get<double>());

    // Against the attenuation model: the file's attenuations carry 0.001 dB/km and its
    // weights six decimals, so output i may differ by sum_k |w_k| * 0.0005 plus four
    // weight roundings of 0.5e-6 times an attenuation, plus the model's own rounding.
    const json &sa = file.at("attenuation");
    const json &truth = file.at("model").at("attenuationAtOutputsDbPerKm");
    for (size_t i = 0; i < outputs.size(); ++i) {
        double tol = 0.5e-6 + 1e-12;
        for (int k = 0; k < 4; ++k)
            tol += std::fabs(sa.at("weights")[i][k].get<double>()) * 0.0005 +
                   0.5e-6 * std::fabs(sa.at("attenuationDbPerKm")[k].get<double>());
        EXPECT_NEAR(truth[i].get<double>(), outputs[i].at("attenuationDbPerKm").get<double>(), tol)
            << sa.at("outputWavelengthsNm")[i] << " nm";
    }
}

TEST(Examples, AreWhatSimulateMakes) {
    // The bundled files come from examples/make-examples.sh; running it again with the
    // analyzer under test must give the same bytes.
    TempDir dir;
    const ToolRun run =
        runProgram({"/bin/bash", examplePath("make-examples.sh"), analyzerPath(), dir.path()});
    ASSERT_EQ(0, run.status) << run.err;
    const std::vector<std::string> made = dir.entries();
    EXPECT_EQ((std::vector<std::string>{"attenuation-smf.json", "g654-80km.json", "nzdsf-50km.json",
                                        "smf-25km.json", "smf-40km-1490-off.json"}),
              made);
    for (const std::string &name : made)
        EXPECT_EQ(readText(examplePath(name)), readText(dir.file(name))) << name;
}

} // namespace
