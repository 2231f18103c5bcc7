// Calling side of the measurement data library: the reads of its 16-bit answers.
#ifndef DAR_DATALIB_DATALIB_H
#define DAR_DATALIB_DATALIB_H

#include "vudu4410.h"

#include <cstdint>

namespace dar {

// The low 16 bits of a data-library answer, read as a signed number.
inline int16_t low16(int32_t value) {
    const int32_t bits = value & 0xFFFF;
    return static_cast<int16_t>(bits >= 0x8000 ? bits - 0x10000 : bits);
}

// The approximation kind selected now.
inline int16_t selectedAprox() {
    return low16(dg_cdSelectAprox(0, 0));
}

// The graph selection now.
inline int16_t selectedGraph() {
    return low16(dg_cdSelectGraph(0, 0));
}

} // namespace dar

#endif
