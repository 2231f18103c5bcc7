// How a category is named and chosen: its key, and whether a name given on the command line
// or in a file's fibre.category names it, is only near it, or neither.
#ifndef DAR_TOOLS_MODEL_CATEGORY_NAMES_H
#define DAR_TOOLS_MODEL_CATEGORY_NAMES_H

#include "model/limits.h"

#include <string>

namespace tool {

// A category's name as every comparison of names sees it, case aside: the ASCII letters and
// the letters of Latin-1 Supplement and Latin Extended-A (U+00C0 to U+017F) in lower case,
// by Unicode's simple case folding (CaseFolding.txt, statuses C and S) where a letter and
// its folding both lie in those ranges; every other byte as it is. So "Kabel Ä" and "kabel
// ä" are one name, while a letter of another script keeps its case ("Σ" and "σ" are two
// names), and nothing outside ASCII becomes an ASCII letter (U+017F, the long s, is not
// "s"; the Kelvin sign is not "k"): a name that only looks like another is not taken for it.
std::string foldedName(const std::string &name);
// Whether two names are one under that rule.
bool sameName(const std::string &a, const std::string &b);
// The key a built-in category is chosen by: its name folded, without its dots,
// "G.655.D" -> "g655d", "G.657.A1" -> "g657a1".
std::string categoryKey(const std::string &name);
// The category's name: its title without the organisation's prefix ("ITU-T G.655.D" ->
// "G.655.D"); a customer's category's title is its name.
std::string categoryName(const Category &category);
// `text` without the spaces and tabs at either end.
std::string trimmedName(const std::string &text);
// True when `given` names the built-in category `c`: its key ("g655d"), its name ("G.655.D")
// or its title ("ITU-T G.655.D"), compared as foldedName folds them, after trimming
// spaces. Nothing else: a name that only looks the same is another name.
bool namesCategory(const std::string &given, const Category &c);
// True when `given` does not name `c` but would, with every character other than an ASCII
// letter or digit dropped: "G.652\u200B.D" (a zero-width space), "G652D ", "G.652-D".
bool nearCategory(const std::string &given, const Category &c);

} // namespace tool

#endif
