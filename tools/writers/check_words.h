// A limit's result in words, as the text report and the HTML report both write it: the
// value with its +- and where a band is worst, the margin, and the notes that go with the
// verdict (the extrapolated part, each fit's verdict where several were compared, why a
// value has none). Plain UTF-8: the HTML report escapes it.
#ifndef DAR_TOOLS_WRITERS_CHECK_WORDS_H
#define DAR_TOOLS_WRITERS_CHECK_WORDS_H

#include "model/limits.h"

#include <string>
#include <vector>

namespace tool {

// "1312.246 nm", "16.512 ps/(nm km) at 1565.000 nm", "not available", "not determined";
// without `where`, a band's value without its worst wavelength (limitWorstText).
std::string limitValueText(const LimitResult &limit, bool where = true);
// "at 1565.000 nm" for a band with a value, else "".
std::string limitWorstText(const LimitResult &limit);
// "± 0.367", or "" when the value has none or no verdict.
std::string limitPlusMinusText(const LimitResult &limit);
// "11.754 nm" ("11.754" without `unit`), or "" when the value has no verdict.
std::string limitMarginText(const LimitResult &limit, bool unit = true);
// The notes, each a phrase: "extrapolated over 1900.000 to 2000.000 nm", "sellmeier3
// 1312.246 pass, quadratic 1291.817 FAIL", "D changes sign in the band". Without
// `wavelengths`, a limit at one extrapolated wavelength has no note (its value names it).
std::vector<std::string> limitNotes(const LimitResult &limit, bool wavelengths = true);
// The rule a check was decided by, with the delay uncertainty when one was stated:
// "decision rule: simple", "decision rule: guarded; delay uncertainty 10 ps".
std::string decisionRuleLine(const CheckRules &rules);

} // namespace tool

#endif
