// The dispersion run as a function, whoever calls it: a scale whose graph would not fit
// the analyzer's buffer never reaches the library, which cannot know the buffer's length.
#include "analysis/analysis.h"
#include "dar4410.h"
#include "reading/measurement.h"
#include "run/run.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace {

using namespace tool;

TEST(DispersionRun, NeverHandsTheLibraryAScaleBeyondTheGraphBuffer) {
    Measurement m;
    std::string error;
    ASSERT_TRUE(parseMeasurement("smf-25km.json", readText(examplePath("smf-25km.json")),
                                 Section::Dispersion, m, error))
        << error;
    const DispersionSettings settings = dispersionSettings(m.dispersion, RunOptions{});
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
        const DispersionResult r = runDispersion(m.dispersion, s);
        EXPECT_TRUE(r.fitted);
        EXPECT_EQ(c.points != 0, r.graphed);
        EXPECT_EQ(c.points, r.graph.value.size());
        if (c.points != 0) continue;
        EXPECT_EQ("a_CDMakeGraph", r.failure.step);
        EXPECT_FALSE(r.failure.called) << "the library was asked for the graph";
        EXPECT_NE(std::string::npos, failureText(r.failure).find("was not called"));
    }
}

} // namespace
