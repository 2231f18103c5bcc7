// The sixteen exports as the instrument's application reaches them: DAR4410.dll loaded
// with LoadLibrary and each function looked up with GetProcAddress under its decorated
// name. These definitions stand where the import library would, so a test program built
// with them calls every export through the address that the lookup returned.
#include "dar4410.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function> Function byName(const char *decorated) {
    static const HMODULE dll = LoadLibraryA("DAR4410.dll");
    const FARPROC found = dll != nullptr ? GetProcAddress(dll, decorated) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "DAR4410.dll has no export %s\n", decorated);
        std::abort();
    }
    // void (*)(void) converts to any function pointer type without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(found));
}

} // namespace

#define DAR_BY_NAME(function, decorated)                                                           \
    static const auto target = byName<decltype(&function)>(decorated)

extern "C" {

void DAR_CALL a_SetCdGraphDataPos(double *graph, CdGraphPos *graphPos) {
    DAR_BY_NAME(a_SetCdGraphDataPos, "_a_SetCdGraphDataPos@8");
    target(graph, graphPos);
}

int32_t DAR_CALL a_WlenToPosition(double wavelength) {
    DAR_BY_NAME(a_WlenToPosition, "_a_WlenToPosition@8");
    return target(wavelength);
}

int32_t DAR_CALL a_FreqToPosition(double frequency) {
    DAR_BY_NAME(a_FreqToPosition, "_a_FreqToPosition@8");
    return target(frequency);
}

double DAR_CALL a_PositionToWlen(int16_t position) {
    DAR_BY_NAME(a_PositionToWlen, "_a_PositionToWlen@4");
    return target(position);
}

double DAR_CALL a_PositionToFreq(int16_t position) {
    DAR_BY_NAME(a_PositionToFreq, "_a_PositionToFreq@4");
    return target(position);
}

double DAR_CALL a_WlenToFreq(double wavelength, int16_t digits) {
    DAR_BY_NAME(a_WlenToFreq, "_a_WlenToFreq@12");
    return target(wavelength, digits);
}

double DAR_CALL a_FreqToWlen(double frequency, int16_t digits) {
    DAR_BY_NAME(a_FreqToWlen, "_a_FreqToWlen@12");
    return target(frequency, digits);
}

int32_t DAR_CALL a_CDCalcCoef(void) {
    DAR_BY_NAME(a_CDCalcCoef, "_a_CDCalcCoef@0");
    return target();
}

int32_t DAR_CALL a_CDCalcLevel(double wavelength, double *delay, double *dispersion,
                               double *slope) {
    DAR_BY_NAME(a_CDCalcLevel, "_a_CDCalcLevel@20");
    return target(wavelength, delay, dispersion, slope);
}

int32_t DAR_CALL a_CDMakeGraph(void) {
    DAR_BY_NAME(a_CDMakeGraph, "_a_CDMakeGraph@0");
    return target();
}

int32_t DAR_CALL a_CDGetCoef(double *coef) {
    DAR_BY_NAME(a_CDGetCoef, "_a_CDGetCoef@4");
    return target(coef);
}

int32_t DAR_CALL a_CDGetZeroDispWavelen(double *wavelength) {
    DAR_BY_NAME(a_CDGetZeroDispWavelen, "_a_CDGetZeroDispWavelen@4");
    return target(wavelength);
}

int32_t DAR_CALL a_CDGetTotalDispersion(double wavelength, double *total) {
    DAR_BY_NAME(a_CDGetTotalDispersion, "_a_CDGetTotalDispersion@12");
    return target(wavelength, total);
}

int32_t DAR_CALL a_CDGetVertScale(double *division, double *offset) {
    DAR_BY_NAME(a_CDGetVertScale, "_a_CDGetVertScale@8");
    return target(division, offset);
}

int32_t DAR_CALL a_SAMakeGraph(void) {
    DAR_BY_NAME(a_SAMakeGraph, "_a_SAMakeGraph@0");
    return target();
}

int32_t DAR_CALL a_SACalcLevel(double wavelength, double *level) {
    DAR_BY_NAME(a_SACalcLevel, "_a_SACalcLevel@12");
    return target(wavelength, level);
}

} // extern "C"
