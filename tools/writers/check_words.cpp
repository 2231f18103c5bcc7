/*
 * Puts one limit's result into phrases, taking number format and unit from the limit's kind so
 * that its value, +- and margin show the same precision. An empty string, or an empty list of
 * notes, stands for nothing to say.
 */
#include "writers/check_words.h"

#include "text/text_format.h"

namespace tool {

namespace {

// Stricter than having a value: a limit with a number but no verdict still shows the number, while
// its +- and margin stay blank.
bool judged(const LimitResult &l) {
    return l.available && l.determined && l.verdict != Verdict::NotEvaluated &&
           l.verdict != Verdict::NotChecked;
}

} // namespace

std::string limitValueText(const LimitResult &l, bool where) {
    if (!l.available) return "not available";
    if (!l.determined) return "not determined";
    // Empty for a limit without a band, so no stray space follows the unit.
    const std::string worst = limitWorstText(l);
    return format(limitFormat(l.kind), l.value) + " " + limitUnit(l.kind) +
           (where && !worst.empty() ? " " + worst : "");
}

std::string limitWorstText(const LimitResult &l) {
    return l.banded && l.available && l.determined ? format("at %.3f nm", l.worstNm) : "";
}

std::string limitPlusMinusText(const LimitResult &l) {
    if (!judged(l) || !l.plusMinusKnown) return "";
    return "\u00b1 " + format(limitFormat(l.kind), l.plusMinus);
}

std::string limitMarginText(const LimitResult &l, bool unit) {
    if (!judged(l)) return "";
    return format(limitFormat(l.kind), l.margin) +
           (unit ? std::string(" ") + limitUnit(l.kind) : "");
}

std::vector<std::string> limitNotes(const LimitResult &l, bool wavelengths) {
    std::vector<std::string> out;
    if (!l.notEvaluated.empty()) out.push_back(l.notEvaluated);
    // Equal ends mean a single wavelength: 1565 to 1565 reads "at 1565.000 nm" and is dropped
    // without `wavelengths`, while 1900 to 2000 is kept either way.
    for (const auto &part : l.extrapolatedParts)
        if (wavelengths || part.first != part.second)
            out.push_back(
                part.first == part.second
                    ? format("extrapolated at %.3f nm, outside the fitting range", part.first)
                    : format("extrapolated over %.3f to %.3f nm, outside the fitting range",
                             part.first, part.second));
    if (!l.models.empty()) {
        std::string models;
        for (const ModelVerdict &m : l.models)
            models += (models.empty() ? "" : ", ") + m.aprox + " " +
                      format(limitFormat(l.kind), m.value) + " " + verdictText(m.verdict);
        // The wording follows the limit's own verdict, not a comparison of the fits here, so fits
        // that all fail also "agree".
        out.push_back(
            (l.verdict == Verdict::ModelDependent ? "the fits disagree: " : "the fits agree: ") +
            models);
    }
    return out;
}

std::string decisionRuleLine(const CheckRules &rules) {
    std::string out = std::string("decision rule: ") + decisionRuleKey(rules.rule);
    // Zero counts as none stated.
    if (rules.delayUncertaintyPs > 0.0)
        out += format("; delay uncertainty %g ps", rules.delayUncertaintyPs);
    return out;
}

} // namespace tool
