// How a category is named and chosen: its key, and whether a name given on the command line
// or in a file's fibre.category names it, is only near it, or neither.
#ifndef DAR_TOOLS_MODEL_CATEGORY_NAMES_H
#define DAR_TOOLS_MODEL_CATEGORY_NAMES_H

#include "model/limits.h"

#include <string>

namespace tool {

// The key a built-in category is chosen by: its name in lower case without its dots,
// "G.655.D" -> "g655d", "G.657.A1" -> "g657a1".
std::string categoryKey(const std::string &name);
// The category's name: its title without the organisation's prefix ("ITU-T G.655.D" ->
// "G.655.D"); a customer's category's title is its name.
std::string categoryName(const Category &category);
// `text` without the spaces and tabs at either end.
std::string trimmedName(const std::string &text);
// True when `given` names the built-in category `c`: its key ("g655d"), its name ("G.655.D")
// or its title ("ITU-T G.655.D"), compared without regard to the case of ASCII letters,
// after trimming spaces. Nothing else: a name that only looks the same is another name.
bool namesCategory(const std::string &given, const Category &c);
// True when `given` does not name `c` but would, with every character other than an ASCII
// letter or digit dropped: "G.652\u200B.D" (a zero-width space), "G652D ", "G.652-D".
bool nearCategory(const std::string &given, const Category &c);

} // namespace tool

#endif
