/*
 * Checks numbers and names given as options, and words the reason when one is refused. The number
 * checks all rest on inRange, with rangeText wording the same bounds for the message, so a change
 * to one must be matched in the other. An empty string means accepted; checkKeys instead returns
 * true and hands back the keys. The first problem found ends each check.
 */
#include "run/option_rules.h"

#include "analysis/categories.h"
#include "model/category_names.h"
#include "text/printable.h"

#include <algorithm>
#include <cstdio>

namespace tool {

// Ten significant digits without trailing zeros: 1550.0 is shown as 1550.
std::string ruleNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string rangeText(const NumberRange &r) {
    // An upper bound of HUGE_VAL stands for no bound, so it is left out of the words; inRange
    // still refuses infinity itself.
    if (r.loExclusive && r.hi == HUGE_VAL) return "a finite number above " + ruleNumber(r.lo);
    if (r.loExclusive)
        return "a finite number above " + ruleNumber(r.lo) + " up to " + ruleNumber(r.hi);
    return "a number from " + ruleNumber(r.lo) + " to " + ruleNumber(r.hi);
}

bool inRange(double value, const NumberRange &r) {
    // NaN fails every comparison, and so every range.
    return (r.loExclusive ? value > r.lo : value >= r.lo) && value <= r.hi && std::isfinite(value);
}

std::string valueProblem(const std::string &what, double value, const std::string &unit,
                         const NumberRange &range) {
    if (inRange(value, range)) return "";
    return what + ": " + ruleNumber(value) + " " + unit + "; it must be " + rangeText(range);
}

std::string levelWavelengthsProblem(const std::vector<double> &atNm) {
    for (size_t i = 0; i < atNm.size(); ++i) {
        const std::string what = "at[" + std::to_string(i) + "]";
        const std::string problem = valueProblem(what, atNm[i], "nm", kLevelWavelengthRange);
        if (!problem.empty()) return problem;
        // Only the entries before i are searched, so a level cannot match itself: in 1550, 1310,
        // 1550 the message names at[2].
        if (std::find(atNm.begin(), atNm.begin() + static_cast<std::ptrdiff_t>(i), atNm[i]) !=
            atNm.begin() + static_cast<std::ptrdiff_t>(i))
            return what + ": " + ruleNumber(atNm[i]) + " nm is given twice; each level once";
    }
    return "";
}

bool checkKeys(const std::vector<std::string> &names, const std::vector<Category> &builtIn,
               bool listAllowed, std::vector<std::string> &keys, std::string &error) {
    keys.clear();
    for (const std::string &given : names) {
        const std::string name = trimmedName(given);
        // Where list is not allowed it falls through to the category lookup like any other name.
        std::string key = name == kCheckAuto || (listAllowed && name == kCheckList) ? name : "";
        if (key.empty()) {
            const Category *c = findCategory(builtIn, name);
            if (c == nullptr) {
                error = "\"" + asciiShown(name) + "\" is not a built-in category; one of " +
                        categoryNames(builtIn) + " (or their keys, e.g. g652d), " +
                        (listAllowed ? "auto or list" : "or auto");
                return false;
            }
            key = c->key;
        }
        // Keys are compared, not the names as given, so two spellings of one category count as a
        // repeat.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            error = asciiShown(name) + " is given twice; each category once";
            return false;
        }
        keys.push_back(key);
    }
    // Checked once all keys are known, since auto or list may come before or after the other
    // names.
    for (const std::string &k : keys)
        if ((k == kCheckAuto || k == kCheckList) && keys.size() > 1) {
            error = k + " is given alone";
            return false;
        }
    return true;
}

} // namespace tool
