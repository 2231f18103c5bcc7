// Which limits a run holds a file against: the built-in categories that --check names, the
// one a file's fibre.category names (--check auto), or --limits' file's.
#ifndef DAR_TOOLS_ANALYSIS_CATEGORIES_H
#define DAR_TOOLS_ANALYSIS_CATEGORIES_H

#include "model/limits.h"
#include "model/measurement.h"
#include "model/run_options.h"

#include <string>
#include <vector>

namespace tool {

// --check's word for "the category each file names" (its fibre.category), and for "print
// the built-in categories with their limits".
constexpr const char *kCheckAuto = "auto";
constexpr const char *kCheckList = "list";

// The built-in category that `name` names (namesCategory), or null.
const Category *findCategory(const std::vector<Category> &builtIn, const std::string &name);
// The built-in category that a file's fibre.category names; when none does, a category
// without limits whose notChecked says why: the file names none, the name is near a
// built-in one but not equal (shown escaped, so that it cannot pass for it), or no built-in
// category has that name (the names listed).
Category categoryForFibre(const std::vector<Category> &builtIn, const std::string &fibreCategory);
// "G.652.A, G.652.B, ...": the built-in categories' names, for messages and help.
std::string categoryNames(const std::vector<Category> &builtIn);

// True when the run holds results against limits (--check or --limits).
bool checking(const RunOptions &options);
// True when every output carries each check and an overall verdict: --check with several
// names, or auto.
bool checkingList(const RunOptions &options);
// The limits the run holds a file against: --check's categories (auto: the one the file's
// fibre.category names, or one that says why it is not checked) or --limits' file's.
std::vector<Category> checkCategories(const RunOptions &options, const FibreInfo &fibre);
// Every category the run can hold a file against, for the summary CSV's limit columns:
// --limits' file's, each --check name's, or for auto every built-in category.
std::vector<Category> csvCategories(const RunOptions &options);

} // namespace tool

#endif
