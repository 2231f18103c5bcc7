#include "common/fpenv.h"

#include <cfenv>
#include <cstdint>

namespace dar {

#if defined(_WIN32) && defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))

// The Windows run-time's default: x87 control word 0x027F (every exception masked,
// 53-bit precision, round to nearest) and MXCSR 0x1F80 (every exception masked, round
// to nearest, no flush-to-zero, no denormals-are-zero). Written directly: mingw's
// fesetenv(FE_DFL_ENV) and _fpreset run fninit, which leaves 64-bit precision.
// Pending exception flags of both units are cleared.
void resetFloatingPointState() {
    const uint16_t x87Control = 0x027F;
    const uint32_t sseControl = 0x1F80;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87Control));
    __asm__ volatile("ldmxcsr %0" : : "m"(sseControl));
}

#else

void resetFloatingPointState() {
    std::fesetenv(FE_DFL_ENV);
}

#endif

} // namespace dar
