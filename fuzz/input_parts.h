// A fuzz input of several files: leading option bytes, then the files' texts, each ended by
// a NUL (which no JSON text holds), the last by the input's end.
#ifndef DAR_FUZZ_INPUT_PARTS_H
#define DAR_FUZZ_INPUT_PARTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// At most `most` texts: the last one takes the rest, NULs included.
inline std::vector<std::string> inputParts(const uint8_t *data, size_t size, size_t most) {
    std::vector<std::string> parts;
    const char *at = reinterpret_cast<const char *>(data);
    const char *end = at + size;
    while (parts.size() + 1 < most) {
        const char *nul = at;
        while (nul != end && *nul != '\0')
            ++nul;
        if (nul == end) break;
        parts.emplace_back(at, nul);
        at = nul + 1;
    }
    parts.emplace_back(at, end);
    return parts;
}

#endif
