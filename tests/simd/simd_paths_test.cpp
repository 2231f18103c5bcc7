// Every vector path against the scalar one, bit for bit: each graph of every kind,
// selection and axis, under realistic and hostile coefficients, attenuation graphs of
// hostile values and segment layouts, and the extremes scan
// over a table of hostile series (NaN, infinities, signed zeros, equal extremes at either
// end). Run on each path the processor has.
#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "dispersion/scan_max_min.h"
#include "sim_fixture.h"
#include "simd/simd_path.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using dar::CdCoefficients;
using dar::SimdPath;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGuard = -12345.678;
constexpr size_t kCapacity = 3300;

// The vector paths this processor runs; the scalar path is the reference.
std::vector<SimdPath> vectorPaths() {
    std::vector<SimdPath> paths;
    for (int p = dar::kSimdSse2; p <= dar::widestSimdPath(); ++p)
        paths.push_back(static_cast<SimdPath>(p));
    return paths;
}

const char *name(SimdPath path) {
    return path == dar::kSimdAvx2 ? "avx2" : path == dar::kSimdSse2 ? "sse2" : "scalar";
}

class SimdPathsTest : public SimTest {
  protected:
    void TearDown() override { dar::setSimdPath(dar::widestSimdPath()); }
};

TEST(SimdPathChoiceTest, TheVariableNarrowsThePathAndNeverWidensIt) {
    struct Case {
        const char *value;
        SimdPath widest, chosen;
    } cases[] = {
        {nullptr, dar::kSimdAvx2, dar::kSimdAvx2},
        {"", dar::kSimdSse2, dar::kSimdSse2},
        {"avx2", dar::kSimdAvx2, dar::kSimdAvx2},
        {"sse2", dar::kSimdAvx2, dar::kSimdSse2},
        {"scalar", dar::kSimdAvx2, dar::kSimdScalar},
        {"avx2", dar::kSimdSse2, dar::kSimdSse2}, // wider than the machine: its widest
        {"sse2", dar::kSimdScalar, dar::kSimdScalar},
        {"AVX2", dar::kSimdAvx2, dar::kSimdScalar}, // unknown: the narrowest
        {"avx512", dar::kSimdAvx2, dar::kSimdScalar},
        {"sse2 ", dar::kSimdAvx2, dar::kSimdScalar},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.chosen, dar::requestedSimdPath(c.value, c.widest))
            << (c.value ? c.value : "(unset)") << " on " << name(c.widest);
    // x86-64 and the DLL's processors all have SSE2.
    EXPECT_GE(dar::widestSimdPath(), dar::kSimdSse2);
}

// One graph as the library makes it: the whole buffer (guard beyond the points
// included), the result, what was published and the data-library calls.
struct Graph {
    std::vector<double> buffer;
    int32_t status;
    double maximum, minimum;
    int32_t published;
    std::vector<std::string> calls;
};

Graph makeGraph(SimdPath path, const CdGraphPos &axis, int16_t kind, int16_t selection,
                const CdCoefficients &k) {
    dar::setSimdPath(path);
    vsim_reset();
    vsim_state()->aprox = kind;
    vsim_state()->graph = selection;
    dar::cdCoef = k;
    Graph g;
    g.buffer.assign(kCapacity, kGuard);
    CdGraphPos pos = axis;
    a_SetCdGraphDataPos(g.buffer.data(), &pos);
    g.status = a_CDMakeGraph();
    g.maximum = vsim_state()->cdMax;
    g.minimum = vsim_state()->cdMin;
    g.published = vsim_state()->cdMaxMinStored;
    for (int32_t i = 0; i < vsim_log_count(); ++i)
        g.calls.emplace_back(vsim_log_entry(i));
    return g;
}

TEST_F(SimdPathsTest, GraphsAreTheScalarGraphsBitForBit) {
    // Which paths this run compares (the Windows build's run under wine included).
    std::string tested;
    for (SimdPath path : vectorPaths())
        tested += std::string(" ") + name(path);
    std::printf("vector paths compared with the scalar path:%s\n", tested.c_str());
    const CdGraphPos axes[] = {
        {AXIS_WAVELENGTH, {}, 50.0},    // 451 points
        {AXIS_WAVELENGTH, {}, 40.0},    // 563
        {AXIS_WAVELENGTH, {}, 10.0},    // 2251
        {AXIS_WAVELENGTH, {}, 7.0},     // 3215: many runs, a partial vector at the end
        {AXIS_WAVELENGTH, {}, 1000.0},  // 23
        {AXIS_WAVELENGTH, {}, 22500.0}, // 2
        {AXIS_WAVELENGTH, {}, 45000.0}, // 1
        // 3 to 13 points: every split of a short graph into a first vector, pairs of
        // vectors, one more vector and a partial one, at either width
        {AXIS_WAVELENGTH, {}, 11250.0},
        {AXIS_WAVELENGTH, {}, 7500.0},
        {AXIS_WAVELENGTH, {}, 5625.0},
        {AXIS_WAVELENGTH, {}, 4500.0},
        {AXIS_WAVELENGTH, {}, 3750.0},
        {AXIS_WAVELENGTH, {}, 2812.5},
        {AXIS_WAVELENGTH, {}, 2500.0},
        {AXIS_WAVELENGTH, {}, 2250.0},
        {AXIS_WAVELENGTH, {}, 1875.0},
        {AXIS_FREQUENCY, {}, 10.0},   // 301, whole nanometres
        {AXIS_FREQUENCY, {}, 5.0},    // 601
        {AXIS_FREQUENCY, {}, 3.0},    // 1001
        {AXIS_FREQUENCY, {}, 7.0},    // 429: a partial vector at the end
        {AXIS_FREQUENCY, {}, 6000.0}, // 1
        // 2 to 13 points, as on the wavelength axis
        {AXIS_FREQUENCY, {}, 3000.0},
        {AXIS_FREQUENCY, {}, 1500.0},
        {AXIS_FREQUENCY, {}, 1000.0},
        {AXIS_FREQUENCY, {}, 750.0},
        {AXIS_FREQUENCY, {}, 600.0},
        {AXIS_FREQUENCY, {}, 500.0},
        {AXIS_FREQUENCY, {}, 375.0},
        {AXIS_FREQUENCY, {}, 300.0},
        {AXIS_FREQUENCY, {}, 250.0},
    };
    const double big = DBL_MAX / 1500.0; // K0 * l overflows past 1500 nm only
    const CdCoefficients coefficients[] = {
        {1.1016759454e-02, -3.7941742766e+04, 3.2667457396e+10, 0, 0, 0, 0}, // fitted fibre
        {-1.2e-9, 3.1e-3, -2.5e3, 7.7e9, -1.9e16, 0, 0},                     // five terms
        {0, 0, 0, 0, 0, 0, 0}, // zeros: extremes of either sign
        {-0.0, -0.0, -0.0, -0.0, -0.0, 0, 0},
        {1.0, -1500.0, 0.0, 0.0, 0.0, 0, 0}, // an exact zero inside the graph
        {kNaN, 1.0, 2.0, 3.0, 4.0, 0, 0},
        {1.0, kNaN, 2.0, kNaN, 4.0, 0, 0},
        {kInf, -kInf, 1.0, kInf, 0.0, 0, 0},
        {big, -big, big, -big, big, 0, 0}, // infinities at one end, finite at the other
        {-big, 1.0, -DBL_MAX, DBL_MAX, -DBL_MAX, 0, 0},
        // an infinite run, then NaN where K0 * l overflows: NaN never an extreme
        {big, -kInf, 1.0, 0.0, 0.0, 0, 0},
        {-big, kInf, 1.0, 0.0, 0.0, 0, 0},
        {5e-324, -5e-324, 5e-324, -5e-324, 5e-324, 0, 0}, // subnormals, underflow to zero
    };
    for (SimdPath path : vectorPaths()) {
        for (const CdGraphPos &axis : axes) {
            for (int16_t kind = 0; kind < 3; ++kind) {
                for (int16_t selection = 1; selection <= 3; ++selection) {
                    for (const CdCoefficients &k : coefficients) {
                        const Graph want = makeGraph(dar::kSimdScalar, axis, kind, selection, k);
                        const Graph got = makeGraph(path, axis, kind, selection, k);
                        const std::string where =
                            std::string(name(path)) + " axis " + std::to_string(axis.axisKind) +
                            " scale " + std::to_string(axis.scale) + " kind " +
                            std::to_string(kind) + " graph " + std::to_string(selection) + " K0 " +
                            std::to_string(k.K0);
                        ASSERT_EQ(DAR_OK, want.status) << where;
                        ASSERT_EQ(want.status, got.status) << where;
                        for (size_t i = 0; i < kCapacity; ++i)
                            ASSERT_BITS(want.buffer[i], got.buffer[i]) << where << " element " << i;
                        ASSERT_EQ(1, got.published) << where;
                        ASSERT_BITS(want.maximum, got.maximum) << where;
                        ASSERT_BITS(want.minimum, got.minimum) << where;
                        ASSERT_EQ(want.calls, got.calls) << where;
                    }
                }
            }
        }
    }
}

// One attenuation graph: output wavelength i at position positions[i] (the stand-in's
// default axis, 1200 nm at position 0, 1 nm per position) with attenuation values[i].
struct SaGraph {
    std::vector<double> graph;
    int32_t status;
    double maximum, minimum;
    int32_t published;
    std::vector<std::string> calls;
};

SaGraph makeSaGraph(SimdPath path, const std::vector<int> &positions,
                    const std::vector<double> &values) {
    dar::setSimdPath(path);
    vsim_reset();
    VsimState &sim = *vsim_state();
    for (int p = 0; p < VSIM_SA_POSITIONS; ++p)
        sim.saGraph[p] = kGuard + p;
    sim.attenuation[0] = 1.0; // v[i] = 0.0 + values[i] * 1.0
    vsim_sa_set_count(static_cast<int16_t>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        vsim_sa_set_wavelength(static_cast<int32_t>(i), 1200 + positions[i]);
        vsim_sa_set_weight(0, static_cast<int32_t>(i), values[i]);
    }
    SaGraph g;
    g.status = a_SAMakeGraph();
    g.graph.assign(sim.saGraph, sim.saGraph + VSIM_SA_POSITIONS);
    g.maximum = sim.saMax;
    g.minimum = sim.saMin;
    g.published = sim.saMaxMinStored;
    for (int32_t i = 0; i < vsim_log_count(); ++i)
        g.calls.emplace_back(vsim_log_entry(i));
    return g;
}

TEST_F(SimdPathsTest, AttenuationGraphsAreTheScalarGraphsBitForBit) {
    struct Case {
        std::vector<int> positions;
        std::vector<double> values;
    } cases[] = {
        {{100, 300}, {4, 2}},
        {{0, 450}, {1.5, -2.5}}, // no flat runs
        {{450}, {3}},            // one flat run over everything
        {{0}, {3}},
        {{300, 100}, {1, 2}},                       // falling: the later overwrites
        {{200, 200, 201, 3, 449}, {1, 2, 3, 4, 5}}, // equal positions, short spans
        {{10, 20, 30, 40}, {kNaN, 1, kInf, -kInf}},
        {{5, 250, 251}, {DBL_MAX, -DBL_MAX, 5e-324}}, // the rise overflows
        {{7, 9, 13, 444}, {0.0, -0.0, 0.0, 0.0}},     // zero extremes
        {{100, 451}, {1, 2}},                         // outside the graph: fails
    };
    std::mt19937 random(4410);
    std::uniform_int_distribution<int> position(0, 450);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int c = 0; c < 20; ++c) {
        Case many;
        for (int i = 0; i < 100; ++i) {
            many.positions.push_back(position(random));
            many.values.push_back(i % 17 == 3 ? kNaN : value(random));
        }
        all.push_back(many);
    }
    for (SimdPath path : vectorPaths()) {
        for (size_t c = 0; c < all.size(); ++c) {
            const SaGraph want = makeSaGraph(dar::kSimdScalar, all[c].positions, all[c].values);
            const SaGraph got = makeSaGraph(path, all[c].positions, all[c].values);
            const std::string where = std::string(name(path)) + " case " + std::to_string(c);
            ASSERT_EQ(want.status, got.status) << where;
            for (int p = 0; p < VSIM_SA_POSITIONS; ++p)
                ASSERT_BITS(want.graph[p], got.graph[p]) << where << " position " << p;
            ASSERT_EQ(want.published, got.published) << where;
            ASSERT_BITS(want.maximum, got.maximum) << where;
            ASSERT_BITS(want.minimum, got.minimum) << where;
            ASSERT_EQ(want.calls, got.calls) << where;
        }
    }
}

void expectScanAsScalar(const std::vector<double> &values, const std::string &where) {
    for (size_t count = 1; count <= values.size(); ++count) {
        const auto n = static_cast<int16_t>(count);
        double wantMax = 1, wantMin = 1;
        dar::setSimdPath(dar::kSimdScalar);
        dar::scanMaxMin(values.data(), &wantMax, &wantMin, n);
        for (SimdPath path : vectorPaths()) {
            double max = 2, min = 2;
            dar::setSimdPath(path);
            dar::scanMaxMin(values.data(), &max, &min, n);
            ASSERT_BITS(wantMax, max) << name(path) << " " << where << " count " << count;
            ASSERT_BITS(wantMin, min) << name(path) << " " << where << " count " << count;
        }
    }
}

TEST_F(SimdPathsTest, ScanSettlesOrderDependentCasesAsTheSequentialScan) {
    const double nNaN = -kNaN;
    const std::vector<std::vector<double>> table = {
        {kNaN, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1},               // a NaN start stays both extremes
        {nNaN, -kInf, kInf, 0, -0.0, 1, 2, 3, 4},            // with its sign and payload
        {1, kNaN, 2, 3, kNaN, -4, 5, kNaN, 0.5, 7, kNaN, 8}, // NaN elements replace nothing
        {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0},
        {-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0},
        {-1, -2, -3, -4, -5, -6, -7, -0.0, 0.0, -0.0, -8}, // the first zero is the maximum
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 0.0, -0.0, 0.0},       // the first zero is the minimum
        {1, 2, 3, 4, 5, 6, 7, 8, 9, -0.0, 0.0, -0.0},
        {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5, 9},     // equal maxima at both ends
        {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5, 0.5}, // equal minima at both ends
        {kInf, -kInf, kInf, 1, 2, 3, -kInf, 4, 5, kInf, -kInf},
        {-kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf, -kInf},
        {DBL_MAX, -DBL_MAX, 5e-324, -5e-324, DBL_MIN, -DBL_MIN, 1, 2, 3, 4},
        {3, 1, 3, 0.5},
        {2, 5},
    };
    for (size_t t = 0; t < table.size(); ++t)
        expectScanAsScalar(table[t], "table row " + std::to_string(t));

    // Random series drawn from the same hostile values, every length up to 40.
    const double pool[] = {kNaN, nNaN, kInf, -kInf, 0.0, -0.0, 1.0, -1.0, 2.0, 5e-324, DBL_MAX};
    std::mt19937 random(4410);
    std::uniform_int_distribution<int> pick(0, sizeof pool / sizeof pool[0] - 1);
    for (int series = 0; series < 3000; ++series) {
        std::vector<double> values(1 + series % 40);
        for (double &v : values)
            v = pool[pick(random)];
        expectScanAsScalar(values, "random series " + std::to_string(series));
    }
}

} // namespace
