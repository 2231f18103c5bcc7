// Two doubles per SSE2 register, operated on lane by lane; included by the SSE2 kernels
// only.
#ifndef DAR_SIMD_VECTOR_SSE2_H
#define DAR_SIMD_VECTOR_SSE2_H

#include <emmintrin.h>

namespace dar {
namespace {

struct Vec {
    static constexpr int kWidth = 2;
    __m128d v;
    static Vec load(const double *p) { return {_mm_loadu_pd(p)}; }
    static Vec all(double x) { return {_mm_set1_pd(x)}; }
    // first, first + 1: whole numbers, exact in every lane.
    static Vec count(double first) { return {_mm_add_pd(_mm_set1_pd(first), _mm_set_pd(1, 0))}; }
    void store(double *p) const { _mm_storeu_pd(p, v); }
    // Lane by lane x > m ? x : m and x < m ? x : m (the comparisons false for NaN).
    static Vec greater(Vec x, Vec m) { return {_mm_max_pd(x.v, m.v)}; }
    static Vec smaller(Vec x, Vec m) { return {_mm_min_pd(x.v, m.v)}; }
};

inline Vec operator+(Vec a, Vec b) {
    return {_mm_add_pd(a.v, b.v)};
}
inline Vec operator-(Vec a, Vec b) {
    return {_mm_sub_pd(a.v, b.v)};
}
inline Vec operator*(Vec a, Vec b) {
    return {_mm_mul_pd(a.v, b.v)};
}
inline Vec operator/(Vec a, Vec b) {
    return {_mm_div_pd(a.v, b.v)};
}

} // namespace
} // namespace dar

#endif
