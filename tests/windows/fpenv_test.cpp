// The floating-point state that a fit leaves, read back from the control registers: the
// Windows run-time's default, x87 control word 0x027F (53-bit precision, round to
// nearest, every exception masked; bit 6 always reads 1) and MXCSR 0x1F80 (round to
// nearest, every exception masked, neither flush-to-zero nor denormals-are-zero), the
// sticky exception flags of MXCSR aside. Whatever state the caller left before.
#include "dar4410.h"
#include "sim_fixture.h"

#include <cstdint>

namespace {

uint16_t x87Control() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

uint32_t sseControl() {
    uint32_t csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return csr;
}

void setControls(uint16_t cw, uint32_t csr) {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw));
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

constexpr uint32_t kSseFlags = 0x003F;

struct Hostile {
    const char *name;
    uint16_t cw;
    uint32_t csr;
};

// 64-bit precision, round up, division by zero and invalid unmasked; MXCSR round toward
// zero, flush-to-zero, denormals-are-zero, the same two unmasked, a sticky flag set.
const Hostile kHostile[] = {
    {"extendedRoundUpTrapping", 0x0B7A, 0xE000 | 0x0040 | 0x1D00 | 0x0020},
    {"singleRoundDownMasked", 0x047F, 0x3F80},
    {"alreadyDefault", 0x027F, 0x1F80},
};

using FloatingPointStateTest = SimTest;

TEST_F(FloatingPointStateTest, FitLeavesTheRunTimeDefault) {
    // A fit that succeeds and one that fails at once on its kind.
    for (int kind : {APROX_SELLMEIER5, 7}) {
        for (const Hostile &h : kHostile) {
            const int32_t wl[4] = {1310000, 1490000, 1550000, 1625000};
            const int32_t markers[4] = {1000, 1040, 1170, 1390};
            for (int n = 0; n < 4; ++n) {
                sim().wavelength[n] = wl[n];
                sim().marker[n] = markers[n];
                sim().mark[n] = 1;
            }
            sim().lengthFactor = 50000.0;
            sim().aprox = kind;
            setControls(h.cw, h.csr);
            const int32_t status = a_CDCalcCoef();
            const uint16_t cw = x87Control();
            const uint32_t csr = sseControl();
            EXPECT_EQ(kind == 7 ? DAR_FAIL : DAR_OK, status) << h.name;
            EXPECT_EQ(0x027Fu, cw) << h.name << " kind " << kind << std::hex << " cw " << cw;
            EXPECT_EQ(0x1F80u, csr & ~kSseFlags)
                << h.name << " kind " << kind << std::hex << " mxcsr " << csr;
        }
    }
}

} // namespace
