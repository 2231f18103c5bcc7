/*
 * Turns the run's options and a file's stated fibre category into the list of limits to hold that
 * file against. A name is first looked up among the built-in categories; one that finds no match
 * becomes a category without limits that carries its reason in notChecked, which checkAgainst
 * turns into a NotChecked verdict. Named checks take precedence over a limits file, which is used
 * only when no check is given.
 */
#include "analysis/categories.h"

#include "model/category_names.h"
#include "text/printable.h"

namespace tool {

// The pointer leads into builtIn, so it holds only while that vector lives unchanged.
const Category *findCategory(const std::vector<Category> &builtIn, const std::string &name) {
    for (const Category &c : builtIn)
        if (namesCategory(name, c)) return &c;
    return nullptr;
}

std::string categoryNames(const std::vector<Category> &builtIn) {
    std::string out;
    for (const Category &c : builtIn)
        out += (out.empty() ? "" : ", ") + categoryName(c);
    return out;
}

Category categoryForFibre(const std::vector<Category> &builtIn, const std::string &name) {
    if (const Category *c = findCategory(builtIn, name)) return *c;
    Category none;
    const std::string trimmed = trimmedName(name);
    // An empty name gets the key auto, so the result still has a key to be reported under.
    none.key = trimmed.empty() ? kCheckAuto : trimmed;
    // Escaped, so that a name with a character that does not show is never printed as if
    // it were the built-in name it resembles.
    const std::string shown = "\"" + asciiShown(trimmed) + "\"";
    none.title = trimmed.empty() ? "no category" : shown;
    if (trimmed.empty()) {
        none.notChecked = "the file names no fibre.category";
        return none;
    }
    // Reached only after the exact lookup has failed, so a near name is explained but never given
    // the limits of the category it resembles.
    for (const Category &c : builtIn)
        if (nearCategory(trimmed, c)) {
            none.notChecked = "fibre.category " + shown + " is not " + categoryName(c) +
                              ", though near it: it holds characters that " + categoryName(c) +
                              " does not; no limits are held against the file";
            return none;
        }
    none.notChecked = "no built-in limits for " + shown + " (built in: " + categoryNames(builtIn) +
                      "; limits/SOURCES.md)";
    return none;
}

bool checking(const RunOptions &o) {
    return !o.checks.empty() || !o.limits.empty();
}

bool checkingList(const RunOptions &o) {
    // A single named category is not a list; two names, or auto alone, are.
    return o.checks.size() > 1 || (o.checks.size() == 1 && o.checks[0] == kCheckAuto);
}

std::vector<Category> checkCategories(const RunOptions &o, const FibreInfo &fibre) {
    if (o.checks.empty())
        return o.limits.empty() ? std::vector<Category>{} : std::vector<Category>{o.limitsFile};
    std::vector<Category> out;
    for (const std::string &key : o.checks) {
        if (key == kCheckAuto) {
            out.push_back(categoryForFibre(o.builtIn, fibre.category));
            continue;
        }
        const Category *c = findCategory(o.builtIn, key);
        if (c != nullptr) out.push_back(*c);
    }
    return out;
}

std::vector<Category> csvCategories(const RunOptions &o) {
    if (!checking(o)) return {};
    if (o.checks.empty()) return {o.limitsFile};
    // Under auto each file may name a different category, so the columns have to cover all the
    // built-in ones.
    if (o.checks[0] == kCheckAuto) return o.builtIn;
    std::vector<Category> out;
    for (const std::string &key : o.checks)
        if (const Category *c = findCategory(o.builtIn, key)) out.push_back(*c);
    return out;
}

} // namespace tool
