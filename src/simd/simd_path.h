// Which vector instructions the graph fills and the extremes scan use. Every path gives
// the same bits: the same double operations per element, in the same order; only the
// number of elements per instruction differs.
#ifndef DAR_SIMD_SIMD_PATH_H
#define DAR_SIMD_SIMD_PATH_H

namespace dar {

enum SimdPath { kSimdScalar = 0, kSimdSse2 = 1, kSimdAvx2 = 2 };

// The path in use: chosen at the first call, from the processor and DAR4410_SIMD, and
// kept for the life of the library. No work happens at load time.
SimdPath simdPath();

// The widest path that the processor and the operating system support (AVX2 needs the
// OS to save the YMM registers, which XGETBV reports).
SimdPath widestSimdPath();

// The path that DAR4410_SIMD asks for, capped at `widest`: "scalar", "sse2" or "avx2";
// unset or empty gives `widest`, any other value the scalar path.
SimdPath requestedSimdPath(const char *value, SimdPath widest);

// Replaces the path in use, capped at the widest available (for the tests, which compare
// every path within one process).
void setSimdPath(SimdPath path);

} // namespace dar

#endif
