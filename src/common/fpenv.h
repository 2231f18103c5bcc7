// The calling thread's floating-point state.
#ifndef DAR_COMMON_FPENV_H
#define DAR_COMMON_FPENV_H

namespace dar {

// Run-time default: round to nearest, 53-bit (double) precision, every exception
// masked, so that each operation is one rounded double operation and a division by
// zero or an invalid operation yields an infinity or NaN instead of a trap.
void resetFloatingPointState();

} // namespace dar

#endif
