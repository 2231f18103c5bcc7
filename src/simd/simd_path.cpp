#include "simd/simd_path.h"

#include <cpuid.h>
#include <cstdlib>
#include <cstring>

namespace dar {
namespace {

// -1 until the first call decides; plain integers, so loading the library runs nothing.
int chosenPath = -1;
int widestPath = -1;

bool osSavesYmmState() {
    unsigned int eax = 0, edx = 0;
    // XGETBV with ECX = 0 reads XCR0: bit 1 SSE state, bit 2 AVX (upper YMM) state.
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    (void)edx;
    return (eax & 6u) == 6u;
}

// Three CPUID instructions: the highest leaf once (__get_cpuid_max also makes sure, on
// 32-bit x86, that the processor has CPUID at all), then leaves 1 and 7 directly. Under a
// hypervisor each CPUID traps and costs microseconds; __get_cpuid and __get_cpuid_count
// would each ask for the highest leaf again, five instructions in all.
SimdPath probeWidestPath() {
    const unsigned int maxLeaf = __get_cpuid_max(0, nullptr);
    if (maxLeaf < 1) return kSimdScalar;
    unsigned int eax, ebx, ecx, edx;
    __cpuid(1, eax, ebx, ecx, edx);
    if (!(edx & bit_SSE2)) return kSimdScalar;
    const bool avx = (ecx & bit_AVX) && (ecx & bit_OSXSAVE) && osSavesYmmState();
    if (!avx || maxLeaf < 7) return kSimdSse2;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_AVX2) ? kSimdAvx2 : kSimdSse2;
}

} // namespace

SimdPath widestSimdPath() {
    // CPUID may trap to a hypervisor: asked once.
    if (widestPath < 0) widestPath = probeWidestPath();
    return static_cast<SimdPath>(widestPath);
}

SimdPath requestedSimdPath(const char *value, SimdPath widest) {
    SimdPath wanted;
    if (value == nullptr || value[0] == '\0') {
        wanted = widest;
    } else if (std::strcmp(value, "avx2") == 0) {
        wanted = kSimdAvx2;
    } else if (std::strcmp(value, "sse2") == 0) {
        wanted = kSimdSse2;
    } else {
        // "scalar", and anything unrecognised: the narrowest path is the one that asks
        // nothing of the processor.
        wanted = kSimdScalar;
    }
    return wanted < widest ? wanted : widest;
}

SimdPath simdPath() {
    if (chosenPath < 0)
        chosenPath = requestedSimdPath(std::getenv("DAR4410_SIMD"), widestSimdPath());
    return static_cast<SimdPath>(chosenPath);
}

void setSimdPath(SimdPath path) {
    const SimdPath widest = widestSimdPath();
    chosenPath = path < widest ? path : widest;
}

} // namespace dar
