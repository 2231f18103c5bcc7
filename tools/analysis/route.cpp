#include "analysis/route.h"

#include "analysis/check.h"
#include "analysis/samples.h"
#include "model/names.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tool {

namespace {

struct BandSpan {
    const char *key, *name;
    double fromNm, toNm;
};
const BandSpan kBands[] = {{"c", "C band", 1530.0, 1565.0}, {"l", "L band", 1565.0, 1625.0}};

std::vector<double> bandSamples(const BandSpan &b) {
    Limit limit;
    limit.kind = LimitKind::Band;
    limit.fromNm = b.fromNm;
    limit.toNm = b.toNm;
    return bandWavelengths(limit);
}

// The accumulated +- at nm, of the total or of the slope (each span's times its length):
// the sum of each span's, false when one has none there.
bool plusMinusAt(const std::vector<DispersionResult> &spans, double nm, bool slope, double &sum) {
    sum = 0.0;
    for (const DispersionResult &r : spans) {
        if (!r.spread.available) return false;
        const std::vector<double> &pm =
            slope ? r.spread.levelSlopePlusMinus : r.spread.totalPlusMinus;
        bool found = false;
        for (size_t i = 0; i < r.levels.size() && !found; ++i)
            if (r.levels[i].wavelengthNm == nm && i < pm.size()) {
                sum += slope ? pm[i] * r.lengthKm : pm[i];
                found = true;
            }
        if (!found) return false;
    }
    return true;
}

// Each span's samples by wavelength, the band and graph samples before the levels.
std::vector<Samples> spanSamples(const std::vector<DispersionResult> &spans) {
    std::vector<Samples> out;
    out.reserve(spans.size());
    for (const DispersionResult &r : spans)
        out.push_back(samplesOf(r.limitSamples, &r.levels));
    return out;
}

void extreme(RouteExtreme &e, double nm, double value, bool first, bool lowest) {
    // The first wavelength at the extreme names it.
    if (first || (lowest ? value < e.value : value > e.value)) {
        e.value = value;
        e.wavelengthNm = nm;
    }
}

} // namespace

std::vector<double> routeBandWavelengths() {
    std::vector<double> out;
    for (const BandSpan &b : kBands)
        for (double nm : bandSamples(b))
            if (out.empty() || nm > out.back()) out.push_back(nm);
    return out;
}

std::vector<double> routeGraphWavelengths() {
    std::vector<double> out;
    for (int k = 0; k <= 400; ++k)
        out.push_back(kRouteGraphFromNm + k);
    return out;
}

std::vector<double> routeSampleWavelengths(bool graph) {
    std::vector<double> out = routeBandWavelengths();
    if (graph) {
        const std::vector<double> g = routeGraphWavelengths();
        std::vector<double> both;
        std::set_union(out.begin(), out.end(), g.begin(), g.end(), std::back_inserter(both));
        out.swap(both);
    }
    return out;
}

std::vector<double> routeGraphTotals(const std::vector<DispersionResult> &spans) {
    const std::vector<Samples> samples = spanSamples(spans);
    std::vector<double> out;
    for (double nm : routeGraphWavelengths()) {
        double total = 0.0;
        for (const Samples &span : samples) {
            const LevelRow *row = sampleAt(span, nm);
            total += row != nullptr ? row->total : NAN;
        }
        out.push_back(total);
    }
    return out;
}

std::string routeProblem(const std::vector<DispersionResult> &spans,
                         const std::vector<std::string> &names) {
    for (size_t i = 0; i < spans.size(); ++i) {
        if (!fitDetermined(spans[i]))
            return names[i] + ": the measurement does not determine its fit (" +
                   fitPointsText(spans[i]) + "); its dispersion is not the fibre's";
        if (spans[i].settings.aprox != spans[0].settings.aprox)
            return names[i] + " is fitted with " + aproxInfo(spans[i].settings.aprox).key + ", " +
                   names[0] + " with " + aproxInfo(spans[0].settings.aprox).key +
                   "; give --aprox to fit every span alike";
    }
    return "";
}

Route accumulateRoute(const std::vector<DispersionResult> &spans) {
    Route route;
    for (const DispersionResult &r : spans)
        route.lengthKm += r.lengthKm;
    const std::vector<Samples> samples = spanSamples(spans);
    // Every span is analysed at the same level wavelengths: the first span's.
    for (const LevelRow &l : spans.front().levels) {
        RouteLevel level;
        level.wavelengthNm = l.wavelengthNm;
        for (size_t i = 0; i < spans.size(); ++i) {
            const LevelRow *row = sampleAt(samples[i], l.wavelengthNm);
            level.total += row != nullptr ? row->total : NAN;
            level.slope += row != nullptr ? row->slope * spans[i].lengthKm : NAN;
        }
        route.levels.push_back(level);
    }
    for (const BandSpan &b : kBands) {
        RouteBand band{b.key, b.name, b.fromNm, b.toNm, {}, {}, {}, {}};
        bool first = true;
        for (double nm : bandSamples(b)) {
            double total = 0.0, slope = 0.0;
            for (size_t i = 0; i < spans.size(); ++i) {
                const LevelRow *row = sampleAt(samples[i], nm);
                total += row != nullptr ? row->total : NAN;
                slope += row != nullptr ? row->slope * spans[i].lengthKm : NAN;
            }
            extreme(band.minTotal, nm, total, first, true);
            extreme(band.maxTotal, nm, total, first, false);
            extreme(band.minSlope, nm, slope, first, true);
            extreme(band.maxSlope, nm, slope, first, false);
            first = false;
        }
        route.bands.push_back(band);
    }
    return route;
}

std::vector<double> routeExtremeWavelengths(const Route &route) {
    std::vector<double> out;
    for (const RouteBand &b : route.bands)
        for (double nm : {b.minTotal.wavelengthNm, b.maxTotal.wavelengthNm, b.minSlope.wavelengthNm,
                          b.maxSlope.wavelengthNm})
            if (std::find(out.begin(), out.end(), nm) == out.end()) out.push_back(nm);
    return out;
}

void addRoutePlusMinus(Route &route, const std::vector<DispersionResult> &refitted) {
    for (RouteLevel &l : route.levels)
        l.resolved = plusMinusAt(refitted, l.wavelengthNm, false, l.totalPlusMinus) &&
                     plusMinusAt(refitted, l.wavelengthNm, true, l.slopePlusMinus);
    for (RouteBand &b : route.bands) {
        for (RouteExtreme *e : {&b.minTotal, &b.maxTotal})
            e->resolved = plusMinusAt(refitted, e->wavelengthNm, false, e->plusMinus);
        for (RouteExtreme *e : {&b.minSlope, &b.maxSlope})
            e->resolved = plusMinusAt(refitted, e->wavelengthNm, true, e->plusMinus);
    }
}

void judgeRoute(Route &route, std::vector<RouteBudget> budgets, const CheckRules &rules) {
    route.rules = rules;
    for (RouteBudget &b : budgets) {
        if (b.band) {
            for (const RouteBand &band : route.bands) {
                if (b.key != band.key) continue;
                // The larger |total| of the band's two extremes.
                const RouteExtreme &worst =
                    std::fabs(band.minTotal.value) > std::fabs(band.maxTotal.value) ? band.minTotal
                                                                                    : band.maxTotal;
                b.value = worst.value;
                b.atNm = worst.wavelengthNm;
                b.resolved = worst.resolved;
                b.plusMinus = worst.plusMinus;
            }
        } else {
            for (const RouteLevel &l : route.levels)
                if (l.wavelengthNm == b.wavelengthNm) {
                    b.value = l.total;
                    b.atNm = l.wavelengthNm;
                    b.resolved = l.resolved;
                    b.plusMinus = l.totalPlusMinus;
                }
        }
        // The spans' marker-resolution +-, widened by the stated delay uncertainty.
        b.plusMinus *= plusMinusWidening(rules.delayUncertaintyPs);
        const Decision d =
            decide(rules.rule, b.maximum - std::fabs(b.value), b.plusMinus, b.resolved);
        b.verdict = d.verdict;
        b.marginal = d.marginal;
        if (route.verdict == Verdict::NotEvaluated) route.verdict = Verdict::Pass;
        route.verdict = worseVerdict(route.verdict, b.verdict);
        route.marginal = route.marginal || b.marginal;
    }
    route.budgets = budgets;
}

} // namespace tool
