// Fields of the data library's SaMatrixRecord, read in place at their byte offsets:
//   30               16-bit signed  wavelengthCount, n
//   32 + 4 i         32-bit signed  output wavelength i, whole nm (i < 100)
//   432 + 800 k + 8 i  double       weight of attenuation k in output wavelength i
// Each field is read with memcpy, so the record needs no particular alignment.
#ifndef DAR_ATTENUATION_SA_RECORD_H
#define DAR_ATTENUATION_SA_RECORD_H

#include <cstdint>
#include <cstring>

namespace dar {

constexpr int kSaMaxWavelengths = 100;
constexpr int kSaLastPosition = 450; // the attenuation graph has positions 0..450
constexpr int kSaWavelengthsOffset = 32;

inline int16_t saWavelengthCount(const void *record) {
    int16_t n;
    std::memcpy(&n, static_cast<const unsigned char *>(record) + 30, sizeof n);
    return n;
}

// Output wavelength i of a `wavelengths` field (the record's bytes from offset 32).
inline int32_t saWavelength(const void *wavelengths, int32_t i) {
    int32_t nm;
    std::memcpy(&nm, static_cast<const unsigned char *>(wavelengths) + 4 * i, sizeof nm);
    return nm;
}

inline double saWeight(const void *record, int k, int32_t i) {
    double w;
    std::memcpy(&w, static_cast<const unsigned char *>(record) + 432 + 800 * k + 8 * i, sizeof w);
    return w;
}

} // namespace dar

#endif
