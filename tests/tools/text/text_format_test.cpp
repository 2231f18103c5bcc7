// The writers' number formatting (std::to_chars) against printf, whose output every report
// had before: byte for byte the same at each precision the writers use, on the values where
// the two could part: ties in decimal rounding, the ends of the double range, subnormals,
// signed zeros, infinities and NaNs.
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string printed(const char *fmt, int precision, double value) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, precision, value);
    return text;
}

std::vector<double> values() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0,
                             -0.0,
                             0.005,
                             0.015,
                             0.025,
                             1.005,
                             2.675,
                             -0.0049,
                             -0.005,
                             0.125,
                             0.375,
                             1e-7,
                             123456.5,
                             1312.2463293394048,
                             -0.19848796839677973,
                             9.995,
                             99.995,
                             999999.5,
                             1e15,
                             1e16,
                             1e17,
                             1e21,
                             1e22,
                             1e300,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             DBL_TRUE_MIN,
                             -DBL_TRUE_MIN,
                             4.9e-324,
                             0.1,
                             0.2,
                             0.3,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             1e-5,
                             1e-4,
                             inf,
                             -inf,
                             std::nan(""),
                             -std::nan("")};
    // A spread of magnitudes and digits, the same every run.
    std::mt19937_64 random(20260314);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) v.push_back(d);
        v.push_back(std::ldexp(static_cast<double>(random() % 1000000) + 0.5,
                               -static_cast<int>(random() % 12)));
    }
    // Chart coordinates, and the doubles around decimal ties at every precision up to 6
    // (k + 1/2 units of the last place), where the product value * 10^p could round either
    // way: the integer-digit path must leave those to the exact conversion.
    std::uniform_real_distribution<double> chart(-2000.0, 2000.0);
    for (int i = 0; i < 20000; ++i)
        v.push_back(chart(random));
    for (int p = 0; p <= 6; ++p)
        for (int i = 0; i < 2000; ++i) {
            const double tie =
                (static_cast<double>(random() % 200000000) - 1e8 + 0.5) / std::pow(10.0, p);
            for (double d = std::nextafter(tie, -HUGE_VAL), n = 0; n < 3;
                 d = std::nextafter(d, HUGE_VAL), ++n)
                v.push_back(d);
        }
    return v;
}

TEST(TextFormat, WritesNumbersAsPrintfDoes) {
    const int precisions[] = {0, 1, 2, 3, 4, 5, 6, 10, 17};
    for (double v : values())
        for (int p : precisions) {
            EXPECT_EQ(printed("%.*f", p, v), tool::fixed(v, p)) << v << " %." << p << "f";
            if (p <= 6) {
                char text[tool::kFixedRoom];
                const char *end = tool::writeFixed(text, v, p);
                EXPECT_EQ(printed("%.*f", p, v), std::string(text, static_cast<size_t>(end - text)))
                    << v << " at %." << p;
            }
            EXPECT_EQ(printed("%.*g", p, v), tool::general(v, p)) << v << " %." << p << "g";
            EXPECT_EQ(printed("%.*e", p, v), tool::scientific(v, p)) << v << " %." << p << "e";
        }
}

TEST(TextFormat, ShortestGeneralIsTheFirstPrecisionThatReadsBack) {
    for (double v : values()) {
        std::string expected = printed("%.*g", 17, v);
        for (int digits = 1; digits < 17; ++digits) {
            const std::string text = printed("%.*g", digits, v);
            if (std::strtod(text.c_str(), nullptr) == v) {
                expected = text;
                break;
            }
        }
        EXPECT_EQ(expected, tool::shortestGeneral(v)) << v;
    }
}

std::string printedOne(const char *fmt, double value) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

TEST(TextFormat, FormatWritesEveryConversionAsPrintfDoes) {
    // The floating-point conversions with the flags and widths the writers use and others.
    const char *const doubles[] = {"%f",      "%.3f",     "%10.3f", "%-10.3f", "%+.2f", "% .2f",
                                   "%010.3f", "%-+12.4f", "%g",     "%12.6g",  "%-9g",  "%.10e",
                                   "%-14.6e", "%+e",      "%#g",    "%#.3f",   "%G",    "%E",
                                   "%.0f",    "%.0e",     "%08g",   "%+08.2f", "%a"};
    std::vector<double> some = values();
    some.resize(600);
    for (double v : some)
        for (const char *f : doubles)
            EXPECT_EQ(printedOne(f, v), tool::format(f, v)) << f << " " << v;
    // Everything else still printf's, in order with the numbers around it.
    char text[512];
    std::snprintf(text, sizeof text, "%zu,%d,%-7s|%5s|%.2s|%x|%%|%c|%*d|%-*.*f|%ld|%lld|end",
                  static_cast<size_t>(451), -17, "ok", "ab", "abcdef", 255u, 'Z', 6, 42, 9, 2,
                  -0.125, 123456789L, -9876543210LL);
    EXPECT_EQ(text, tool::format("%zu,%d,%-7s|%5s|%.2s|%x|%%|%c|%*d|%-*.*f|%ld|%lld|end",
                                 static_cast<size_t>(451), -17, "ok", "ab", "abcdef", 255u, 'Z', 6,
                                 42, 9, 2, -0.125, 123456789L, -9876543210LL));
    // The whole numbers written digit by digit, at the ends of their types, beside the ones
    // with flags, widths or lengths that printf still writes.
    std::snprintf(text, sizeof text,
                  "%d|%d|%i|%u|%u|%ld|%lu|%lld|%llu|%zu|%zu|%5d|%-4u|%05d|%+d|%.3d|%hd|%zx",
                  INT_MIN, INT_MAX, 0, 0u, UINT_MAX, LONG_MIN, ULONG_MAX, LLONG_MIN, ULLONG_MAX,
                  static_cast<size_t>(0), SIZE_MAX, -42, 7u, -42, 42, 5, static_cast<short>(-3),
                  static_cast<size_t>(3054));
    EXPECT_EQ(text, tool::format(
                        "%d|%d|%i|%u|%u|%ld|%lu|%lld|%llu|%zu|%zu|%5d|%-4u|%05d|%+d|%.3d|%hd|%zx",
                        INT_MIN, INT_MAX, 0, 0u, UINT_MAX, LONG_MIN, ULONG_MAX, LLONG_MIN,
                        ULLONG_MAX, static_cast<size_t>(0), SIZE_MAX, -42, 7u, -42, 42, 5,
                        static_cast<short>(-3), static_cast<size_t>(3054)));
    EXPECT_EQ("", tool::format("%s", ""));
    EXPECT_EQ("plain text, no conversion", tool::format("plain text, no conversion"));
}

TEST(TextFormat, AppendsToWhatIsThere) {
    std::string out = "M";
    tool::appendFixed(out, 100.0 / 3.0, 2);
    out += ' ';
    tool::appendGeneral(out, -1e-300, 6);
    EXPECT_EQ("M33.33 -1e-300", out);
    tool::appendFormat(out, "|%s=%d %.2f|", "n", -5, 2.675);
    EXPECT_EQ("M33.33 -1e-300|n=-5 2.67|", out);
}

} // namespace
