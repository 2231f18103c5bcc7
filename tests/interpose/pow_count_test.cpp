// Counts the library's calls of the run-time's pow by defining pow in this program, which
// the loader binds ahead of libm's: each power that the library forms with pow is one
// real call (none folded into multiplications), and each graph point costs only the
// powers of its quantity.
#include "dar4410.h"
#include "standard_fibre.h"
#include "vudu4410_sim.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace {
long powCalls = 0;
// While recording, the arguments of every call, in order.
bool recording = false;
std::vector<std::pair<double, double>> powArguments;
} // namespace

extern "C" double pow(double base, double exponent) {
    using PowFn = double (*)(double, double);
    static PowFn next = reinterpret_cast<PowFn>(dlsym(RTLD_NEXT, "pow"));
    ++powCalls;
    if (recording) powArguments.emplace_back(base, exponent);
    return next(base, exponent);
}

namespace {

long callsDuring(void (*work)()) {
    powCalls = 0;
    work();
    return powCalls;
}

void fit(int kind) {
    vsim_reset();
    VsimState *s = vsim_state();
    setStandardFibre(*s);
    s->aprox = kind;
    ASSERT_EQ(0, a_CDCalcCoef());
}

TEST(PowCountTest, FitAndPointEvaluation) {
    struct Case {
        int kind;
        long fit, level;
    } cases[] = {{APROX_SELLMEIER3, 0, 2}, {APROX_QUADRATIC, 0, 0}, {APROX_SELLMEIER5, 32, 8}};
    for (const Case &c : cases) {
        powCalls = 0;
        fit(c.kind);
        EXPECT_EQ(c.fit, powCalls) << c.kind; // eight powers per wavelength taking part
        powCalls = 0;
        double d, s, t;
        a_CDCalcLevel(1550.0, &d, &s, &t);
        EXPECT_EQ(c.level, powCalls) << c.kind;
    }
}

TEST(PowCountTest, GraphPointsCostOnlyTheirQuantitysPowers) {
    struct Case {
        int kind, selection;
        long perPoint;
    } cases[] = {
        {APROX_SELLMEIER3, CD_GRAPH_DELAY, 2},     {APROX_SELLMEIER3, CD_GRAPH_DISPERSION, 0},
        {APROX_SELLMEIER3, CD_GRAPH_SLOPE, 0},     {APROX_QUADRATIC, CD_GRAPH_DELAY, 0},
        {APROX_QUADRATIC, CD_GRAPH_DISPERSION, 0}, {APROX_QUADRATIC, CD_GRAPH_SLOPE, 0},
        {APROX_SELLMEIER5, CD_GRAPH_DELAY, 4},     {APROX_SELLMEIER5, CD_GRAPH_DISPERSION, 3},
        {APROX_SELLMEIER5, CD_GRAPH_SLOPE, 3}};
    std::vector<double> graph(2251);
    CdGraphPos pos = {};
    pos.axisKind = AXIS_WAVELENGTH;
    pos.scale = 10.0;
    a_SetCdGraphDataPos(graph.data(), &pos);
    for (const Case &c : cases) {
        fit(c.kind);
        vsim_state()->graph = c.selection;
        powCalls = 0;
        ASSERT_EQ(0, a_CDMakeGraph());
        EXPECT_EQ(c.perPoint * 2251, powCalls) << c.kind << "/" << c.selection;
    }
}

// The graph's powers point by point in the order of their terms (on a frequency axis the
// unit 10^0 of the point's wavelength first), whatever vector path fills the graph.
TEST(PowCountTest, GraphPowersComeInTheOrderOfTheTerms) {
    struct Case {
        int kind, selection;
        std::vector<double> exponents;
    } cases[] = {
        {APROX_SELLMEIER3, CD_GRAPH_DELAY, {-2, 2}},
        {APROX_SELLMEIER3, CD_GRAPH_DISPERSION, {}},
        {APROX_SELLMEIER3, CD_GRAPH_SLOPE, {}},
        {APROX_QUADRATIC, CD_GRAPH_DELAY, {}},
        {APROX_QUADRATIC, CD_GRAPH_DISPERSION, {}},
        {APROX_QUADRATIC, CD_GRAPH_SLOPE, {}},
        {APROX_SELLMEIER5, CD_GRAPH_DELAY, {-4, -2, 2, 4}},
        {APROX_SELLMEIER5, CD_GRAPH_DISPERSION, {3, -3, -5}},
        {APROX_SELLMEIER5, CD_GRAPH_SLOPE, {-6, -4, 2}},
    };
    // Each axis with its point count: whole runs, a partial vector at the end, and graphs
    // shorter than the vector fills' steps.
    const struct {
        int16_t kind;
        double scale;
        int points;
    } axes[] = {{AXIS_WAVELENGTH, 10.0, 2251}, {AXIS_FREQUENCY, 5.0, 601},
                {AXIS_FREQUENCY, 7.0, 429},    {AXIS_FREQUENCY, 375.0, 9},
                {AXIS_FREQUENCY, 1000.0, 4},   {AXIS_FREQUENCY, 6000.0, 1}};
    std::vector<double> graph(2251);
    for (const auto &a : axes) {
        const int16_t axis = a.kind;
        CdGraphPos pos = {};
        pos.axisKind = axis;
        pos.scale = a.scale;
        const int points = a.points;
        a_SetCdGraphDataPos(graph.data(), &pos);
        std::vector<double> wavelength(points); // as the export gives it, unrecorded
        for (int p = 0; p < points; ++p)
            wavelength[p] = a_PositionToWlen(static_cast<int16_t>(p));
        for (const Case &c : cases) {
            fit(c.kind);
            vsim_state()->graph = c.selection;
            std::vector<std::pair<double, double>> expected;
            for (int p = 0; p < points; ++p) {
                if (axis != AXIS_WAVELENGTH) expected.emplace_back(10.0, 0.0);
                for (double e : c.exponents)
                    expected.emplace_back(wavelength[p], e);
            }
            powArguments.clear();
            recording = true;
            ASSERT_EQ(0, a_CDMakeGraph());
            recording = false;
            ASSERT_EQ(expected.size(), powArguments.size()) << c.kind << "/" << c.selection;
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(0, std::memcmp(&expected[i], &powArguments[i], sizeof expected[i]))
                    << c.kind << "/" << c.selection << " call " << i << ": pow("
                    << powArguments[i].first << ", " << powArguments[i].second << ")";
            }
        }
    }
}

TEST(PowCountTest, DerivedResults) {
    fit(APROX_SELLMEIER3);
    double value, other;
    EXPECT_EQ(1, callsDuring([] {
                  double w;
                  a_CDGetZeroDispWavelen(&w);
              }));
    fit(APROX_SELLMEIER5);
    // Eight powers per evaluation of the search.
    const long search = callsDuring([] {
        double w;
        a_CDGetZeroDispWavelen(&w);
    });
    EXPECT_EQ(0, search % 8);
    EXPECT_LE(search, 421 * 8);
    vsim_state()->cdMax = 12;
    vsim_state()->cdMin = 0;
    powCalls = 0;
    a_CDGetVertScale(&value, &other);
    EXPECT_EQ(1, powCalls); // the unit 10^e
    powCalls = 0;
    a_WlenToFreq(1550.0, 3);
    a_FreqToWlen(193.1, 2);
    EXPECT_EQ(2, powCalls); // 10^digits
}

} // namespace
