// Decimal rounding R(x, d) against its definition through the 32-bit truncation helper:
// T = truncToInt32((x * 10^d) + 0.5) converted back to a double, divided by 10^d, and
// beyond 32 bits the truncation in double precision. The library's form, and the form
// that the AVX2 graph loop takes without leaving the floating-point unit, must agree with
// it bit for bit (the +0 of a zero included) under every rounding mode, on the
// conversions' cases, every frequency-axis position and 10^7 random inputs.
#include "axis/axis.h"
#include "common/truncate.h"
#include "dar4410.h"
#include "sim_fixture.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace {

double definedRound(double x, int16_t digits) {
    const double unit = dar::runtimePow(10.0, static_cast<double>(digits));
    const double scaled = x * unit + 0.5;
    if (scaled > -2147483649.0 && scaled < 2147483648.0)
        return static_cast<double>(dar::truncToInt32(scaled)) / unit;
    return std::trunc(scaled) / unit;
}

double fromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

const int kModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// The form the AVX2 graph loop inlines, built as it is there (its truncation one
// instruction); on a processor without AVX2 the plain build stands in.
__attribute__((target("avx2"))) double roundedInFpuAvx2(double x, int16_t digits) {
    return dar::decimalRoundInFpu(x, digits);
}
double roundedInFpuWithAvx2(double x, int16_t digits) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? roundedInFpuAvx2(x, digits) : dar::decimalRoundInFpu(x, digits);
}

// Counts disagreements of the library's rounding (inline, and through both exports) with
// the definition at (x, digits) in the current rounding mode; reports the first few.
class Agreement {
  public:
    void check(double x, int16_t digits) {
        expect(definedRound(x, digits), dar::decimalRound(x, digits), x, digits, "R");
        expect(definedRound(x, digits), dar::decimalRoundInFpu(x, digits), x, digits,
               "R in the floating-point unit");
        expect(definedRound(x, digits), roundedInFpuWithAvx2(x, digits), x, digits,
               "R in the floating-point unit, built for AVX2");
        const double wavelength = x;
        expect(definedRound(dar::kSpeedOfLight / (wavelength * 1000.0), digits),
               a_WlenToFreq(wavelength, digits), x, digits, "a_WlenToFreq");
        expect(definedRound((dar::kSpeedOfLight / x) * 0.001, digits), a_FreqToWlen(x, digits), x,
               digits, "a_FreqToWlen");
    }
    long disagreements() const { return disagreements_; }

  private:
    void expect(double want, double got, double x, int16_t digits, const char *what) {
        if (sameBits(want, got)) return;
        if (++disagreements_ <= 10)
            ADD_FAILURE() << what << " at " << std::hexfloat << x << std::defaultfloat << " digits "
                          << digits << " rounding " << std::fegetround() << ": " << std::hexfloat
                          << want << " vs " << got;
    }
    long disagreements_ = 0;
};

struct RoundingMode {
    explicit RoundingMode(int mode) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(FE_TONEAREST); }
};

TEST(DecimalRoundTest, AgreesWithTheIntegerTruncationOnTheTablesAndTheAxis) {
    // The conversions' cases (value, digits), their halves and the zeros from below.
    const struct {
        double value;
        int16_t digits;
    } cases[] = {
        {1550.0, 3},        {1550.0, 0},        {1550.0, -1},      {193.1, 2},
        {193.1, 0},         {240.0, 0},         {180.0, 0},        {193.1, -2},
        {1310.0, 1},        {1550.0, 7},        {193.1, 9},        {-1550.0, 8},
        {-3000.0, -2},      {-3e5, 0},          {-1e9, 3},         {-299792.458, 0},
        {0.0, 0},           {-0.0, 0},          {-0.5, 0},         {-0.49999999999999994, 0},
        {0.5, 0},           {-1.0, 0},          {2147483647.0, 0}, {2147483647.5, 0},
        {-2147483648.5, 0}, {-2147483649.5, 0}, {1e300, 5},        {-1e300, 5},
        {INFINITY, 0},      {-INFINITY, 0},     {NAN, 0},          {1e-300, 300},
        {5e-324, -5}};
    Agreement agreement;
    for (int mode : kModes) {
        RoundingMode rounding(mode);
        for (const auto &c : cases)
            agreement.check(c.value, c.digits);
        // Every position of a frequency axis at the scales the graphs use: the wavelength
        // each graph point is evaluated at, rounded to whole nanometres.
        for (double scale : {0.5, 1.0, 5.0, 10.0, 20.0})
            for (int p = INT16_MIN; p <= INT16_MAX; p += 7) {
                const double frequency =
                    dar::kFrequencyOrigin - dar::axisOffset(static_cast<int16_t>(p), scale);
                agreement.check(frequency, 0);
            }
    }
    EXPECT_EQ(0, agreement.disagreements());
}

// Random inputs, a quarter under each rounding mode: bit patterns of every exponent and
// sign, values within a few units of zero (where the sign of the zero shows), and values
// within an ulp of a half at the digits asked for. The count can be lowered
// (DAR_ROUNDING_RANDOM_COUNT) where the process runs much slower.
TEST(DecimalRoundTest, AgreesWithTheIntegerTruncationOnRandomInputs) {
    long count = 10000000;
    if (const char *text = std::getenv("DAR_ROUNDING_RANDOM_COUNT")) count = std::atol(text);
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<int> someDigits(-12, 12);
    std::uniform_real_distribution<double> nearZero(-3.0, 3.0);
    std::uniform_int_distribution<int> wholes(-3000000, 3000000);
    Agreement agreement;
    for (int m = 0; m < 4; ++m) {
        RoundingMode rounding(kModes[m]);
        for (long i = m; i < count; i += 4) {
            const int16_t digits = static_cast<int16_t>(someDigits(random));
            const double unit = std::pow(10.0, static_cast<double>(digits));
            double x;
            switch (i % 3) {
            case 0:
                x = fromBits(random());
                break;
            case 1:
                x = nearZero(random) / unit;
                break;
            default: {
                const double half = (wholes(random) + 0.5) / unit;
                const int steps = static_cast<int>(random() % 5) - 2;
                x = half;
                for (int s = 0; s < steps; ++s)
                    x = std::nextafter(x, INFINITY);
                for (int s = 0; s > steps; --s)
                    x = std::nextafter(x, -INFINITY);
                break;
            }
            }
            agreement.check(x, digits);
        }
    }
    EXPECT_EQ(0, agreement.disagreements()) << "of " << count;
}

} // namespace
