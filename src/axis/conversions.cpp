// Exported conversions between wavelength (nm), frequency (THz) and horizontal graph
// position. Each reads the bound axis record afresh; value to position forms the quotient
// by the scale before the multiplication by 50 and truncates the product.
#include "axis/axis.h"
#include "common/truncate.h"
#include "dar4410.h"

using namespace dar;

extern "C" {

DAR_API int32_t DAR_CALL a_WlenToPosition(double wavelength) {
    return truncToInt32(((wavelength - kWavelengthOrigin) / boundAxis().scale) * 50.0);
}

DAR_API int32_t DAR_CALL a_FreqToPosition(double frequency) {
    return truncToInt32(((kFrequencyOrigin - frequency) / boundAxis().scale) * 50.0);
}

DAR_API double DAR_CALL a_WlenToFreq(double wavelength, int16_t digits) {
    return wlenToFreq(wavelength, digits);
}

DAR_API double DAR_CALL a_FreqToWlen(double frequency, int16_t digits) {
    return freqToWlen(frequency, digits);
}

DAR_API double DAR_CALL a_PositionToWlen(int16_t position) {
    return positionToWlen(position, boundAxis());
}

DAR_API double DAR_CALL a_PositionToFreq(int16_t position) {
    return positionToFreq(position, boundAxis());
}

} // extern "C"
