// Derived results: the coefficient layouts, the zero-dispersion wavelength (closed forms
// and the five-term search) and the total dispersion, with what each publishes.
#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "sim_fixture.h"

#include <cmath>

using dar::cdCoef;

namespace {

using ResultsTest = SimTest;

// The three-term kind returns its first two coefficients exchanged, so stored values 1, 2, 3 come
// out as 2, 1, 3; the other kinds keep the stored order. A kind outside the three returns -1 yet
// still fills the array in stored order, so only the return value tells a caller that no curve
// applies.
TEST_F(ResultsTest, CoefficientLayoutFollowsTheSelectedKind) {
    struct Case {
        int32_t kind;
        int32_t result;
        double expected[5];
    } cases[] = {{APROX_SELLMEIER3, 0, {2, 1, 3, 4, 5}},
                 {APROX_QUADRATIC, 1, {1, 2, 3, 4, 5}},
                 {APROX_SELLMEIER5, 2, {1, 2, 3, 4, 5}},
                 {7, -1, {1, 2, 3, 4, 5}},
                 {-1, -1, {1, 2, 3, 4, 5}}};
    // Neither 6 nor 7 occurs in an expected array, so a copy that took its values from beyond the
    // fifth coefficient would show.
    cdCoef = {1, 2, 3, 4, 5, 6, 7};
    for (const Case &c : cases) {
        sim().aprox = c.kind;
        double coef[5] = {};
        EXPECT_EQ(c.result, a_CDGetCoef(coef)) << c.kind;
        for (int i = 0; i < 5; ++i)
            EXPECT_BITS(c.expected[i], coef[i]) << c.kind << "[" << i << "]";
    }
    // The log runs on through the whole loop: five cases with one read of the kind each leave five
    // equal entries, and an extra library call in one case would lengthen the list.
    EXPECT_EQ(std::vector<std::string>(5, "dg_cdSelectAprox(0, 0)"), calls());
}

TEST_F(ResultsTest, BeforeAnyFitCoefficientsAreZeroAndThereIsNoZeroDispersion) {
    for (int32_t kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5, 3}) {
        sim().aprox = kind;
        // The 9s must all turn into +0.0, also for kind 3, while the wavelength below must keep
        // its -1.0: the coefficient export writes even when it returns -1, the zero-dispersion
        // export only on success.
        double coef[5] = {9, 9, 9, 9, 9};
        EXPECT_EQ(kind == 3 ? -1 : kind, a_CDGetCoef(coef));
        for (double c : coef)
            EXPECT_BITS(0.0, c);
        double wavelength = -1.0;
        // Each kind fails for its own reason: K0 is 0 in both closed forms, the five-term search
        // meets no sign change, and kind 3 has no curve.
        EXPECT_EQ(DAR_FAIL, a_CDGetZeroDispWavelen(&wavelength)) << kind;
        EXPECT_BITS(-1.0, wavelength);
    }
    EXPECT_EQ(0, sim().zeroDispStored);
}

struct ClosedForm {
    int kind;
    double K0, K1, K2;
    int32_t result;
    double wavelength; // when found
};

// The record has padding after `kind` and `result`; GoogleTest's default printer would
// show (and read) its uninitialised bytes.
void PrintTo(const ClosedForm &c, std::ostream *os) {
    *os << "kind " << c.kind << ", K " << c.K0 << " " << c.K1 << " " << c.K2;
}

class ZeroDispersionClosedFormTest : public SimTest,
                                     public ::testing::WithParamInterface<ClosedForm> {};

// The output starts at -7.0, a value that no row expects, so an untouched output can be told from
// a published one, even in the row whose correct result is 0.0.
TEST_P(ZeroDispersionClosedFormTest, StoresThenPublishesOrWritesNothing) {
    const ClosedForm &c = GetParam();
    cdCoef = {c.K0, c.K1, c.K2, 0, 0, 0, 0};
    sim().aprox = c.kind;
    double wavelength = -7.0;
    EXPECT_EQ(c.result, a_CDGetZeroDispWavelen(&wavelength));
    if (c.result == DAR_OK) {
        EXPECT_BITS(c.wavelength, wavelength);
        EXPECT_EQ(1, sim().zeroDispStored);
        EXPECT_BITS(c.wavelength, sim().zeroDisp);
    } else {
        EXPECT_BITS(-7.0, wavelength);
        EXPECT_EQ(0, sim().zeroDispStored);
    }
    // Success logs two calls, the read of the kind and the store. Failure logs the read alone, so
    // a refused result must not reach the data library even for a moment.
    EXPECT_EQ(c.result == DAR_OK ? 2 : 1, vsim_log_count());
}

// Worked rows: K0 = 1, K2 = 16 gives 16^0.25 = 2, and K2 = -16 has no real fourth root, so it
// fails. K0 = 1, K1 = -2620 gives -(-2620 / 2) = 1310. A K0 of 0, -0.0 or NaN is refused before K1
// or K2 can matter, and no row is refused for lying outside a wavelength band.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroDispersionClosedFormTest,
    ::testing::Values(
        // (K2 / K0)^0.25: the root of 2 K0 l - 2 K2 l^-3.
        ClosedForm{APROX_SELLMEIER3, 1, 0, 16, DAR_OK, 2.0},
        ClosedForm{APROX_SELLMEIER3, 1, 0, -16, DAR_FAIL, 0},
        ClosedForm{APROX_SELLMEIER3, 1, 0, 0, DAR_OK, 0.0}, // stored and published as is
        ClosedForm{APROX_SELLMEIER3, 0, 5, 16, DAR_FAIL, 0},
        ClosedForm{APROX_SELLMEIER3, NAN, 5, 16, DAR_FAIL, 0},
        ClosedForm{APROX_SELLMEIER3, 1, 0, NAN, DAR_FAIL, 0},
        ClosedForm{APROX_SELLMEIER3, 0.01100041653, -37871.52929, 3.259519346e+10, DAR_OK,
                   0x1.48007083e5b4ap+10},
        // -(K1 / (K0 + K0)): the root of 2 K0 l + K1, far outside the band or not.
        ClosedForm{APROX_QUADRATIC, 1, -2620, 0, DAR_OK, 1310.0},
        ClosedForm{APROX_QUADRATIC, 1, 2620, 0, DAR_OK, -1310.0},
        ClosedForm{APROX_QUADRATIC, 0, -2620, 5, DAR_FAIL, 0},
        ClosedForm{APROX_QUADRATIC, -0.0, 1, 5, DAR_FAIL, 0},
        ClosedForm{APROX_QUADRATIC, NAN, 1, 5, DAR_FAIL, 0}));

// The helper evaluations() subtracts the kind read of a single search. A test that searches more
// than once must therefore clear the call log before each search, or the count includes the
// earlier ones.
class ZeroDispersionSearchTest : public SimTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, so nothing it does can replace the kind chosen on the next
        // line.
        SimTest::SetUp();
        sim().aprox = APROX_SELLMEIER5;
    }
    // Dispersion 2 l - 2 K3 l^-3, zero where l^4 = K3.
    void zeroAt(double fourthPower) { cdCoef = {0, 1, 0, fourthPower, 0, 0, 0}; }
    // Dispersion evaluations so far: each reads the kind once, after the search's own read.
    int evaluations() { return callsTo("dg_cdSelectAprox") - 1; }
};

// The passes step by 1, 0.1 and 0.01 nm, each starting at the lower end of the bracket before it:
// 1300 to 1313 is 14 evaluations, 1312.0 to 1312.4 is 5, and 1312.30 to 1312.35 is 6. The expected
// value carries the rounding of those steps, so the literal 1312.35 would not match bit for bit.
TEST_F(ZeroDispersionSearchTest, NarrowsInThreePassesToTheUpperEndOfTheBracket) {
    zeroAt(2966148416890.625); // 1312.3456^4
    double wavelength = 0.0;
    ASSERT_EQ(DAR_OK, a_CDGetZeroDispWavelen(&wavelength));
    // Pass 1 brackets [1312, 1313], pass 2 [1312.2999999999997, 1312.3999999999996], pass 3
    // reaches the sign change in five steps: 14 + 5 + 6 evaluations.
    EXPECT_BITS(1312.3499999999997, wavelength);
    EXPECT_EQ(25, evaluations());
    EXPECT_BITS(1312.3499999999997, sim().zeroDisp);
    EXPECT_EQ("dg_cdWdmZeroBun(1312.3499999999997, 1)", calls().back());
}

TEST_F(ZeroDispersionSearchTest, FailsAfterTheFirstPassWithoutASignChange) {
    // Zero at 1699.5 nm (between the last scanned 1699 and the never scanned 1700), below
    // 1300 nm, above 1700 nm, or everywhere (dispersion zero before any fit).
    for (double fourthPower : {8342278334150.0625, std::pow(1250.0, 4), std::pow(1750.0, 4), 0.0}) {
        vsim_log_clear();
        // Here 0.0 is a marker and not a K3. Passed to zeroAt it would leave the dispersion at 2
        // l, positive throughout, instead of the all-zero curve wanted.
        if (fourthPower == 0.0) {
            cdCoef = {0, 0, 0, 0, 0, 0, 0};
        } else {
            zeroAt(fourthPower);
        }
        double wavelength = -3.0;
        EXPECT_EQ(DAR_FAIL, a_CDGetZeroDispWavelen(&wavelength)) << fourthPower;
        // One evaluation for each whole wavelength from 1300 to 1699 makes 400, so the finer
        // passes did not run.
        EXPECT_EQ(400, evaluations());
        EXPECT_BITS(-3.0, wavelength);
    }
    EXPECT_EQ(0, sim().zeroDispStored);
}

// At 1500 nm the terms are 4 * 1500^3 = 1.35e10 and 2 * -4.5e6 * 1500 = -1.35e10, which cancel
// without rounding. The search needs a negative product of neighbouring values, and a zero on
// either side gives 0.
TEST_F(ZeroDispersionSearchTest, ExactZeroAtAScannedWavelengthIsNoSignChange) {
    // 4 K0 l^3 + 2 K1 l with K0 = 1, K1 = -2 * 1500^2: exactly 0 at 1500 nm, negative below,
    // positive above; every product is 0 or positive.
    cdCoef = {1, -4.5e6, 0, 0, 0, 0, 0};
    double wavelength = -3.0;
    EXPECT_EQ(DAR_FAIL, a_CDGetZeroDispWavelen(&wavelength));
    EXPECT_EQ(400, evaluations());
}

TEST_F(ZeroDispersionSearchTest, DispersionThatIsNotANumberAt1300IsRefused) {
    // K0 enters the dispersion at each wavelength, so the whole curve is NaN, not just its value
    // at 1300 nm.
    cdCoef = {NAN, 0, 0, 0, 0, 0, 0};
    double wavelength = -3.0;
    EXPECT_EQ(DAR_FAIL, a_CDGetZeroDispWavelen(&wavelength));
    EXPECT_BITS(-3.0, wavelength);
    EXPECT_EQ(0, sim().zeroDispStored);
}

TEST_F(ZeroDispersionSearchTest, EndsWithinAHundredthAboveTheSignChange) {
    // The roots run from the first 1 nm interval to the last one scanned, 1698 to 1699. The result
    // is the upper end of a 0.01 nm bracket, hence never below the root.
    for (double root : {1300.5, 1400.55, 1555.001, 1698.999}) {
        vsim_log_clear();
        zeroAt(std::pow(root, 4));
        double wavelength = 0.0;
        ASSERT_EQ(DAR_OK, a_CDGetZeroDispWavelen(&wavelength)) << root;
        EXPECT_GE(wavelength, root);
        EXPECT_LT(wavelength, root + 0.01);
        EXPECT_LE(evaluations(), 421);
    }
}

TEST_F(ResultsTest, TotalDispersionIsDispersionTimesLengthFactorTimes1e5) {
    cdCoef = {0, 17, 0, 0, 0, 0, 0}; // quadratic dispersion 17 everywhere
    sim().aprox = APROX_QUADRATIC;
    // The log below shows the chain: wavelength number 2 selects marker[2], and 2 and 4321
    // together are the arguments that fetch the length factor.
    sim().wavelenNo = 2;
    sim().marker[2] = 4321;
    sim().lengthFactor = 2000.0;
    double total = 0.0;
    EXPECT_EQ(DAR_OK, a_CDGetTotalDispersion(1550.0, &total));
    // The grouping is part of the expectation, because multiplying in another order may change the
    // last bit. 17 * 2000 = 34000, and 34000 * 0.00001 = 0.34.
    EXPECT_BITS((17.0 * 2000.0) * 0.00001, total);
    EXPECT_DOUBLE_EQ(0.34, total);
    EXPECT_BITS(total, sim().totalDisp);
    EXPECT_EQ((std::vector<std::string>{"dg_cdSelectWavelenNo(0, 0)", "d2_mark_ast(2, 0, 0)",
                                        "d_disior(2, 4321)", "dg_cdSelectAprox(0, 0)",
                                        "dg_cdWdmSouBun(0.34000000000000002, 1)"}),
              calls());
}

TEST_F(ResultsTest, TotalDispersionBeforeAnyFitIsZeroUnderEveryKind) {
    sim().lengthFactor = 2.5e6;
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        sim().aprox = kind;
        double total = 5.0;
        EXPECT_EQ(DAR_OK, a_CDGetTotalDispersion(1550.0, &total));
        EXPECT_BITS(0.0, total);
    }
    // A total of zero is a valid result and is stored like another, once under each of the three
    // kinds.
    EXPECT_EQ(3, sim().totalDispStored);
}

// Unlike a zero total, a failed evaluation must leave both the caller's 5.0 and the data library
// as they were. The three-term curve fails at 0 because it needs a negative power of the
// wavelength.
TEST_F(ResultsTest, TotalDispersionWhereTheCurveCannotBeEvaluatedWritesNothing) {
    struct Case {
        int32_t kind;
        double wavelength;
    } cases[] = {{3, 1550.0}, {-1, 1550.0}, {APROX_SELLMEIER3, 0.0}, {APROX_SELLMEIER3, NAN}};
    cdCoef = {1, 2, 3, 0, 0, 0, 0};
    for (const Case &c : cases) {
        sim().aprox = c.kind;
        double total = 5.0;
        EXPECT_EQ(DAR_FAIL, a_CDGetTotalDispersion(c.wavelength, &total)) << c.kind;
        EXPECT_BITS(5.0, total);
    }
    EXPECT_EQ(0, sim().totalDispStored);
}

} // namespace
