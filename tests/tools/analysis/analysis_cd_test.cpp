// The dispersion run as a function, whoever calls it: a scale whose graph would not fit
// the analyzer's buffer never reaches the library, which cannot know the buffer's length.
#include "analysis/analysis.h"
#include "dar4410.h"
#include "reading/measurement.h"
#include "run/run.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tool;

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

DispersionInput exampleDispersion(const std::string &name) {
    Measurement m;
    std::string error;
    EXPECT_TRUE(parseMeasurement(name, readText(examplePath(name)), Section::Dispersion, m, error))
        << error;
    return m.dispersion;
}

TEST(DispersionRun, NeverHandsTheLibraryAScaleBeyondTheGraphBuffer) {
    const DispersionInput in = exampleDispersion("smf-25km.json");
    const DispersionSettings settings = dispersionSettings(in, RunOptions{});
    const struct {
        int axis;
        double scale;
        size_t points; // 0: refused
    } cases[] = {
        {AXIS_WAVELENGTH, 0.6867, 32766}, // the finest that fits, near the buffer's end
        {AXIS_WAVELENGTH, 0.6866, 0},     // 32771 points
        {AXIS_WAVELENGTH, 1e-300, 0},     // far beyond an int
        {AXIS_FREQUENCY, 0.0915, 0},      // 32787 points
        {AXIS_FREQUENCY, 0.0916, 32752},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        DispersionSettings s = settings;
        s.axisKind = c.axis;
        s.scale = c.scale;
        const DispersionResult r = runDispersion(in, s);
        EXPECT_TRUE(r.fitted);
        EXPECT_EQ(c.points != 0, r.graphed);
        EXPECT_EQ(c.points, r.graph.value.size());
        if (c.points != 0) continue;
        EXPECT_EQ("a_CDMakeGraph", r.failure.step);
        EXPECT_FALSE(r.failure.called) << "the library was asked for the graph";
        EXPECT_NE(std::string::npos, failureText(r.failure).find("was not called"));
    }
}

// The fit without its graph gives the coefficients, zero, levels and residuals of the whole
// run to the bit, under every approximation, and refuses a scale beyond the buffer as well.
TEST(DispersionRun, FitAloneGivesTheWholeRunsResultsWithoutItsGraph) {
    for (const char *name :
         {"smf-25km.json", "nzdsf-50km.json", "g654-80km.json", "smf-40km-1490-off.json"}) {
        const DispersionInput in = exampleDispersion(name);
        for (int aprox : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5})
            for (double scale : {0.0, 1e-300}) {
                SCOPED_TRACE(std::string(name) + " aprox " + std::to_string(aprox) + " scale " +
                             std::to_string(scale));
                DispersionSettings s = dispersionSettings(in, RunOptions{});
                s.aprox = aprox;
                if (scale > 0.0) s.scale = scale;
                s.levelsAtNm = {1310.0, 1550.0, 1625.0};
                const DispersionResult whole = runDispersionSteps(in, s);
                const DispersionResult fit = runDispersionFit(in, s);
                EXPECT_FALSE(fit.graphed || fit.scaled);
                EXPECT_TRUE(fit.graph.value.empty());
                EXPECT_EQ(whole.failure.step, fit.failure.step);
                EXPECT_EQ(whole.failure.cause, fit.failure.cause);
                EXPECT_EQ(whole.fitted, fit.fitted);
                EXPECT_EQ(whole.zeroFound, fit.zeroFound);
                EXPECT_EQ(whole.levelled, fit.levelled);
                EXPECT_EQ(whole.warnings, fit.warnings);
                for (int k = 0; k < 5; ++k)
                    EXPECT_TRUE(sameBits(whole.coef[k], fit.coef[k])) << k;
                EXPECT_TRUE(sameBits(whole.zeroNm, fit.zeroNm));
                EXPECT_TRUE(sameBits(whole.zeroSlope, fit.zeroSlope));
                EXPECT_EQ(whole.quality.available, fit.quality.available);
                EXPECT_TRUE(sameBits(whole.quality.rmsResidual, fit.quality.rmsResidual));
                EXPECT_TRUE(sameBits(whole.quality.maxAbsResidual, fit.quality.maxAbsResidual));
                ASSERT_EQ(whole.levels.size(), fit.levels.size());
                for (size_t i = 0; i < whole.levels.size(); ++i) {
                    EXPECT_TRUE(sameBits(whole.levels[i].dispersion, fit.levels[i].dispersion));
                    EXPECT_TRUE(sameBits(whole.levels[i].slope, fit.levels[i].slope));
                    EXPECT_TRUE(sameBits(whole.levels[i].total, fit.levels[i].total));
                }
            }
    }
}

} // namespace
