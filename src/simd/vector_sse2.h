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
    // Lane by lane x toward zero to a whole number, a zero as +0: what the 32-bit
    // truncation gives converted back within 32 bits, trunc(x) beyond (NaN stays NaN).
    // SSE2 has no truncation in double precision: below 2^52, adding and subtracting 2^52
    // rounds a value to one of its two neighbouring whole numbers, exactly, in any
    // rounding direction, and the upper one less 1 is the lower. Where every lane lies
    // from 1 to 2^52 (a graph's wavelengths) that is all; otherwise the same on |x|, the
    // sign put back, a zero (-0 where the rounding direction is downward) made +0, and
    // from 2^52 on (every double whole there), infinities and NaN x itself.
    static Vec truncated(Vec x) {
        const __m128d big = _mm_set1_pd(4503599627370496.0); // 2^52
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d within = _mm_and_pd(_mm_cmpge_pd(x.v, one), _mm_cmplt_pd(x.v, big));
        if (_mm_movemask_pd(within) == 3) {
            const __m128d whole = _mm_sub_pd(_mm_add_pd(x.v, big), big);
            return {_mm_sub_pd(whole, _mm_and_pd(_mm_cmpgt_pd(whole, x.v), one))};
        }
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d magnitude = _mm_andnot_pd(sign, x.v);
        __m128d whole = _mm_sub_pd(_mm_add_pd(magnitude, big), big);
        whole = _mm_sub_pd(whole, _mm_and_pd(_mm_cmpgt_pd(whole, magnitude), one));
        const __m128d zero = _mm_cmpeq_pd(whole, _mm_setzero_pd());
        whole = _mm_andnot_pd(zero, _mm_or_pd(whole, _mm_and_pd(sign, x.v)));
        const __m128d small = _mm_cmplt_pd(magnitude, big); // false for NaN
        return {_mm_or_pd(_mm_and_pd(small, whole), _mm_andnot_pd(small, x.v))};
    }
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
