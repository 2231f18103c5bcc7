// The built-in fibre categories: limits/itu-t.json, carried in the program and read by the
// limits file's reader, so that the values a check uses are the data file's, whatever the
// program finds installed.
#ifndef DAR_TOOLS_BUILTIN_CATEGORIES_H
#define DAR_TOOLS_BUILTIN_CATEGORIES_H

#include "model/limits.h"

#include <vector>

namespace tool {

// Every built-in category in the file's order, each with its key (categoryKey of its name,
// "g655d"), its title ("ITU-T G.655.D"), its source, and no file. Read at the first call; a
// file the reader refuses is a fault of the build, thrown as std::logic_error.
const std::vector<Category> &builtInCategories();

} // namespace tool

#endif
