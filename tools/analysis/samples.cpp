#include "analysis/samples.h"

#include <algorithm>

namespace tool {

namespace {

bool earlierNm(const std::pair<double, const LevelRow *> &a,
               const std::pair<double, const LevelRow *> &b) {
    return a.first < b.first;
}

} // namespace

Samples samplesOf(const std::vector<LevelRow> &first, const std::vector<LevelRow> *then) {
    Samples out;
    out.byNm.reserve(first.size() + (then != nullptr ? then->size() : 0));
    // Each list in order of wavelength (usually it is already), then the two merged: stable
    // throughout, so that of two rows at one wavelength the one given first stays first.
    // A NaN wavelength equals no wavelength asked for, and would break the order's rule.
    const auto add = [&out](const std::vector<LevelRow> &rows) {
        const auto from = out.byNm.end() - out.byNm.begin();
        for (const LevelRow &row : rows)
            if (row.wavelengthNm == row.wavelengthNm) out.byNm.emplace_back(row.wavelengthNm, &row);
        if (!std::is_sorted(out.byNm.begin() + from, out.byNm.end(), earlierNm))
            std::stable_sort(out.byNm.begin() + from, out.byNm.end(), earlierNm);
        return from;
    };
    add(first);
    if (then != nullptr) {
        const auto middle = add(*then);
        std::inplace_merge(out.byNm.begin(), out.byNm.begin() + middle, out.byNm.end(), earlierNm);
    }
    const auto sameNm = [](const std::pair<double, const LevelRow *> &a,
                           const std::pair<double, const LevelRow *> &b) {
        return a.first == b.first;
    };
    out.byNm.erase(std::unique(out.byNm.begin(), out.byNm.end(), sameNm), out.byNm.end());
    return out;
}

const LevelRow *sampleAt(const Samples &samples, double nm) {
    const std::pair<double, const LevelRow *> key(nm, nullptr);
    const auto at = std::lower_bound(samples.byNm.begin(), samples.byNm.end(), key, earlierNm);
    return at != samples.byNm.end() && at->first == nm ? at->second : nullptr;
}

} // namespace tool
