#include "common/power.h"

#include <cmath>

#if defined(_WIN32) && defined(__MINGW32__)
// mingw-w64 links its own x87 pow (libmingwex) under the name pow; at double precision it
// is off by up to ten units in the last place. The C run-time that the DLL loads anyway,
// msvcrt.dll, has its own; its import slot holds its address.
extern "C" double(__cdecl *msvcrtPow)(double, double) __asm__("__imp__pow");
#endif

namespace dar {

// Compiled with -fno-builtin-pow: this is a real call of the run-time's pow.
double runtimePow(double base, double exponent) {
#if defined(_WIN32) && defined(__MINGW32__)
    return msvcrtPow(base, exponent);
#else
    return std::pow(base, exponent);
#endif
}

} // namespace dar
