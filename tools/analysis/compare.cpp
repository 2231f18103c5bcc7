#include "analysis/compare.h"

#include "analysis/check.h"
#include "model/dates.h"
#include "model/names.h"
#include "text/text_format.h"

#include <algorithm>
#include <cmath>

namespace tool {

namespace {

// The marker-resolution +- of D at level i, from the re-fits' D there.
bool dispersionPlusMinus(const DispersionResult &r, size_t level, double &plusMinus) {
    if (!r.spread.available || level >= r.spread.dispersionPlusMinus.size()) return false;
    plusMinus = r.spread.dispersionPlusMinus[level];
    return true;
}

int levelIndex(const DispersionResult &r, double nm) {
    for (size_t i = 0; i < r.levels.size(); ++i)
        if (r.levels[i].wavelengthNm == nm) return static_cast<int>(i);
    return -1;
}

void judge(ComparedQuantity &q, bool hasTolerance, double tolerance, DecisionRule rule) {
    const double size = std::fabs(q.change);
    q.withinResolution = q.resolved && size <= q.combinedPlusMinus;
    if (!hasTolerance) return;
    q.hasTolerance = true;
    q.tolerance = tolerance;
    const Decision d = decide(rule, tolerance - size, q.combinedPlusMinus, q.resolved);
    q.verdict = d.verdict;
    q.marginal = d.marginal;
}

ComparedQuantity quantity(const char *key, double earlier, double later, bool resolved,
                          double earlierPlusMinus, double laterPlusMinus, double widening) {
    ComparedQuantity q;
    q.key = key;
    q.earlier = earlier;
    q.later = later;
    q.change = later - earlier;
    q.resolved = resolved;
    if (resolved) {
        q.earlierPlusMinus = earlierPlusMinus * widening;
        q.laterPlusMinus = laterPlusMinus * widening;
        // Each measurement lies within its +- of the true value, so their difference lies
        // within the sum: the bound, not the root-sum-square of independent errors, as
        // marker rounding is a bound and not a random error.
        q.combinedPlusMinus = q.earlierPlusMinus + q.laterPlusMinus;
    }
    return q;
}

} // namespace

std::string comparisonProblem(const DispersionResult &e, const DispersionResult &l) {
    if (e.settings.aprox != l.settings.aprox)
        return std::string("the earlier measurement is fitted with ") +
               aproxInfo(e.settings.aprox).key + ", the later with " +
               aproxInfo(l.settings.aprox).key +
               "; a change between two curves of different forms is not the fibre's (give "
               "--aprox to fit both alike)";
    for (const DispersionResult *r : {&e, &l})
        if (!fitDetermined(*r))
            return std::string("the ") + (r == &e ? "earlier" : "later") +
                   " measurement does not determine its fit (" + fitPointsText(*r) + ")";
    return "";
}

std::vector<std::string> comparisonWarnings(const FibreInfo &e, const FibreInfo &l,
                                            double maxTemperatureDifferenceC) {
    std::vector<std::string> out;
    // Every change is later - earlier: two files given the wrong way round reverse its sign.
    IsoDate earlierDate, laterDate;
    if (parseIsoDate(e.date, earlierDate) && parseIsoDate(l.date, laterDate) &&
        isoDateBefore(laterDate, earlierDate))
        out.push_back("the later measurement is dated " + l.date + ", before the earlier one (" +
                      e.date + "): files given the wrong way round reverse every change's sign");
    if (e.hasTemperature && l.hasTemperature) {
        const double apart = std::fabs(l.temperatureC - e.temperatureC);
        if (apart > maxTemperatureDifferenceC)
            out.push_back(format("the measurements were made %g \u00b0C apart (earlier %g \u00b0C, "
                                 "later %g \u00b0C), more than --max-temperature-difference %g "
                                 "\u00b0C: the changes compare the fibre at two temperatures",
                                 apart, e.temperatureC, l.temperatureC, maxTemperatureDifferenceC));
    }
    return out;
}

bool sharedLevel(const DispersionResult &e, const DispersionResult &l, double nm) {
    return levelIndex(e, nm) >= 0 && levelIndex(l, nm) >= 0;
}

Comparison compareResults(const DispersionResult &e, const DispersionResult &l, const Tolerances &t,
                          const CheckRules &rules) {
    Comparison c;
    c.rules = rules;
    const bool spread = e.spread.available && l.spread.available;
    const double widening = plusMinusWidening(rules.delayUncertaintyPs);
    ComparedQuantity zero = quantity("lambda0", e.zeroNm, l.zeroNm, spread,
                                     e.spread.zeroPlusMinusNm, l.spread.zeroPlusMinusNm, widening);
    judge(zero, t.hasLambda0, t.lambda0, rules.rule);
    c.quantities.push_back(zero);
    ComparedQuantity slope = quantity("s0", e.zeroSlope, l.zeroSlope, spread,
                                      e.spread.slopePlusMinus, l.spread.slopePlusMinus, widening);
    judge(slope, t.hasS0, t.s0, rules.rule);
    c.quantities.push_back(slope);
    for (size_t i = 0; i < e.levels.size(); ++i) {
        const double nm = e.levels[i].wavelengthNm;
        const int j = levelIndex(l, nm);
        if (j < 0) {
            c.earlierOnlyNm.push_back(nm);
            continue;
        }
        double ePm = 0.0, lPm = 0.0;
        const bool resolved =
            dispersionPlusMinus(e, i, ePm) && dispersionPlusMinus(l, static_cast<size_t>(j), lPm);
        ComparedQuantity d =
            quantity("dispersion", e.levels[i].dispersion,
                     l.levels[static_cast<size_t>(j)].dispersion, resolved, ePm, lPm, widening);
        d.atWavelength = true;
        d.wavelengthNm = nm;
        bool has = t.hasDispersion;
        double tolerance = t.dispersion;
        for (const auto &at : t.dispersionAt)
            if (at.first == nm) {
                has = true;
                tolerance = at.second;
            }
        judge(d, has, tolerance, rules.rule);
        c.quantities.push_back(d);
    }
    for (const LevelRow &level : l.levels)
        if (levelIndex(e, level.wavelengthNm) < 0) c.laterOnlyNm.push_back(level.wavelengthNm);
    // The worst verdict over the quantities with a tolerance.
    for (const ComparedQuantity &q : c.quantities) {
        if (!q.hasTolerance) continue;
        if (!c.toleranced) c.verdict = Verdict::Pass;
        c.toleranced = true;
        c.verdict = worseVerdict(c.verdict, q.verdict);
        c.marginal = c.marginal || q.marginal;
    }
    return c;
}

} // namespace tool
