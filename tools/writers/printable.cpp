#include "writers/printable.h"

#include <cstdio>

namespace tool {

namespace {

// Length of the well-formed UTF-8 sequence at `s[i]` that is not a control character,
// or 0.
size_t sequenceLength(const std::string &s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f) return 1;
    // Lead byte: number of continuation bytes and the allowed range of the first one
    // (which excludes overlong forms, surrogates and values beyond U+10FFFF).
    size_t more = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
        more = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
        more = 2;
        lo = c == 0xe0 ? 0xa0 : 0x80;
        hi = c == 0xed ? 0x9f : 0xbf;
    } else if (c >= 0xf0 && c <= 0xf4) {
        more = 3;
        lo = c == 0xf0 ? 0x90 : 0x80;
        hi = c == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (i + more >= s.size()) return 0;
    for (size_t k = 1; k <= more; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xbf)) return 0;
    }
    // C1 control characters (U+0080..U+009F).
    if (c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0) return 0;
    return more + 1;
}

} // namespace

std::string printable(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceLength(text, i);
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i]));
        out += escaped;
        ++i;
    }
    return out;
}

} // namespace tool
