// The floors' loops. Compiled with the library's floating-point options, so each
// operation is the same rounded double operation as in the library; the powers come from
// the run-time's pow through a pointer the compiler cannot see through, so no call is
// folded or moved out of its loop.
#include "floors.h"

#include "common/truncate.h"
#include "vudu4410.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace floors {
namespace {

double (*volatile runtimePow)(double, double) = ::pow;

// The vector form of the graph floors and of the extremes: the widest the machine runs,
// narrowed to SSE2 where DAR4410_SIMD asks the library for a narrower path than AVX2
// (sse2, or scalar and anything unrecognised), so that a ratio compares the library's
// path with a floor of at most its own width.
bool hasAvx2() {
    static const bool avx2 = [] {
        const char *asked = std::getenv("DAR4410_SIMD");
        const bool narrower =
            asked != nullptr && asked[0] != '\0' && std::strcmp(asked, "avx2") != 0;
        return __builtin_cpu_supports("avx2") && !narrower;
    }();
    return avx2;
}

void extremes(const double *v, int n, double *maximum, double *minimum) {
    if (hasAvx2())
        extremesAvx2(v, n, maximum, minimum);
    else
        extremesSse2(v, n, maximum, minimum);
}

// One point evaluation of the five-term curve: the kind, then eight powers and the three
// quantities; the dispersion is returned.
double sellmeier5Point(const Coefficients &k, double l, double *delay, double *slope) {
    if (dg_cdSelectAprox(0, 0) != APROX_SELLMEIER5) return 0.0;
    const double lm4 = runtimePow(l, -4.0);
    const double l2 = runtimePow(l, 2.0);
    const double lm2 = runtimePow(l, -2.0);
    const double l4 = runtimePow(l, 4.0);
    const double l3 = runtimePow(l, 3.0);
    const double lm3 = runtimePow(l, -3.0);
    const double lm5 = runtimePow(l, -5.0);
    const double lm6 = runtimePow(l, -6.0);
    *delay = lm2 * k.K3 + l4 * k.K0 + l2 * k.K1 + lm4 * k.K4 + k.K2;
    *slope = (lm6 * k.K4) * 20.0 + (l2 * k.K0) * 12.0 + (lm4 * k.K3) * 6.0 + k.K1 * 2.0;
    return (l3 * k.K0) * 4.0 + (l * k.K1) * 2.0 - (lm3 * k.K3) * 2.0 - (lm5 * k.K4) * 4.0;
}

} // namespace

void graph(int kind, Quantity quantity, const Coefficients &k, const CdGraphPos &axis, int n,
           double *out, double *maximum, double *minimum) {
    // The data-library calls that the graph makes: the kind and the selection, each read
    // once, and the extremes published at the end.
    (void)dg_cdSelectAprox(0, 0);
    (void)dg_cdSelectGraph(0, 0);
    if (hasAvx2())
        graphAvx2(kind, quantity, k, axis, n, out, maximum, minimum);
    else
        graphSse2(kind, quantity, k, axis, n, out, maximum, minimum);
    dg_cdMaxMin(maximum, minimum, 1);
}

int search(const Coefficients &k, double *result) {
    double a = 1300.0, b = 1700.0, h = 1.0;
    double l = a, previous = a, previousD = 0.0, delay, slope;
    bool found = false;
    int evaluations = 0;
    *result = std::numeric_limits<double>::quiet_NaN();
    for (;;) {
        bool changed = false;
        while (l < b) {
            const double d = sellmeier5Point(k, l, &delay, &slope);
            ++evaluations;
            if (l == a) previousD = d;
            if (previousD * d < 0.0) {
                found = changed = true;
                break;
            }
            previousD = d;
            previous = l;
            l = l + h;
        }
        if (!changed && !found) return evaluations;
        const double width = l - previous;
        a = previous;
        b = l;
        h = width * 0.1;
        if (width < 0.01) {
            *result = l;
            return evaluations;
        }
        l = a;
    }
}

void attenuationGraph() {
    double attenuation[4];
    dg_saGetSpectralAtt(attenuation);
    const unsigned char *record = static_cast<const unsigned char *>(dg_saMatrixData());
    int16_t n;
    std::memcpy(&n, record + 30, sizeof n);
    if (n < 1 || n > 100) return; // the benchmarks' records are valid
    double *v = static_cast<double *>(std::malloc(static_cast<size_t>(n) * sizeof(double)));
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int row = 0; row < 4; ++row) {
            double weight;
            std::memcpy(&weight, record + 432 + 800 * row + 8 * i, sizeof weight);
            sum = sum + weight * attenuation[row];
        }
        v[i] = sum;
    }
    double *graph;
    dg_saGraphData(&graph);
    int16_t positions[100];
    for (int i = 0; i < n; ++i) {
        int32_t nm;
        std::memcpy(&nm, record + 32 + 4 * i, sizeof nm);
        positions[i] = static_cast<int16_t>(dg_WavelenToPosition(static_cast<double>(nm)));
    }
    int q = 0;
    for (int j = 0; j <= n; ++j) {
        const int p = j < n ? positions[j] : 450;
        const double end = j < n ? v[j] : v[n - 1];
        const int span = p - q;
        if (span != 0) {
            const double start = j == 0 ? v[0] : v[j - 1];
            const double rise = end - start;
            const double run = static_cast<double>(span);
            if (hasAvx2())
                segmentAvx2(graph + q, span, rise, run, start);
            else
                segmentSse2(graph + q, span, rise, run, start);
        }
        q = p;
    }
    std::free(v);
    double maximum, minimum;
    extremes(graph, 451, &maximum, &minimum);
    dg_saMaxMin(&maximum, &minimum, 1);
}

void vertScale(const VertScaleFit &fit, double *division, double *offset) {
    double maximum, minimum;
    dg_cdMaxMin(&maximum, &minimum, 0);
    if ((dg_cdSelectGraph(0, 0) & 0xFFFF) == CD_GRAPH_DELAY) {
        if (maximum < fit.delayMax) maximum = fit.delayMax;
        if (minimum > fit.delayMin) minimum = fit.delayMin;
    }
    const double raw = (maximum - minimum) * 0.2;
    if (raw == 0.0 || raw != raw) {
        *division = 1.0;
        *offset = static_cast<double>(dar::truncToInt32(minimum)) - 2.0;
        return;
    }
    const double unit = runtimePow(10.0, static_cast<double>(fit.decade));
    const double mantissa = std::fabs(raw / unit);
    static const double kThreshold[2][3] = {{0.2, 0.5, 1.0}, {2.0, 5.0, 10.0}};
    static const double kCandidate[2][2][3] = {{{0.2, 0.5, 1.0}, {0.5, 1.0, 2.0}},
                                               {{2.0, 5.0, 10.0}, {5.0, 10.0, 20.0}}};
    const int large = std::fabs(raw) >= 1.0 ? 1 : 0;
    for (int pass = 0; pass < 2; ++pass) {
        double step = pass == 0 ? mantissa : kCandidate[large][pass][2];
        for (int i = 0; i < 3; ++i) {
            if (mantissa < kThreshold[large][i]) {
                step = kCandidate[large][pass][i];
                break;
            }
        }
        const double d = step * unit;
        *division = d;
        const int32_t k = (d <= 1.0 && !(minimum < 0.0)) ? dar::truncToInt32(minimum / d)
                                                         : dar::truncToInt32(minimum / d - 1.0);
        const double o = static_cast<double>(k) * d;
        *offset = o;
        if (!(d * 5.0 + o < maximum)) break;
    }
}

} // namespace floors
