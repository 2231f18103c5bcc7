// Counts the library's calls of the run-time's pow by defining pow in this program, which
// the loader binds ahead of libm's: each power that the library forms with pow is one
// real call (none folded into multiplications), and each graph point costs only the
// powers of its quantity.
#include "dar4410.h"
#include "standard_fibre.h"
#include "vudu4410_sim.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

namespace {
long powCalls = 0;
}

extern "C" double pow(double base, double exponent) {
    using PowFn = double (*)(double, double);
    static PowFn next = reinterpret_cast<PowFn>(dlsym(RTLD_NEXT, "pow"));
    ++powCalls;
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
