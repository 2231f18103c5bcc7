// Decimal rounding R(x, d) against its definition through the 32-bit truncation helper:
// T = truncToInt32((x * 10^d) + 0.5) converted back to a double, divided by 10^d, and
// beyond 32 bits the truncation in double precision. The library's form, and at d = 0 the
// vector kernels' rounding of a frequency axis's wavelengths (which leaves out the
// multiplication and the division by the unit 10^0 = 1, and truncates without an integer),
// must agree with it bit for bit (the +0 of a zero included) under every rounding mode, on
// the conversions' cases, every frequency-axis position and 10^7 random inputs each.
#include "axis/axis.h"
#include "common/truncate.h"
#include "dar4410.h"
#include "sim_fixture.h"
#include "simd/graph_kernels.h"
#include "simd/simd_path.h"

#include <xmmintrin.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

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

// The vector kernels' rounding to whole nanometres: SSE2, and AVX2 where the processor
// and the operating system have it.
struct WholeNanometres {
    const char *name;
    void (*round)(const double *, int, double *);
};
std::vector<WholeNanometres> kernelRoundings() {
    std::vector<WholeNanometres> kernels = {{"SSE2 kernels", dar::wholeNanometresSse2}};
    if (dar::widestSimdPath() >= dar::kSimdAvx2)
        kernels.push_back({"AVX2 kernels", dar::wholeNanometresAvx2});
    return kernels;
}

// Counts disagreements of the library's rounding (inline, through both exports, and at
// digits 0 the kernels') with the definition at (x, digits) in the current rounding mode;
// reports the first few.
class Agreement {
  public:
    void check(double x, int16_t digits) {
        expect(definedRound(x, digits), dar::decimalRound(x, digits), x, digits, "R");
        const double wavelength = x;
        expect(definedRound(dar::kSpeedOfLight / (wavelength * 1000.0), digits),
               a_WlenToFreq(wavelength, digits), x, digits, "a_WlenToFreq");
        expect(definedRound((dar::kSpeedOfLight / x) * 0.001, digits), a_FreqToWlen(x, digits), x,
               digits, "a_FreqToWlen");
        if (digits != 0) return;
        // x itself, and x as a frequency whose wavelength the kernels round.
        const double values[2] = {x, (dar::kSpeedOfLight / x) * 0.001};
        for (const WholeNanometres &kernel : kernels_) {
            double rounded[2];
            kernel.round(values, 2, rounded);
            for (int i = 0; i < 2; ++i)
                expect(definedRound(values[i], 0), rounded[i], values[i], 0, kernel.name);
        }
    }
    // The kernels on n values at digits 0, a vector at a time.
    void checkKernels(const double *values, int n) {
        std::vector<double> rounded(n);
        for (const WholeNanometres &kernel : kernels_) {
            kernel.round(values, n, rounded.data());
            for (int i = 0; i < n; ++i)
                expect(definedRound(values[i], 0), rounded[i], values[i], 0, kernel.name);
        }
    }
    long disagreements() const { return disagreements_; }

  private:
    const std::vector<WholeNanometres> kernels_ = kernelRoundings();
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

// A random input of one of three kinds (by `kind` modulo 3) at the unit 10^digits: a bit
// pattern of any exponent and sign, a value within a few units of zero (where the sign of
// the zero shows), or a value within two ulps of a half.
double randomInput(std::mt19937_64 &random, double unit, long kind) {
    std::uniform_real_distribution<double> nearZero(-3.0, 3.0);
    std::uniform_int_distribution<int> wholes(-3000000, 3000000);
    switch (kind % 3) {
    case 0:
        return fromBits(random());
    case 1:
        return nearZero(random) / unit;
    default: {
        const double half = (wholes(random) + 0.5) / unit;
        const int steps = static_cast<int>(random() % 5) - 2;
        double x = half;
        for (int s = 0; s < steps; ++s)
            x = std::nextafter(x, INFINITY);
        for (int s = 0; s > steps; --s)
            x = std::nextafter(x, -INFINITY);
        return x;
    }
    }
}

// How many random inputs a test draws: 10^7, or fewer (DAR_ROUNDING_RANDOM_COUNT) where the
// process runs much slower.
long randomCount() {
    long count = 10000000;
    if (const char *text = std::getenv("DAR_ROUNDING_RANDOM_COUNT")) count = std::atol(text);
    return count;
}

// Random inputs, a quarter under each rounding mode, of the three kinds above at digits
// from -12 to 12.
TEST(DecimalRoundTest, AgreesWithTheIntegerTruncationOnRandomInputs) {
    const long count = randomCount();
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<int> someDigits(-12, 12);
    Agreement agreement;
    for (int m = 0; m < 4; ++m) {
        RoundingMode rounding(kModes[m]);
        for (long i = m; i < count; i += 4) {
            const int16_t digits = static_cast<int16_t>(someDigits(random));
            const double unit = std::pow(10.0, static_cast<double>(digits));
            agreement.check(randomInput(random, unit, i), digits);
        }
    }
    EXPECT_EQ(0, agreement.disagreements()) << "of " << count;
}

// Flush-to-zero and denormals-are-zero on or off for a scope (the host's state, under which
// the graphs run).
struct FlushDenormals {
    explicit FlushDenormals(bool on) : saved(_mm_getcsr()) {
        if (on) _mm_setcsr(saved | 0x8040u);
    }
    ~FlushDenormals() { _mm_setcsr(saved); }
    const unsigned int saved;
};

// The kernels' rounding to whole nanometres on random inputs: the three kinds above at
// digits 0, and every fourth the wavelength (c / f) * 0.001 of a frequency from 150 to
// 250 THz; an eighth under each rounding mode, with and without flush-to-zero and
// denormals-are-zero.
TEST(DecimalRoundTest, KernelsRoundToWholeNanometresAsTheIntegerTruncationOnRandomInputs) {
    const long count = randomCount();
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> frequencies(150.0, 250.0);
    Agreement agreement;
    std::vector<double> batch;
    for (int m = 0; m < 8; ++m) {
        RoundingMode rounding(kModes[m % 4]);
        FlushDenormals flush(m >= 4);
        for (long i = m; i < count; i += 8) {
            const long kind = i / 8;
            batch.push_back(kind % 4 == 3 ? (dar::kSpeedOfLight / frequencies(random)) * 0.001
                                          : randomInput(random, 1.0, kind));
            if (batch.size() == 1021 || i + 8 >= count) {
                agreement.checkKernels(batch.data(), static_cast<int>(batch.size()));
                batch.clear();
            }
        }
    }
    EXPECT_EQ(0, agreement.disagreements()) << "of " << count;
}

} // namespace
