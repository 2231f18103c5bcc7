/*
 * Parses the limits text embedded in the program into a category list on the first call and
 * returns that same list afterwards.
 */
#include "reading/builtin_categories.h"

#include "model/category_names.h"
#include "reading/limits_file.h"

#include <cstddef>
#include <stdexcept>
#include <string>

// limits/itu-t.json's bytes, written by cmake/EmbedText.cmake.
extern const unsigned char kItuTLimits[];
extern const std::size_t kItuTLimits_size;

namespace tool {

const std::vector<Category> &builtInCategories() {
    // If the initialiser throws, the static stays uninitialised and the next call parses again.
    static const std::vector<Category> all = [] {
        const std::string text(reinterpret_cast<const char *>(kItuTLimits), kItuTLimits_size);
        std::vector<Category> out;
        std::string error;
        if (!parseLimitsCategories("limits/itu-t.json", text, out, error))
            throw std::logic_error("the built-in categories are refused: " + error);
        for (Category &c : out) {
            // The key is made from the bare title, so this must come before the prefix is added.
            c.key = categoryKey(c.title);
            c.title = "ITU-T " + c.title;
            c.file.clear();
        }
        return out;
    }();
    return all;
}

} // namespace tool
