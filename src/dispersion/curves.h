// The fitted curves and their first two derivatives, term by term. A term c*K*l^n is
// formed as (l^n * K) * c and every sum runs left to right as written; the powers are
// passed in, so each caller decides which come from pow and how often. The point
// evaluation and the graphs share these, except the five-term delay and slope, which the
// two sum in different orders. T is double, or a vector of doubles whose operators work
// lane by lane (the vector graph fills), so that every path forms the same operations.
#ifndef DAR_DISPERSION_CURVES_H
#define DAR_DISPERSION_CURVES_H

#include "dispersion/coefficients.h"

namespace dar {

// ---- Three-term Sellmeier: tau = K1 + K0*l^2 + K2*l^-2 --------------------------------

// K2*l^-2 + K0*l^2 + K1, with l^-2 and l^2 from pow.
template <typename T> inline T sellmeier3Delay(const CdCoefficients &k, T lm2, T l2) {
    return lm2 * k.K2 + l2 * k.K0 + k.K1;
}

// 2*(K0*l) - (2*K2)/l^3, with l^3 = (l*l)*l.
template <typename T> inline T sellmeier3Dispersion(const CdCoefficients &k, T l, T l3) {
    return 2.0 * (k.K0 * l) - (2.0 * k.K2) / l3;
}

// (6*K2)/l^4 + 2*K0, with l^4 = ((l*l)*l)*l.
template <typename T> inline T sellmeier3Slope(const CdCoefficients &k, T l4) {
    return (k.K2 * 6.0) / l4 + 2.0 * k.K0;
}

// ---- Quadratic: tau = K0*l^2 + K1*l + K2; K0*l formed once --------------------------

template <typename T> inline T quadraticDelay(const CdCoefficients &k, T l, T k0l) {
    return (k0l + k.K1) * l + k.K2;
}

template <typename T> inline T quadraticDispersion(const CdCoefficients &k, T k0l) {
    return 2.0 * k0l + k.K1;
}

inline double quadraticSlope(const CdCoefficients &k) {
    return 2.0 * k.K0;
}

// ---- Five-term Sellmeier: tau = K0*l^4 + K1*l^2 + K2 + K3*l^-2 + K4*l^-4 ------------

// Point evaluation: K3*l^-2 + K0*l^4 + K1*l^2 + K4*l^-4 + K2.
template <typename T>
inline T sellmeier5DelayAtPoint(const CdCoefficients &k, T lm4, T l2, T lm2, T l4) {
    return lm2 * k.K3 + l4 * k.K0 + l2 * k.K1 + lm4 * k.K4 + k.K2;
}

// Graph: K4*l^-4 + K3*l^-2 + K1*l^2 + K0*l^4 + K2.
template <typename T>
inline T sellmeier5DelayOnGraph(const CdCoefficients &k, T lm4, T lm2, T l2, T l4) {
    return lm4 * k.K4 + lm2 * k.K3 + l2 * k.K1 + l4 * k.K0 + k.K2;
}

// 4*K0*l^3 + 2*K1*l - 2*K3*l^-3 - 4*K4*l^-5.
template <typename T>
inline T sellmeier5Dispersion(const CdCoefficients &k, T l, T l3, T lm3, T lm5) {
    return (l3 * k.K0) * 4.0 + (l * k.K1) * 2.0 - (lm3 * k.K3) * 2.0 - (lm5 * k.K4) * 4.0;
}

// Point evaluation: 20*K4*l^-6 + 12*K0*l^2 + 6*K3*l^-4 + 2*K1.
template <typename T> inline T sellmeier5SlopeAtPoint(const CdCoefficients &k, T lm6, T l2, T lm4) {
    return (lm6 * k.K4) * 20.0 + (l2 * k.K0) * 12.0 + (lm4 * k.K3) * 6.0 + k.K1 * 2.0;
}

// Graph: 20*K4*l^-6 + 6*K3*l^-4 + 12*K0*l^2 + 2*K1.
template <typename T> inline T sellmeier5SlopeOnGraph(const CdCoefficients &k, T lm6, T lm4, T l2) {
    return (lm6 * k.K4) * 20.0 + (lm4 * k.K3) * 6.0 + (l2 * k.K0) * 12.0 + k.K1 * 2.0;
}

} // namespace dar

#endif
