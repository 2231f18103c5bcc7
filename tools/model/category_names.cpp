#include "model/category_names.h"

namespace tool {

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(const std::string &text) {
    std::string out;
    for (char c : text)
        out += lowerAscii(c);
    return out;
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

std::string categoryKey(const std::string &name) {
    std::string out;
    for (char c : name)
        if (c != '.') out += lowerAscii(c);
    return out;
}

std::string trimmedName(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool namesCategory(const std::string &given, const Category &c) {
    const std::string name = lowered(trimmedName(given));
    return !name.empty() &&
           (name == c.key || name == lowered(categoryName(c)) || name == lowered(c.title));
}

bool nearCategory(const std::string &given, const Category &c) {
    if (namesCategory(given, c)) return false;
    std::string wanted = lettersAndDigits(given);
    // "ITU-T G.652.D" written otherwise: the prefix's letters are not the name's.
    if (wanted.compare(0, 4, "itut") == 0) wanted.erase(0, 4);
    return !wanted.empty() && wanted == lettersAndDigits(categoryName(c));
}

} // namespace tool
