#include "run/archive_read_run.h"

#include "analysis/compare.h"
#include "archive/load.h"
#include "archive/schema.h"
#include "archive/target.h"
#include "files/output_file.h"
#include "model/dates.h"
#include "model/names.h"
#include "run/run.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/archive/archive_writers.h"

#include <cstdio>
#include <map>

namespace tool {

namespace {

// The message on stderr; the status a refused archive or fibre ends the run with.
int fail(const std::string &error) {
    std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
    return kExitBadInput;
}

// The archive opened for reading: a SQLite file must exist (a mistyped name is not a new,
// empty archive), and an older schema is brought to the current one.
std::unique_ptr<SqlDatabase> openForReading(const std::string &text) {
    ArchiveTarget target;
    std::string error;
    if (!parseArchiveTarget(text, target, error)) {
        fail(error);
        return nullptr;
    }
    std::unique_ptr<SqlDatabase> db = openSqlDatabase(target, error, false);
    if (!db || !migrateArchive(*db, error)) {
        // The target was accepted, so it holds no password to hide.
        fail("--archive " + text + ": " + error);
        return nullptr;
    }
    return db;
}

// The results a comparison reads, from the archive's rows.
DispersionResult dispersionOf(const ArchivedAnalysis &a) {
    DispersionResult r;
    const AproxInfo *aprox = findAprox(a.approximation);
    r.settings.aprox = aprox != nullptr ? aprox->code : 0;
    r.takingPart = a.fitPoints;
    r.spread.available = a.spreadAvailable;
    bool everyDispersionResolved = true;
    for (const ArchivedResult &x : a.results) {
        if (x.quantity == "lambda0") {
            r.zeroNm = x.value;
            r.spread.zeroPlusMinusNm = x.plusMinus;
        } else if (x.quantity == "s0") {
            r.zeroSlope = x.value;
            r.spread.slopePlusMinus = x.plusMinus;
        } else if (x.quantity == "dispersion") {
            LevelRow l;
            l.wavelengthNm = x.wavelengthNm;
            l.dispersion = x.value;
            r.levels.push_back(l);
            r.spread.dispersionPlusMinus.push_back(x.plusMinus);
            everyDispersionResolved = everyDispersionResolved && x.hasPlusMinus;
        }
    }
    if (!everyDispersionResolved) r.spread.dispersionPlusMinus.clear();
    return r;
}

// Why an archived analysis cannot take part in a comparison; empty when it can.
std::string notComparable(const ArchivedAnalysis &a) {
    if (a.status != "ok") return "the measurement's analysis " + a.status + ": " + a.error;
    return "";
}

void compareEntries(const ArchivedAnalysis &earlier, const ArchivedAnalysis &later,
                    const CheckRules &rules, std::string &problem, Comparison &c) {
    problem = notComparable(earlier);
    if (problem.empty()) problem = notComparable(later);
    const DispersionResult e = dispersionOf(earlier), l = dispersionOf(later);
    if (problem.empty()) problem = comparisonProblem(e, l);
    if (problem.empty()) c = compareResults(e, l, Tolerances{}, rules);
}

// Dated measurements in the order of their dates (as compare orders two), the undated after
// them; archive order where the dates tell none.
void orderByDate(std::vector<ArchivedAnalysis> &list) {
    const auto before = [](const ArchivedAnalysis &a, const ArchivedAnalysis &b) {
        IsoDate x, y;
        const bool hasA = parseIsoDate(a.fibre.date, x), hasB = parseIsoDate(b.fibre.date, y);
        if (hasA != hasB) return hasA;
        return hasA && isoDateBefore(x, y);
    };
    // An insertion sort: stable, and needs of `before` no strict weak order across the three
    // ways two dates are ordered.
    for (size_t i = 1; i < list.size(); ++i)
        for (size_t j = i; j > 0 && before(list[j], list[j - 1]); --j)
            std::swap(list[j], list[j - 1]);
}

int writeOutputs(const ArchiveReadOptions &o, const std::string &main, const std::string &csv,
                 const std::string &html) {
    std::vector<OutputFile> written;
    written.push_back({o.output.empty() ? kStandardStream : o.output, main, "the output"});
    if (!o.csv.empty()) written.push_back({o.csv, csv, "the CSV"});
    if (!o.html.empty()) written.push_back({o.html, html, "the page"});
    // No output replaces the SQLite archive it was read from.
    std::vector<InputFile> inputs;
    ArchiveTarget target;
    std::string error;
    if (parseArchiveTarget(o.archive, target, error) && target.kind == ArchiveKind::Sqlite)
        inputs.push_back({o.archive, "the archive"});
    if (!checkOutputs(written, inputs, error) || !writeOutputs(written, inputs, error))
        return fail(error);
    return kExitOk;
}

void addTrendPoint(std::map<std::pair<int, double>, Trend> &trends, int order, const char *key,
                   bool atWavelength, double nm, const std::string &label, const char *unit,
                   const LimitBounds &limits, const TrendPoint &point) {
    Trend &t = trends[{order, nm}];
    if (t.quantity.empty()) {
        t.quantity = key;
        t.atWavelength = atWavelength;
        t.wavelengthNm = nm;
        t.label = label;
        t.unit = unit;
    }
    // The narrowest limits any point's file was held to.
    if (limits.hasLow && (!t.limits.hasLow || limits.low > t.limits.low)) {
        t.limits.hasLow = true;
        t.limits.low = limits.low;
    }
    if (limits.hasHigh && (!t.limits.hasHigh || limits.high < t.limits.high)) {
        t.limits.hasHigh = true;
        t.limits.high = limits.high;
    }
    t.points.push_back(point);
}

} // namespace

int runHistory(const ArchiveReadOptions &o) {
    std::unique_ptr<SqlDatabase> db = openForReading(o.archive);
    if (!db) return kExitBadInput;
    History h;
    h.fibre = o.filter.fibre;
    h.rules = o.rules;
    std::vector<ArchivedAnalysis> list;
    std::string error;
    if (!loadAnalyses(*db, o.filter, "dispersion", list, error))
        return fail("--archive " + o.archive + ": " + error);
    if (list.empty()) return fail("the archive holds no measurement of fibre " + o.filter.fibre);
    orderByDate(list);
    for (size_t i = 0; i < list.size(); ++i) {
        HistoryEntry e;
        e.analysis = list[i];
        if (i > 0) {
            e.hasFirst = e.hasPrevious = true;
            compareEntries(list[0], list[i], o.rules, e.firstProblem, e.sinceFirst);
            compareEntries(list[i - 1], list[i], o.rules, e.previousProblem, e.sincePrevious);
        }
        h.entries.push_back(e);
    }
    return writeOutputs(o, o.json ? historyJson(h) : historyText(h), historyCsv(h), "");
}

int runQuery(const ArchiveReadOptions &o) {
    std::unique_ptr<SqlDatabase> db = openForReading(o.archive);
    if (!db) return kExitBadInput;
    std::vector<ArchivedAnalysis> list;
    std::string error;
    if (!loadAnalyses(*db, o.filter, "dispersion", list, error))
        return fail("--archive " + o.archive + ": " + error);
    bool checked = false;
    for (const ArchivedAnalysis &a : list)
        checked = checked || a.statistics.checked;
    QueryResult q{o.filter, list.size(), BatchStatistics(checked), {}};
    // The statistics in archive order, as the runs that archived them added their files.
    for (const ArchivedAnalysis &a : list)
        q.statistics.add(a.statistics);
    orderByDate(list);
    std::map<std::pair<int, double>, Trend> trends;
    for (const ArchivedAnalysis &a : list) {
        const StatisticsSample &s = a.statistics;
        if (!s.analysed || a.measuredDay.empty()) continue;
        TrendPoint p{a.measuredDay, 0.0, s.fibre, a.sha256};
        p.value = s.lambda0;
        addTrendPoint(trends, 0, "lambda0", false, 0.0, "lambda0", "nm", s.lambda0Limits, p);
        p.value = s.s0;
        addTrendPoint(trends, 1, "s0", false, 0.0, "S0", "ps/(nm\xC2\xB2 km)", s.s0Limits, p);
        for (const StatisticsLevel &l : s.levels) {
            p.value = l.dispersion;
            addTrendPoint(trends, 2, "dispersion", true, l.wavelengthNm,
                          format("D at %g nm", l.wavelengthNm), "ps/(nm km)", l.dispersionLimits,
                          p);
        }
    }
    for (auto &t : trends)
        q.trends.push_back(t.second);
    return writeOutputs(o, o.json ? queryJson(q) : queryText(q), queryCsv(q), queryHtml(q));
}

} // namespace tool
