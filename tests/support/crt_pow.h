// The C run-time's pow, as the library calls it, for expected values computed in tests.
// On mingw-w64 builds std::pow is mingw's own x87 pow (libmingwex); the library calls
// msvcrt.dll's, reached here through the same import slot.
#ifndef DAR_TESTS_CRT_POW_H
#define DAR_TESTS_CRT_POW_H

#include <cmath>

#if defined(_WIN32) && defined(__MINGW32__)
extern "C" double(__cdecl *testMsvcrtPow)(double, double) __asm__("__imp__pow");
#endif

inline double crtPow(double base, double exponent) {
#if defined(_WIN32) && defined(__MINGW32__)
    return testMsvcrtPow(base, exponent);
#else
    return std::pow(base, exponent);
#endif
}

#endif
