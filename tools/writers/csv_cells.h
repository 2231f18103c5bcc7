// The cells of the analyzer's CSV files, under one rule for every file that has them.
#ifndef DAR_TOOLS_CSV_CELLS_H
#define DAR_TOOLS_CSV_CELLS_H

#include <string>

namespace tool {

// A text cell (a name, an identifier, an error): made text where a spreadsheet would read a
// formula, quoted where it holds a comma, a quote or a line break (summary_csv.cpp).
std::string csvTextField(const std::string &value);
// A number cell: the shortest decimal that reads back to the same double.
std::string csvNumberField(double value);
// A number as a person writes it, in fixed notation where it is short (1300, 0.092, 25.5):
// the fewest decimals that read back to the same double; csvNumberField's form otherwise.
std::string csvPlainField(double value);
// A wavelength as the summary CSV's headings write it: %g's six digits, more where needed to
// read back as the same double (1550, not 1.55e+03).
std::string csvWavelengthField(double nm);

} // namespace tool

#endif
