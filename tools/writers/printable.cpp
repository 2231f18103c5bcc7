#include "writers/printable.h"

#include "writers/utf8.h"

#include <cstdio>

namespace tool {

namespace {

// Length of the well-formed UTF-8 sequence at `s[i]` that is not a control character,
// or 0.
size_t sequenceLength(const std::string &s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return c >= 0x20 && c < 0x7f ? 1 : 0;
    const size_t length = utf8SequenceLength(s, i);
    // C1 control characters (U+0080..U+009F).
    if (length == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0) return 0;
    return length;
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
