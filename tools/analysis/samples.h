#ifndef DAR_TOOLS_SAMPLES_H
#define DAR_TOOLS_SAMPLES_H

// A result's rows by wavelength: the one lookup of a sample that the checks and the route make
// at every band wavelength, so that a band of n samples costs n log n, not n squared.
#include "model/results.h"

#include <utility>
#include <vector>

namespace tool {

struct Samples {
    std::vector<std::pair<double, const LevelRow *>> byNm; // ascending; one row a wavelength
};

// The rows of `first`, then those of `then` at a wavelength `first` lacks; the earlier row
// of one wavelength is kept. The rows are referred to, not copied: they outlive the index.
Samples samplesOf(const std::vector<LevelRow> &first, const std::vector<LevelRow> *then = nullptr);

// The row at exactly nm, or null.
const LevelRow *sampleAt(const Samples &samples, double nm);

} // namespace tool

#endif
