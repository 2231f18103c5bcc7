// A data library loaded earlier into the process's global scope stands in for the
// stand-in: this program defines one of the sixteen functions itself, and the analysis
// library must call this definition, not the one in libvudu4410.
#include "dar4410.h"
#include "vudu4410.h"

#include <cstdio>

static int interposedCalls = 0;

extern "C" int32_t dg_cdSelectAprox(int32_t, int32_t) {
    ++interposedCalls;
    return 7; // no approximation: the fit stops after gathering its inputs
}

int main() {
    const int32_t status = a_CDCalcCoef();
    if (status != -1 || interposedCalls != 1) {
        std::printf("interposed dg_cdSelectAprox not used: status %d, calls %d\n", status,
                    interposedCalls);
        return 1;
    }
    std::printf("interposed data library used\n");
    return 0;
}
