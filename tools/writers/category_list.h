// The built-in categories as --check list prints them: each category's key, title, source
// and limits in words.
#ifndef DAR_TOOLS_WRITERS_CATEGORY_LIST_H
#define DAR_TOOLS_WRITERS_CATEGORY_LIST_H

#include "model/limits.h"

#include <string>
#include <vector>

namespace tool {

std::string categoryListText(const std::vector<Category> &categories);

} // namespace tool

#endif
