/*
 * Steps through text one UTF-8 character at a time, with utf8SequenceLength deciding what is well
 * formed, and writes escapes for what must not reach a terminal as it stands. appendShown makes
 * that decision for one character, and printable, printableCharacters and printableTail all build
 * on it. asciiShown has its own loop with a stricter rule, while shownLength and shortText only
 * cut by bytes and escape nothing.
 */
#include "text/printable.h"

#include "text/utf8.h"

#include <cstdio>

namespace tool {

namespace {

// The code point of the well-formed sequence of `length` bytes at text[at].
unsigned codePoint(const std::string &text, size_t at, size_t length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For E2 80 8B the value goes 0x2, 0x80, 0x200B.
    unsigned value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    return value;
}

// Characters that are well-formed but act on a terminal or on the order of what it shows.
bool escapedCharacter(unsigned c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The character at text[at] as shown, appended to `out`; returns the bytes it took.
size_t appendShown(const std::string &text, size_t at, std::string &out) {
    const size_t length = utf8SequenceLength(text, at);
    char escape[8];
    // Only one byte is consumed, so the scan moves on and tries the next byte afresh.
    if (length == 0) {
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[at]));
        out += escape;
        return 1;
    }
    const unsigned c = codePoint(text, at, length);
    if (!escapedCharacter(c)) {
        out.append(text, at, length);
        return length;
    }
    // The highest escaped code point is U+2069, so four hex digits are enough and the text with
    // its NUL takes at most 7 of the 8 bytes.
    std::snprintf(escape, sizeof escape, length == 1 ? "\\x%02x" : "\\u%04x", c);
    out += escape;
    return length;
}

} // namespace

std::string printable(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
        at += appendShown(text, at, out);
    return out;
}

std::vector<std::string> printableCharacters(const std::string &text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        out.emplace_back();
        at += appendShown(text, at, out.back());
    }
    return out;
}

size_t shownLength(const std::string &text) {
    if (text.size() <= kShownBytes) return text.size();
    size_t cut = kShownBytes;
    // Steps back over continuation bytes: a three-byte character starting at byte 39 moves the cut
    // from 40 to 39. A run of continuation bytes from the start gives 0, which leaves only the
    // note.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

std::string lengthNote(const std::string &text) {
    return "... (" + std::to_string(text.size()) + " bytes in all)";
}

// The result is still raw text; printing it on a terminal needs printable() as well.
std::string shortText(const std::string &text) {
    const size_t shown = shownLength(text);
    return shown == text.size() ? text : text.substr(0, shown) + lengthNote(text);
}

std::string printableTail(const std::string &text, size_t columns) {
    const std::vector<std::string> shown = printableCharacters(text);
    // An escape is its ASCII characters; any other character outside ASCII two columns.
    const auto width = [](const std::string &c) -> size_t {
        // A lone backslash has size 1 and an escape starts with one, so both count their bytes.
        return c.size() == 1 || c[0] == '\\' ? c.size() : 2;
    };
    size_t all = 0;
    for (const std::string &c : shown)
        all += width(c);
    if (all <= columns) return printable(text);
    const std::string cut = "...";
    if (columns < cut.size()) return "";
    std::string tail;
    size_t used = cut.size();
    // Goes from the end and stops at the first character that does not fit, so the tail has no
    // gaps. "/data/fibre.json" in 10 columns gives "...re.json".
    for (size_t i = shown.size(); i-- > 0 && used + width(shown[i]) <= columns;) {
        used += width(shown[i]);
        tail.insert(0, shown[i]);
    }
    return cut + tail;
}

std::string asciiShown(const std::string &text, size_t maxBytes) {
    std::string out;
    size_t at = 0;
    // The limit counts bytes of the input, not of the escaped output, and is tested only between
    // characters: one that starts before it is written whole, so `at` may end past maxBytes.
    for (; at < text.size() && at < maxBytes;) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        const size_t length = utf8SequenceLength(text, at);
        char escape[16];
        if (length == 1 && byte >= 0x20 && byte < 0x7F) {
            out += text[at++];
            continue;
        }
        if (length == 0)
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        else
            std::snprintf(escape, sizeof escape, "\\u%04x", codePoint(text, at, length));
        out += escape;
        at += length == 0 ? 1 : length;
    }
    if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace tool
