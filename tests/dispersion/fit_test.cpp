// Group-delay fit: delay values, relative delays, the delay range, the call sequence and
// state left by every failure, and the three solutions.
#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "sim_fixture.h"

#include <cfenv>
#include <cmath>
#if defined(_WIN32)
#include <float.h>
#endif

using dar::cdCoef;

namespace {

// L * 0.00002 is exactly 1.0 for this length factor, so a relative delay equals the
// difference of delay values.
constexpr double kUnitDivisorL = 50000.0;

// All seven values differ and none is zero, so a field that was cleared, swapped or overwritten
// shows up. Indices 0 to 4 stand for K0 to K4, 5 for delayMin and 6 for delayMax.
const double kSentinel[7] = {11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0};

void setSentinelCoefficients() {
    cdCoef = {kSentinel[0], kSentinel[1], kSentinel[2], kSentinel[3],
              kSentinel[4], kSentinel[5], kSentinel[6]};
}

// Leaves out delayMin and delayMax, because a fit can fail after moving the range while the
// coefficients keep their old values; tests check the range separately.
void expectCoefficients(const double expected[5]) {
    EXPECT_BITS(expected[0], cdCoef.K0);
    EXPECT_BITS(expected[1], cdCoef.K1);
    EXPECT_BITS(expected[2], cdCoef.K2);
    EXPECT_BITS(expected[3], cdCoef.K3);
    EXPECT_BITS(expected[4], cdCoef.K4);
}

class FitTest : public SimTest {
  protected:
    // Four wavelengths in nm, all taking part, reference 0.
    void measure(int kind, const int32_t wl[4], const int32_t markers[4]) {
        // Also sets every mark, the reference and the length factor, so a test that needs other
        // values must assign them after this call.
        sim().aprox = kind;
        for (int n = 0; n < 4; ++n) {
            sim().wavelength[n] = wl[n];
            sim().marker[n] = markers[n];
            sim().mark[n] = 1;
        }
        sim().wavelenNo = 0;
        sim().lengthFactor = kUnitDivisorL;
    }
    // Held in thousandths of a nanometre: 1310000 * 0.001 is 1310 nm.
    const int32_t kWl[4] = {1310000, 1490000, 1550000, 1625000};
    // One marker unit is worth 300 * 0.33356409519815206, about 100.07. Against reference 0 these
    // give relative delays of 0, 40, 170 and 390 units, or about 0, 4002.8, 17011.8 and 39027.
    const int32_t kMarkers[4] = {1000, 1040, 1170, 1390};
};

// Ten calls, made even when the kind or the reference is then refused. The first call that depends
// on the gathered values is therefore calls()[10].
const std::vector<std::string> kGatherCalls = {
    "dg_cdSelectAprox(0, 0)",     "d2_mcond_wavelen2(0, 0, 0)", "d2_mark_ast(0, 0, 0)",
    "d2_mcond_wavelen2(1, 0, 0)", "d2_mark_ast(1, 0, 0)",       "d2_mcond_wavelen2(2, 0, 0)",
    "d2_mark_ast(2, 0, 0)",       "d2_mcond_wavelen2(3, 0, 0)", "d2_mark_ast(3, 0, 0)",
    "dg_cdSelectWavelenNo(0, 0)"};

std::vector<std::string> gatherThen(std::vector<std::string> more) {
    std::vector<std::string> all = kGatherCalls;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

TEST_F(FitTest, DelayValueMultipliesBy300ThenByReciprocalOfC) {
    // (12345 * 300) * 0.33356409519815206, not 12345 * (300 * 0.33356409519815206).
    const int32_t markers[4] = {0, 12345, 0, 0};
    // The reference marker is 0 and the divisor is exactly 1.0, so delays[1] is the bare delay
    // value, with no further rounding from the subtraction or the division.
    measure(APROX_QUADRATIC, kWl, markers);
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());
    EXPECT_BITS(1235354.626566356, sim().delays[1]);
    // Shows that the two groupings really give different doubles; if they were equal, the check
    // above could not tell one order from the other.
    EXPECT_NE(1235354.6265663563, sim().delays[1]);
    EXPECT_BITS(0.0, sim().delays[0]);
}

TEST_F(FitTest, RelativeDelayDividesByLTimes2e5) {
    const int32_t markers[4] = {100, 12345, 0, 0};
    measure(APROX_QUADRATIC, kWl, markers);
    // 25000 * 0.00002 is 0.5, so the quotient is twice the difference: 12245 marker units, about
    // 1225347.7, become about 2450695.4. With the unit divisor a missing division would go
    // unnoticed.
    sim().lengthFactor = 25000.0;
    sim().wavelenNo = 0;
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());
    // The difference first, then the divisor 25000 * 0.00002, then the quotient.
    const double x1 = (12345.0 * 300.0) * 0.33356409519815206;
    const double x0 = (100.0 * 300.0) * 0.33356409519815206;
    EXPECT_BITS((x1 - x0) / (25000.0 * 0.00002), sim().delays[1]);
    EXPECT_BITS(0.0, sim().delays[0]);
}

TEST_F(FitTest, SuccessfulCallSequence) {
    measure(APROX_SELLMEIER3, kWl, kMarkers);
    sim().wavelenNo = 2;
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());
    // The reference is reported with its marker, kMarkers[2] = 1170, before the marks are handled,
    // and the delays are published once, after the last wavelength.
    EXPECT_EQ(gatherThen({"d_disior(2, 1170)", "dg_wdmMark(0, 0, 0)", "dg_wdmMark(1, 0, 0)",
                          "dg_wdmMark(2, 0, 0)", "dg_wdmMark(3, 0, 0)", "dg_cdGetDelay(ptr, 1)"}),
              calls());
    EXPECT_BITS(0.0, sim().delays[2]); // the reference's own relative delay
}

TEST_F(FitTest, ReferenceNumberIsReadFromLow16BitsAndPassedRaw) {
    measure(APROX_QUADRATIC, kWl, kMarkers);
    sim().wavelenNo = 0x10001; // low 16 bits: wavelength 1
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());
    // 65537 is 0x10001 unreduced, while 1040 is the marker of wavelength 1: the cut to 16 bits
    // applies to the lookup, not to the number passed on.
    EXPECT_EQ("d_disior(65537, 1040)", calls()[10]);
    EXPECT_BITS(0.0, sim().delays[1]);
}

TEST_F(FitTest, KindIsReadFromLow16Bits) {
    measure(0x10000 | APROX_QUADRATIC, kWl, kMarkers);
    EXPECT_EQ(DAR_OK, a_CDCalcCoef());
    measure(0x0000FFFF, kWl, kMarkers); // -1
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
}

// Failures that end the fit before any wavelength is worked on change nothing.
struct EarlyFailure {
    const char *name;
    int32_t kind;
    int32_t reference;
    double lengthFactor;
    std::vector<std::string> tail; // calls after the gathering
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of a
// dump of the struct's bytes.
void PrintTo(const EarlyFailure &c, std::ostream *os) {
    *os << c.name;
}

// FitTest already brings in the ::testing::Test base, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class FitEarlyFailureTest : public FitTest, public ::testing::WithParamInterface<EarlyFailure> {};

TEST_P(FitEarlyFailureTest, ChangesNothingAndPublishesNothing) {
    const EarlyFailure &c = GetParam();
    measure(c.kind, kWl, kMarkers);
    sim().wavelenNo = c.reference;
    sim().lengthFactor = c.lengthFactor;
    setSentinelCoefficients();
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
    EXPECT_EQ(gatherThen(c.tail), calls());
    EXPECT_EQ(0, sim().delaysStored);
    expectCoefficients(kSentinel);
    EXPECT_BITS(kSentinel[5], cdCoef.delayMin);
    EXPECT_BITS(kSentinel[6], cdCoef.delayMax);
}

// The tails show how far each fit gets: a bad kind or reference stops it straight after the
// gathering, while a zero or NaN length is refused after d_disior has been called.
INSTANTIATE_TEST_SUITE_P(
    Failures, FitEarlyFailureTest,
    ::testing::Values(
        EarlyFailure{"kind3", 3, 0, kUnitDivisorL, {}},
        EarlyFailure{"kindMinus1", -1, 0, kUnitDivisorL, {}},
        EarlyFailure{"lengthZero", APROX_SELLMEIER5, 0, 0.0, {"d_disior(0, 1000)"}},
        EarlyFailure{"lengthMinusZero", APROX_QUADRATIC, 1, -0.0, {"d_disior(1, 1040)"}},
        EarlyFailure{"lengthNaN", APROX_SELLMEIER3, 3, std::nan(""), {"d_disior(3, 1390)"}},
        EarlyFailure{"referenceAbove3", APROX_QUADRATIC, 4, kUnitDivisorL, {}},
        EarlyFailure{"referenceNegative", APROX_QUADRATIC, -1, kUnitDivisorL, {}},
        EarlyFailure{"kindBeforeReference", 7, 9, kUnitDivisorL, {}}),
    [](const ::testing::TestParamInfo<EarlyFailure> &info) { return info.param.name; });

TEST_F(FitTest, ZeroWavelengthTakingPartFailsAfterWideningTheRange) {
    // Wavelength 1 is 100 marker units below the reference, so its delay is about -10006.9. The
    // range already runs from there to 0.0 when the zero wavelength ends the fit, before
    // wavelengths 2 and 3 are reached and before anything is published.
    const int32_t wl[4] = {1310000, 0, 1550000, 1625000};
    const int32_t markers[4] = {1000, 900, 1170, 1390};
    measure(APROX_QUADRATIC, wl, markers);
    setSentinelCoefficients();
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
    EXPECT_EQ(gatherThen({"d_disior(0, 1000)", "dg_wdmMark(0, 0, 0)", "dg_wdmMark(1, 0, 0)"}),
              calls());
    EXPECT_EQ(0, sim().delaysStored);
    const double tau1 =
        ((900.0 * 300.0) * 0.33356409519815206) - ((1000.0 * 300.0) * 0.33356409519815206);
    EXPECT_BITS(tau1, cdCoef.delayMin);
    EXPECT_BITS(0.0, cdCoef.delayMax);
    EXPECT_BITS(kSentinel[0], cdCoef.K0);
}

TEST_F(FitTest, ZeroWavelengthNotTakingPartIsNeverTested) {
    const int32_t wl[4] = {1310000, 0, 1550000, 1625000};
    measure(APROX_QUADRATIC, wl, kMarkers);
    sim().mark[1] = 0;
    EXPECT_EQ(DAR_OK, a_CDCalcCoef());
    // Marker 1040 would give about 4002.8 if this wavelength took part; one that is left out is
    // published as 0.0. The remaining three still determine the three coefficients.
    EXPECT_BITS(0.0, sim().delays[1]);
}

TEST_F(FitTest, NoWavelengthTakingPartPublishesAndFailsLeavingEverything) {
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        measure(kind, kWl, kMarkers);
        for (int n = 0; n < 4; ++n)
            sim().mark[n] = 0;
        setSentinelCoefficients();
        // The loop runs within one test, so calls from the previous kind would otherwise be
        // counted below.
        vsim_log_clear();
        EXPECT_EQ(DAR_FAIL, a_CDCalcCoef()) << kind;
        // Ten gathering calls, one for the reference, four marks and one publication.
        EXPECT_EQ(16u, calls().size());
        EXPECT_EQ("dg_cdGetDelay(ptr, 1)", calls().back());
        expectCoefficients(kSentinel);
        EXPECT_BITS(kSentinel[5], cdCoef.delayMin);
        EXPECT_BITS(kSentinel[6], cdCoef.delayMax);
        for (int n = 0; n < 4; ++n)
            EXPECT_BITS(0.0, sim().delays[n]);
    }
}

TEST_F(FitTest, SingularThreeTermFitFailsAfterPublishing) {
    // Two wavelengths cannot determine three coefficients; with exactly representable
    // sums the determinant D is exactly zero.
    const int32_t wl[4] = {1000000, 2000000, 0, 0};
    const int32_t markers[4] = {0, 10, 0, 0};
    measure(APROX_QUADRATIC, wl, markers);
    sim().mark[2] = 0;
    sim().mark[3] = 0;
    setSentinelCoefficients();
    // With l = 1000 and 2000 the sums are G11 = 2, G12 = 3000, G13 = 5e6, G23 = 9e9 and G33 =
    // 1.7e13. In the terms of solveSpelledOut, B * P = (-2e12) * (-3e9) and A * C = (-1e6) *
    // (-6e15) are both 6e21, so D is 0.
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
    EXPECT_EQ(1, sim().delaysStored);
    EXPECT_BITS(0.0, cdCoef.delayMin);
    EXPECT_BITS(sim().delays[1], cdCoef.delayMax);
    EXPECT_BITS(kSentinel[0], cdCoef.K0);
    EXPECT_BITS(kSentinel[3], cdCoef.K3);
}

TEST_F(FitTest, DelayRangeFollowsTheWavelengthsThatTakePart) {
    // Delays in the order 5, 3, 7 (times the delay unit): minimum the second, maximum the
    // third; the reference (wavelength 0) takes no part.
    const int32_t markers[4] = {0, 500, 300, 700};
    measure(APROX_QUADRATIC, kWl, markers);
    // If the reference took part, its own delay of 0.0 would be the minimum instead of the 300
    // units of wavelength 2.
    sim().mark[0] = 0;
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());
    EXPECT_BITS(sim().delays[2], cdCoef.delayMin);
    EXPECT_BITS(sim().delays[3], cdCoef.delayMax);
    EXPECT_GT(sim().delays[1], 0.0); // the reference's marker still sets the zero
}

TEST_F(FitTest, SingleWavelengthSetsBothEndsOfTheRange) {
    const int32_t markers[4] = {0, 0, 300, 0};
    measure(APROX_QUADRATIC, kWl, markers);
    sim().mark[0] = sim().mark[1] = sim().mark[3] = 0;
    // A stale range that the fit must replace, not widen: the one delay is about 30020.8, so
    // widening would leave delayMin at -100.
    cdCoef.delayMin = -100.0;
    cdCoef.delayMax = 100.0;
    // One wavelength cannot determine three coefficients, so the solution fails, but the range has
    // been set by then.
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
    EXPECT_BITS(sim().delays[2], cdCoef.delayMin);
    EXPECT_BITS(sim().delays[2], cdCoef.delayMax);
}

// Traps of the calling thread: unmasking division by zero and invalid operations, and
// the set unmasked now (0: every exception masked). The C library has no call for
// them; glibc and the Windows run-time each have their own.
void unmaskDivisionAndInvalidTraps() {
#if defined(_WIN32)
    // The inner call has a zero mask, so it reads the control word without changing it. A set bit
    // masks an exception here, so clearing the two bits enables the traps.
    _controlfp(_controlfp(0, 0) & ~(_EM_ZERODIVIDE | _EM_INVALID), _MCW_EM);
#else
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
#endif
}

unsigned unmaskedTraps() {
#if defined(_WIN32)
    // Inverted because set bits mean masked; the result then has the same sense as fegetexcept,
    // where set bits mean enabled.
    return ~_controlfp(0, 0) & _MCW_EM;
#else
    return static_cast<unsigned>(fegetexcept());
#endif
}

TEST_F(FitTest, ResetsFloatingPointStateToDefault) {
    measure(APROX_SELLMEIER5, kWl, kMarkers);
    std::fesetround(FE_UPWARD);
    unmaskDivisionAndInvalidTraps();
    // Proves that the traps were really enabled; without this the final check for 0 could pass
    // with nothing reset.
    ASSERT_NE(0u, unmaskedTraps());
    measure(7, kWl, kMarkers); // even a failing fit resets
    EXPECT_EQ(DAR_FAIL, a_CDCalcCoef());
    EXPECT_EQ(FE_TONEAREST, std::fegetround());
    EXPECT_EQ(0u, unmaskedTraps());
}

// Three-coefficient solution spelled out row by row, against the library's elimination.
struct Solution3 {
    double K0, K1, K2;
};

Solution3 solveSpelledOut(const double G11, const double G12, const double G13, const double G23,
                          const double G33, const double h1, const double h2, const double h3) {
    // The rows are (G11, G12, G13 | h1), (G12, G13, G23 | h2) and (G13, G23, G33 | h3) for the
    // unknowns K2, K1, K0; G13 also serves as the middle diagonal element. G12 * row 1 - G11 * row
    // 2 removes K2 and leaves A * K1 + P * K0 = U.
    const double A = G12 * G12 - G11 * G13;
    const double P = G12 * G13 - G11 * G23;
    const double U = G12 * h1 - G11 * h2;
    // G13 * row 2 - G12 * row 3 removes K2 again and leaves B * K1 + C * K0 = V.
    const double B = G13 * G13 - G12 * G23;
    const double C = G13 * G23 - G12 * G33;
    const double V = G13 * h2 - G12 * h3;
    // B times the first reduced row minus A times the second removes K1, leaving D * K0 = W.
    const double D = B * P - A * C;
    const double W = B * U - A * V;
    Solution3 s;
    s.K0 = W / D;
    // Back substitution, K1 first because K2 needs it. The grouping of the operations matters: the
    // results are compared bit for bit, and another order may round differently.
    s.K1 = (V - s.K0 * C) / B;
    s.K2 = ((h1 - s.K1 * G12) - s.K0 * G13) / G11;
    return s;
}

TEST_F(FitTest, ThreeTermSolutionsMatchTheSpelledOutEliminationBitForBit) {
    measure(APROX_QUADRATIC, kWl, kMarkers);
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC}) {
        sim().aprox = kind;
        ASSERT_EQ(DAR_OK, a_CDCalcCoef());
        double G11 = 0, G12 = 0, G13 = 0, G23 = 0, G33 = 0, h1 = 0, h2 = 0, h3 = 0;
        for (int n = 0; n < 4; ++n) {
            const double l = sim().wavelength[n] * 0.001;
            const double t = sim().delays[n];
            const double l2 = l * l, l3 = l2 * l, l4 = l3 * l;
            // The basis is l^-2, 1, l^2, so products of the first and third terms and of the
            // second with itself both sum to the count of wavelengths, G13.
            if (kind == APROX_SELLMEIER3) {
                G11 += 1.0 / l4, G12 += 1.0 / l2, G13 += 1.0, G23 += l2, G33 += l4;
                h1 += t / l2, h2 += t, h3 += l2 * t;
            } else {
                // The basis is 1, l, l^2; here G13 is the sum of l^2 in both places.
                G11 += 1.0, G12 += l, G13 += l2, G23 += l3, G33 += l4;
                h1 += t, h2 += t * l, h3 += l2 * t;
            }
        }
        const Solution3 s = solveSpelledOut(G11, G12, G13, G23, G33, h1, h2, h3);
        EXPECT_BITS(s.K0, cdCoef.K0) << kind;
        EXPECT_BITS(s.K1, cdCoef.K1) << kind;
        EXPECT_BITS(s.K2, cdCoef.K2) << kind;
        EXPECT_BITS(0.0, cdCoef.K3);
        EXPECT_BITS(0.0, cdCoef.K4);
    }
}

// Markers whose delay values lie on tau(l), rounded to whole markers.
void markersOnCurve(double (*tau)(double), const int32_t wl[4], int32_t markers[4]) {
    const double step = 300.0 * 0.33356409519815206;
    for (int n = 0; n < 4; ++n) {
        // The results must fit in int32_t: the largest delay of the curves below, about 1.69e11
        // for sellmeier3Curve at 1650 nm, gives about 1.69e9 markers, under the limit of about
        // 2.147e9.
        markers[n] = static_cast<int32_t>(std::lround(tau(wl[n] * 0.001) / step));
    }
}

double quadraticCurve(double l) {
    return 50.0 * l * l - 1.3e5 * l + 1e11;
}
double sellmeier3Curve(double l) {
    return 1e11 + 2e4 * l * l + 4e16 / (l * l);
}

TEST_F(FitTest, ThreeTermKindsRecoverACurveOfTheirOwnKind) {
    struct Case {
        int kind;
        double (*curve)(double);
        double K0, K1, K2;
    } cases[] = {{APROX_QUADRATIC, quadraticCurve, 50.0, -1.3e5, 1e11},
                 {APROX_SELLMEIER3, sellmeier3Curve, 2e4, 1e11, 4e16}};
    // Reference: wavelength 0 with marker 0, taking no part, so that the relative delays
    // of the other three are their delay values.
    const int32_t wl[4] = {1310000, 1260000, 1455000, 1650000};
    for (const Case &c : cases) {
        int32_t markers[4];
        markersOnCurve(c.curve, wl, markers);
        // Must follow markersOnCurve, which also fills element 0; that value would be subtracted
        // from the other three delays and shift the constant term.
        markers[0] = 0;
        measure(c.kind, wl, markers);
        sim().mark[0] = 0;
        ASSERT_EQ(DAR_OK, a_CDCalcCoef());
        // The normal equations over 1260..1650 nm lose about ten digits; marker rounding
        // is 1e-8 of the delays.
        EXPECT_NEAR(c.K0, cdCoef.K0, 1e-3 * std::fabs(c.K0)) << c.kind;
        EXPECT_NEAR(c.K1, cdCoef.K1, 1e-3 * std::fabs(c.K1)) << c.kind;
        EXPECT_NEAR(c.K2, cdCoef.K2, 1e-3 * std::fabs(c.K2)) << c.kind;
        // The fitted curve passes through the measured delays.
        for (int n = 1; n < 4; ++n) {
            const double l = wl[n] * 0.001;
            const double fitted = c.kind == APROX_QUADRATIC
                                      ? cdCoef.K0 * l * l + cdCoef.K1 * l + cdCoef.K2
                                      : cdCoef.K1 + cdCoef.K0 * l * l + cdCoef.K2 / (l * l);
            // Three coefficients through three wavelengths leave no residual in exact arithmetic,
            // so this bound can be much tighter than the one on the coefficients.
            EXPECT_NEAR(sim().delays[n], fitted, 1e-6 * std::fabs(fitted));
        }
    }
}

// Four wavelengths do not fix five coefficients uniquely, so the test compares the curve with the
// delays and not the coefficients with expected values.
TEST_F(FitTest, FiveTermFitWithFourWavelengthsCompletesThroughTheDelays) {
    const int32_t wl[4] = {1310000, 1490000, 1550000, 1625000};
    const int32_t markers[4] = {0, 4100, 6000, 8600};
    measure(APROX_SELLMEIER5, wl, markers);
    ASSERT_EQ(DAR_OK, a_CDCalcCoef());
    for (int n = 0; n < 4; ++n) {
        const double l = wl[n] * 0.001;
        const double fitted = cdCoef.K0 * std::pow(l, 4) + cdCoef.K1 * l * l + cdCoef.K2 +
                              cdCoef.K3 / (l * l) + cdCoef.K4 / std::pow(l, 4);
        // 860000 is roughly the largest delay, 8600 marker units of about 100.07, so the allowed
        // error is 860 at each wavelength, including the reference, whose delay is 0.
        EXPECT_NEAR(sim().delays[n], fitted, 1e-3 * 860000.0) << n;
    }
    EXPECT_TRUE(std::isfinite(cdCoef.K4));
}

} // namespace
