// The power function of the C run-time, behind one name so that no call site can be
// folded by the compiler (pow(x, 2.0) into x * x differs from the run-time's pow in
// the last bit) and so that the platform's choice of run-time lives in one place.
#ifndef DAR_COMMON_POWER_H
#define DAR_COMMON_POWER_H

namespace dar {

double runtimePow(double base, double exponent);

} // namespace dar

#endif
