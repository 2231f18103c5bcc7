// Point evaluation of the fitted curve: values under each kind, the exact term orders and
// powers, the kind read at the call, and nothing written on failure.
#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "sim_fixture.h"

#include <cmath>

using dar::cdCoef;

namespace {

struct Level {
    double delay, dispersion, slope;
};

class LevelTest : public SimTest {
  protected:
    int32_t level(double wavelength, Level &out) {
        return a_CDCalcLevel(wavelength, &out.delay, &out.dispersion, &out.slope);
    }
    void expectLevel(const Level &expected, const Level &got) {
        EXPECT_BITS(expected.delay, got.delay);
        EXPECT_BITS(expected.dispersion, got.dispersion);
        EXPECT_BITS(expected.slope, got.slope);
    }
};

TEST_F(LevelTest, SmallCurvesGiveExactValues) {
    struct Case {
        int kind;
        dar::CdCoefficients k;
        double wavelength;
        Level expected;
    } cases[] = {
        {APROX_QUADRATIC, {1, 2, 3, 0, 0, 0, 0}, 10.0, {123.0, 22.0, 2.0}},
        {APROX_SELLMEIER3, {1, 0, 16, 0, 0, 0, 0}, 2.0, {8.0, 0.0, 8.0}},
        {APROX_SELLMEIER5, {1, 0, 0, 0, 0, 0, 0}, 2.0, {16.0, 32.0, 48.0}},
        // The quadratic needs no power of the wavelength, so 0 is evaluated.
        {APROX_QUADRATIC, {5, 7, 9, 0, 0, 0, 0}, 0.0, {9.0, 7.0, 10.0}},
        // Every term of the five-term curve: 16 + 4 + 1 + 1/4 + 1/16 at 2.
        {APROX_SELLMEIER5, {1, 1, 1, 1, 1, 0, 0}, 2.0, {21.3125, 35.625, 50.6875}},
    };
    for (const Case &c : cases) {
        sim().aprox = c.kind;
        cdCoef = c.k;
        Level got;
        ASSERT_EQ(DAR_OK, level(c.wavelength, got)) << c.kind;
        expectLevel(c.expected, got);
    }
}

TEST_F(LevelTest, BeforeAnyFitEveryKindGivesZeros) {
    for (int kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        sim().aprox = kind;
        Level got = {1, 1, 1};
        ASSERT_EQ(DAR_OK, level(1550.0, got));
        expectLevel({0.0, 0.0, 0.0}, got);
    }
}

TEST_F(LevelTest, FailuresWriteNothing) {
    struct Case {
        int32_t kind;
        double wavelength;
    } cases[] = {{3, 1550.0},
                 {-1, 1550.0},
                 {0x7FFF, 0.0},
                 {APROX_SELLMEIER3, 0.0},
                 {APROX_SELLMEIER3, -0.0},
                 {APROX_SELLMEIER3, std::nan("")}};
    cdCoef = {1, 2, 3, 4, 5, 0, 0};
    for (const Case &c : cases) {
        sim().aprox = c.kind;
        Level got = {-7.0, -8.0, -9.0};
        EXPECT_EQ(DAR_FAIL, level(c.wavelength, got)) << c.kind << " " << c.wavelength;
        expectLevel({-7.0, -8.0, -9.0}, got);
    }
}

TEST_F(LevelTest, MakesOneDataLibraryCall) {
    sim().aprox = APROX_SELLMEIER5;
    Level got;
    level(1550.0, got);
    EXPECT_EQ(std::vector<std::string>{"dg_cdSelectAprox(0, 0)"}, calls());
}

TEST_F(LevelTest, KindIsTheOneSelectedAtTheCall) {
    cdCoef = {1, 2, 3, 4, 5, 0, 0};
    Level got;
    sim().aprox = APROX_QUADRATIC;
    ASSERT_EQ(DAR_OK, level(10.0, got));
    expectLevel({123.0, 22.0, 2.0}, got);
    sim().aprox = 0x10000 | APROX_SELLMEIER5; // low 16 bits select the kind
    ASSERT_EQ(DAR_OK, level(1.0, got));
    expectLevel({15.0, 4 + 4 - 8 - 20, 100 + 12 + 24 + 4}, got);
}

TEST_F(LevelTest, ThreeTermSellmeierSquaresWithTheRunTimesPow) {
    // At these wavelengths the run-time's pow(l, 2) differs from l * l in the last place;
    // a compiler that folds the power into a multiplication shows here. The two
    // run-times' pow differ: at 1325.5088911435198 glibc's is one unit in the last place
    // below l * l and msvcrt.dll's equals it; at 1682.9952808556336 both are one unit
    // above.
    struct Case {
        double l;
        double glibc, msvcrt;
    } cases[] = {{1325.5088911435198, 0x1.acf2dd20c5282p+20, 0x1.acf2dd20c5283p+20},
                 {1682.9952808556336, 0x1.59c2c8ec4d92ap+21, 0x1.59c2c8ec4d92ap+21}};
    sim().aprox = APROX_SELLMEIER3;
    cdCoef = {1, 0, 0, 0, 0, 0, 0};
    for (const Case &c : cases) {
        Level got;
        ASSERT_EQ(DAR_OK, level(c.l, got));
#if defined(_WIN32)
        EXPECT_BITS(c.msvcrt, got.delay) << c.l;
#else
        EXPECT_BITS(c.glibc, got.delay) << c.l;
#endif
    }
    Level got;
    ASSERT_EQ(DAR_OK, level(cases[1].l, got));
    EXPECT_NE(cases[1].l * cases[1].l, got.delay);
}

TEST_F(LevelTest, TermOrdersFixTheLastBits) {
    // Coefficients of a realistic fit; expected bits derived independently from the
    // written formulas with the same run-time pow.
    struct Case {
        int kind;
        dar::CdCoefficients k;
        double wavelength;
        Level expected;
    } cases[] = {
        {APROX_SELLMEIER5,
         {3.286771396e-09, -0.01829419739, 59303.60106, -1.094962317e+11, 7.720847443e+16, 0, 0},
         1550.3,
         {0x1.0a0dd11fbeb60p+11, 0x1.08d03107b5fd2p+4, 0x1.c8456d5d2b373p-5}},
        {APROX_SELLMEIER5,
         {3.286771396e-09, -0.01829419739, 59303.60106, -1.094962317e+11, 7.720847443e+16, 0, 0},
         1312.7,
         {-0x1.2996d4fd58000p+1, -0x1.6b250bf94a380p-1, 0x1.ca63a98cd173ep-4}},
        {APROX_SELLMEIER3,
         {0.01100041653, -37871.52929, 3.259519346e+10, 0, 0, 0, 0},
         1325.5088911435198,
         {0x1.f3cc74afc0000p+2, 0x1.2b919db4aa4a0p+0, 0x1.5d9d0f10be54dp-4}},
    };
    for (const Case &c : cases) {
        sim().aprox = c.kind;
        cdCoef = c.k;
        Level got;
        ASSERT_EQ(DAR_OK, level(c.wavelength, got));
        expectLevel(c.expected, got);
    }
}

TEST_F(LevelTest, FiveTermSellmeierAtZeroGivesThePowersNonFiniteValues) {
    sim().aprox = APROX_SELLMEIER5;
    cdCoef = {1, 1, 1, 1, 1, 0, 0};
    Level got = {0, 0, 0};
    ASSERT_EQ(DAR_OK, level(0.0, got));
    EXPECT_FALSE(std::isfinite(got.delay));
    EXPECT_FALSE(std::isfinite(got.dispersion));
    EXPECT_FALSE(std::isfinite(got.slope));
}

} // namespace
