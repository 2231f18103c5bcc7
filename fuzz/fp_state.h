// The calling thread's floating-point control state on x86: what the C run-time reports
// (rounding direction, exceptions that trap) and the two hardware control words. The
// fit must leave the run-time default behind, whatever it was handed.
#ifndef DAR_FUZZ_FP_STATE_H
#define DAR_FUZZ_FP_STATE_H

#if !defined(__x86_64__) && !defined(__i386__)
#error "the floating-point state checks read x86 control words"
#endif

#include <cfenv>
#include <cstdint>
#include <xmmintrin.h>

namespace fpstate {

// Control words of the run-time default: x87 with every exception masked, 53-bit
// precision, round to nearest; SSE with every exception masked, round to nearest, no
// flush-to-zero and no denormals-are-zero.
constexpr uint16_t kDefaultX87 = 0x037F;
constexpr uint32_t kDefaultMxcsr = 0x1F80;
// The MXCSR's six exception flags are sticky results, not control.
constexpr uint32_t kMxcsrFlags = 0x003F;

inline uint16_t x87ControlWord() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void setX87ControlWord(uint16_t cw) {
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

struct Control {
    int rounding;
    int trapping;
    uint16_t x87;
    uint32_t mxcsr;

    bool operator==(const Control &o) const {
        return rounding == o.rounding && trapping == o.trapping && x87 == o.x87 && mxcsr == o.mxcsr;
    }
    bool operator!=(const Control &o) const { return !(*this == o); }
};

inline Control current() {
    return Control{fegetround(), fegetexcept(), x87ControlWord(), _mm_getcsr() & ~kMxcsrFlags};
}

inline bool isDefault(const Control &c) {
    return c.rounding == FE_TONEAREST && c.trapping == 0 && c.x87 == kDefaultX87 &&
           c.mxcsr == kDefaultMxcsr;
}

// Leaves the default for a state chosen by the low five bits of `how`: a rounding
// direction, traps on division by zero, invalid operations and overflow, 24-bit x87
// precision, flush-to-zero with denormals-are-zero.
inline void perturb(uint8_t how) {
    static const int rounding[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    fesetround(rounding[how & 3]);
    if (how & 4) feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (how & 8) setX87ControlWord(static_cast<uint16_t>(x87ControlWord() & ~0x0300));
    if (how & 16) _mm_setcsr(_mm_getcsr() | 0x8040);
}

// A state that a host may leave behind for any export, chosen by the low six bits of
// `how`: a rounding direction, the x87 precision (24, 53 or 64 bits), flush-to-zero,
// denormals-are-zero. Every exception stays masked: only the fit resets the state, so a
// trap before any other export would be the host's, not the library's.
inline void perturbHost(uint8_t how) {
    static const int rounding[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    static const uint16_t precision[4] = {0x0200, 0x0000, 0x0200, 0x0300};
    fesetround(rounding[how & 3]);
    setX87ControlWord(
        static_cast<uint16_t>((x87ControlWord() & ~0x0300) | precision[(how >> 2) & 3]));
    uint32_t mxcsr = _mm_getcsr();
    if (how & 16) mxcsr |= 0x8000; // flush-to-zero
    if (how & 32) mxcsr |= 0x0040; // denormals-are-zero
    _mm_setcsr(mxcsr);
}

inline void restoreDefault() {
    fesetenv(FE_DFL_ENV);
}

} // namespace fpstate

#endif
