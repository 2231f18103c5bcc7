#include "model/category_names.h"

namespace tool {

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The folding of a letter of U+00C0 to U+017F (CaseFolding.txt 15.0, statuses C and S, both
// ends in that range); any other code point as it is.
unsigned foldLatin(unsigned c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20; // À..Þ, not ×
    if (c == 0x178) return 0xFF;                              // Ÿ
    // Latin Extended-A's capitals, each followed by its small letter.
    const bool even = c % 2 == 0;
    if ((c >= 0x100 && c <= 0x12E && even) || (c >= 0x132 && c <= 0x136 && even) ||
        (c >= 0x139 && c <= 0x147 && !even) || (c >= 0x14A && c <= 0x176 && even) ||
        (c >= 0x179 && c <= 0x17D && !even))
        return c + 1;
    return c;
}

// Only the ASCII letters and digits, in lower case.
std::string lettersAndDigits(const std::string &text) {
    std::string out;
    for (char c : text) {
        const char l = lowerAscii(c);
        if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) out += l;
    }
    return out;
}

} // namespace

std::string categoryName(const Category &c) {
    const std::string prefix = "ITU-T ";
    return c.title.compare(0, prefix.size(), prefix) == 0 ? c.title.substr(prefix.size()) : c.title;
}

std::string foldedName(const std::string &name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        const unsigned char next =
            i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        // U+00C0 to U+017F: two bytes, C3 80 to C5 BF. A continuation byte never starts one,
        // so a longer character or a stray byte is passed on as it is.
        if (lead >= 0xC3 && lead <= 0xC5 && (next & 0xC0) == 0x80) {
            const unsigned folded = foldLatin((lead & 0x1Fu) << 6 | (next & 0x3Fu));
            out += static_cast<char>(0xC0 | folded >> 6);
            out += static_cast<char>(0x80 | (folded & 0x3F));
            ++i;
            continue;
        }
        out += lowerAscii(name[i]);
    }
    return out;
}

bool sameName(const std::string &a, const std::string &b) {
    return foldedName(a) == foldedName(b);
}

std::string categoryKey(const std::string &name) {
    std::string out;
    for (char c : foldedName(name))
        if (c != '.') out += c;
    return out;
}

std::string trimmedName(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool namesCategory(const std::string &given, const Category &c) {
    const std::string name = foldedName(trimmedName(given));
    return !name.empty() &&
           (name == c.key || name == foldedName(categoryName(c)) || name == foldedName(c.title));
}

bool nearCategory(const std::string &given, const Category &c) {
    if (namesCategory(given, c)) return false;
    std::string wanted = lettersAndDigits(given);
    // "ITU-T G.652.D" written otherwise: the prefix's letters are not the name's.
    if (wanted.compare(0, 4, "itut") == 0) wanted.erase(0, 4);
    return !wanted.empty() && wanted == lettersAndDigits(categoryName(c));
}

} // namespace tool
