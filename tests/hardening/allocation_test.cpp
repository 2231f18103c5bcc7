// Heap use of every export, observed through the process-wide heap probe: no export
// allocates, except a_SAMakeGraph, which takes exactly one block of n doubles (n the
// record's wavelengthCount) and releases that same block before it returns.
#include "counting_allocator.h"
#include "dar4410.h"
#include "sim_fixture.h"
#include "standard_fibre.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace {

using heapprobe::Op;

// A plain single-mode fibre measurement at 1310, 1490, 1550 and 1625 nm.
void setMeasurement(VsimState &s) {
    setStandardFibre(s);
    s.graph = CD_GRAPH_DISPERSION;
    s.attenuation[0] = 0.35;
    s.attenuation[1] = 0.25;
    s.attenuation[2] = 0.2;
    s.attenuation[3] = 0.22;
}

// n output wavelengths from 1250 nm in steps of 4 nm (positions 50, 54, ... on the
// stand-in's default attenuation axis), each weighting the four attenuations.
void setSaRecord(int16_t n) {
    // The count is passed on unclamped, so the record can claim more wavelengths than the table
    // holds; only the loop below is limited to the table.
    vsim_sa_set_count(n);
    for (int i = 0; i < n && i < VSIM_SA_MAX_WAVELENGTHS; ++i) {
        // With n = 100 the last wavelength is 1250 + 4 * 99 = 1646 nm, position 446, still inside
        // the graph. The weights stay between 0.19 and 0.31.
        vsim_sa_set_wavelength(i, 1250 + 4 * i);
        for (int k = 0; k < 4; ++k)
            vsim_sa_set_weight(k, i, 0.25 + 0.01 * (i % 7) - 0.02 * k);
    }
}

// The buffer and both axes have static storage because they are bound in one call and used by
// later ones, so they stay valid whatever the library keeps of them.
double graphBuffer[2251];
CdGraphPos wavelengthAxis = {AXIS_WAVELENGTH, {}, 10.0};
CdGraphPos frequencyAxis = {AXIS_FREQUENCY, {}, 5.0};

std::string describe(const heapprobe::Event &e) {
    // Indexed by the numeric value of Op, so the names must follow the order of its enumerators,
    // and a new enumerator needs an entry here.
    static const char *const names[] = {"malloc", "calloc", "realloc", "aligned",
                                        "free",   "new",    "delete"};
    return std::string(names[static_cast<int>(e.op)]) + "(" + std::to_string(e.size) + ")";
}

// Building this string can itself allocate, so it may be called only while the probe is disarmed.
std::string recorded() {
    std::string out;
    for (int i = 0; i < heapprobe::eventCount(); ++i)
        out += describe(heapprobe::event(i)) + " ";
    return out;
}

// Runs `call` with the probe armed and returns its status.
template <typename F> int32_t probed(F &&call) {
    // Only the call stands between arm and disarm, since an assertion or a message there could add
    // heap events of its own. The events remain readable after disarm, and arming again starts a
    // new count, on which the tests that probe in a loop depend.
    heapprobe::arm();
    const int32_t status = call();
    heapprobe::disarm();
    return status;
}

// ---- Exports that allocate nothing, under every kind ---------------------------------

struct ExportCall {
    const char *name;
    // A plain function pointer, to which a lambda without captures converts with no heap use; a
    // std::function might allocate and blur the measurement.
    int32_t (*call)();
};

// Each entry does its own binding or count change inside the lambda, so those calls are probed
// too. The returned status is ignored by the test: a call that fails must be as free of
// allocations as one that succeeds.
const ExportCall kNoAllocation[] = {
    {"a_CDCalcCoef", [] { return a_CDCalcCoef(); }},
    {"a_CDCalcLevel",
     [] {
         double d, s, t;
         // The second call is refused under the three-term kind, so one probed run covers a
         // success and a failure.
         return a_CDCalcLevel(1550.0, &d, &s, &t) + a_CDCalcLevel(0.0, &d, &s, &t);
     }},
    {"a_CDMakeGraph/wavelength",
     [] {
         a_SetCdGraphDataPos(graphBuffer, &wavelengthAxis);
         return a_CDMakeGraph();
     }},
    {"a_CDMakeGraph/frequency",
     [] {
         a_SetCdGraphDataPos(graphBuffer, &frequencyAxis);
         return a_CDMakeGraph();
     }},
    {"a_CDMakeGraph/unbound",
     [] {
         a_SetCdGraphDataPos(nullptr, nullptr);
         return a_CDMakeGraph();
     }},
    {"a_CDGetCoef",
     [] {
         double coef[5];
         return a_CDGetCoef(coef);
     }},
    {"a_CDGetZeroDispWavelen",
     [] {
         double wavelength;
         return a_CDGetZeroDispWavelen(&wavelength);
     }},
    {"a_CDGetTotalDispersion",
     [] {
         double total;
         return a_CDGetTotalDispersion(1550.0, &total);
     }},
    {"a_CDGetVertScale",
     [] {
         double division, offset;
         return a_CDGetVertScale(&division, &offset);
     }},
    {"a_SACalcLevel",
     [] {
         double level;
         return a_SACalcLevel(1550.0, &level) + a_SACalcLevel(1700.0, &level);
     }},
    {"conversions",
     [] {
         a_SetCdGraphDataPos(graphBuffer, &frequencyAxis);
         // Adding up all six results and testing the sum keeps each conversion in use.
         const double sum = a_WlenToPosition(1550.0) + a_FreqToPosition(193.4) +
                            a_PositionToWlen(300) + a_PositionToFreq(300) +
                            a_WlenToFreq(1550.0, 3) + a_FreqToWlen(193.1, -20);
         return std::isnan(sum) ? -1 : 0;
     }},
    {"a_SAMakeGraph/count0",
     [] {
         // This count and the two below, -5 and 101, lie just or well outside the range 1 to 100
         // for which a block is taken, so they must return before allocating.
         vsim_sa_set_count(0);
         return a_SAMakeGraph();
     }},
    {"a_SAMakeGraph/countNegative",
     [] {
         vsim_sa_set_count(-5);
         return a_SAMakeGraph();
     }},
    {"a_SAMakeGraph/count101",
     [] {
         vsim_sa_set_count(101);
         return a_SAMakeGraph();
     }},
};

void PrintTo(const ExportCall &c, std::ostream *os) {
    *os << c.name;
}

class NoAllocationTest : public SimTest, public ::testing::WithParamInterface<ExportCall> {};

TEST_P(NoAllocationTest, UnderEveryKind) {
    setMeasurement(sim());
    setSaRecord(100);
    for (int32_t kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5, 3, -1}) {
        SCOPED_TRACE(kind);
        // The kind is set before the fit because the library reads it at the call. Under 3 and -1
        // there is no curve, and the results of these preparing calls are deliberately not
        // checked.
        sim().aprox = kind;
        // A fit and a graph under this kind first, so that later calls see real data.
        a_CDCalcCoef();
        // Bound anew for each kind, because the probed entry may have left the frequency axis or
        // no buffer at all behind.
        a_SetCdGraphDataPos(graphBuffer, &wavelengthAxis);
        a_CDMakeGraph();
        for (int32_t graph : {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE, 0}) {
            sim().graph = graph;
            probed(GetParam().call);
            EXPECT_EQ(0, heapprobe::eventCount()) << "graph " << graph << ": " << recorded();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, NoAllocationTest, ::testing::ValuesIn(kNoAllocation),
                         [](const ::testing::TestParamInfo<ExportCall> &info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so a_CDMakeGraph/wavelength becomes
                             // a_CDMakeGraph_wavelength. Names must still differ after the
                             // replacement.
                             for (char &c : name)
                                 if (c == '/') c = '_';
                             return name;
                         });

// ---- a_SAMakeGraph: one block of n doubles, released before return ---------------------

using SaAllocationTest = SimTest;

// The two events an attenuation graph may cause: the block of n doubles, then its release.
void expectOneBlockReleased(int n) {
    // Checked first, because a full event list would make the count and the entries below
    // meaningless.
    ASSERT_FALSE(heapprobe::overflowed());
    ASSERT_EQ(2, heapprobe::eventCount()) << recorded();
    const heapprobe::Event &block = heapprobe::event(0);
    const heapprobe::Event &release = heapprobe::event(1);
    EXPECT_TRUE(block.op == Op::Malloc || block.op == Op::Calloc || block.op == Op::New)
        << describe(block);
    // For n = 37 and doubles of 8 bytes this is 296 bytes exactly; a block rounded up or with
    // spare room fails.
    EXPECT_EQ(static_cast<std::size_t>(n) * sizeof(double), block.size);
    EXPECT_NE(nullptr, block.ptr);
    EXPECT_TRUE(release.op == Op::Free || release.op == Op::Delete) << describe(release);
    EXPECT_EQ(block.ptr, release.ptr);
}

TEST_F(SaAllocationTest, OneBlockOfExactlyNDoublesReleasedBeforeReturn) {
    setMeasurement(sim());
    // Both ends of the accepted range, 1 and 100, with two counts between them.
    for (int16_t n : {1, 2, 37, 100}) {
        SCOPED_TRACE(n);
        setSaRecord(n);
        EXPECT_EQ(DAR_OK, probed([] { return a_SAMakeGraph(); }));
        expectOneBlockReleased(n);
    }
}

TEST_F(SaAllocationTest, WavelengthOutsideTheGraphStillReleasesTheBlock) {
    setMeasurement(sim());
    setSaRecord(5);
    // This must follow setSaRecord, which would put 1258 nm back at index 2. The graph's last
    // position is 450, so 1651 nm is the first whole wavelength beyond it, and the block has to be
    // released on the failing path as well.
    vsim_sa_set_wavelength(2, 1651); // position 451
    EXPECT_EQ(DAR_FAIL, probed([] { return a_SAMakeGraph(); }));
    expectOneBlockReleased(5);
}

TEST_F(SaAllocationTest, RefusedAllocationFailsAndLeavesTheGraph) {
    setMeasurement(sim());
    setSaRecord(10);
    for (int p = 0; p < VSIM_SA_POSITIONS; ++p)
        sim().saGraph[p] = -7.5;
    // Refusal is lifted before the first assertion, since the test framework may need the heap
    // itself.
    heapprobe::refuseAllocations(true);
    const int32_t status = probed([] { return a_SAMakeGraph(); });
    heapprobe::refuseAllocations(false);
    EXPECT_EQ(DAR_FAIL, status);
    // The one attempt; releasing the null pointer, if the library does, is harmless.
    int attempts = 0;
    for (int i = 0; i < heapprobe::eventCount(); ++i) {
        const heapprobe::Event &e = heapprobe::event(i);
        if (heapprobe::isAllocation(e.op)) {
            ++attempts;
            EXPECT_EQ(10 * sizeof(double), e.size);
        } else {
            EXPECT_EQ(nullptr, e.ptr) << describe(e);
        }
    }
    // Exactly one attempt of 80 bytes: the export must neither retry nor fall back to a smaller
    // block.
    EXPECT_EQ(1, attempts) << recorded();
    // The -7.5 filled in beforehand must survive at each position, so the allocation has to
    // succeed before the graph is touched.
    for (int p = 0; p < VSIM_SA_POSITIONS; ++p)
        ASSERT_EQ(-7.5, sim().saGraph[p]) << p;
    EXPECT_EQ(0, sim().saMaxMinStored);
}

} // namespace
