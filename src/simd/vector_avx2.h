// Four doubles per AVX register, operated on lane by lane; included by the AVX2 kernels
// only, which alone are compiled for AVX2.
#ifndef DAR_SIMD_VECTOR_AVX2_H
#define DAR_SIMD_VECTOR_AVX2_H

#include <immintrin.h>

namespace dar {
namespace {

struct Vec {
    static constexpr int kWidth = 4;
    __m256d v;
    static Vec load(const double *p) { return {_mm256_loadu_pd(p)}; }
    static Vec all(double x) { return {_mm256_set1_pd(x)}; }
    static Vec count(double first) {
        return {_mm256_add_pd(_mm256_set1_pd(first), _mm256_set_pd(3, 2, 1, 0))};
    }
    void store(double *p) const { _mm256_storeu_pd(p, v); }
    static Vec greater(Vec x, Vec m) { return {_mm256_max_pd(x.v, m.v)}; }
    static Vec smaller(Vec x, Vec m) { return {_mm256_min_pd(x.v, m.v)}; }
    // Lane by lane x toward zero to a whole number, a zero as +0: what the 32-bit
    // truncation gives converted back within 32 bits, trunc(x) beyond (NaN stays NaN).
    static Vec truncated(Vec x) {
        const __m256d whole = _mm256_round_pd(x.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d zero = _mm256_cmp_pd(whole, _mm256_setzero_pd(), _CMP_EQ_OQ);
        return {_mm256_andnot_pd(zero, whole)};
    }
};

inline Vec operator+(Vec a, Vec b) {
    return {_mm256_add_pd(a.v, b.v)};
}
inline Vec operator-(Vec a, Vec b) {
    return {_mm256_sub_pd(a.v, b.v)};
}
inline Vec operator*(Vec a, Vec b) {
    return {_mm256_mul_pd(a.v, b.v)};
}
inline Vec operator/(Vec a, Vec b) {
    return {_mm256_div_pd(a.v, b.v)};
}

} // namespace
} // namespace dar

#endif
