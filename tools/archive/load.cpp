/*
 * Reads analyses back from the archive, for each measurement the latest one of a given kind.
 * loadAnalyses() builds one filtered query, analysisFrom() turns each row into an analysis, and
 * loadDetails() then fills in its results, warnings, job fields and statistics with five more
 * queries by its id. Columns are read by position, so each SELECT list and the code that reads it
 * must change together.
 */
#include "archive/load.h"

#include <cmath>

namespace tool {

namespace {

// analysisFrom() reads these in exactly this order; a column added or moved here has to be added
// or moved there too. The last one counts every analysis of the measurement, of whatever kind and
// whatever the filters say.
const char *const kColumns =
    "a.id, a.measurement_id, m.sha256, m.size_bytes, a.archived_at, a.command, a.path, "
    "a.analyzer_version, a.library_version, a.description, a.fibre_identifier, a.cable, "
    "a.operator_name, a.measured_at, a.instrument, a.category, a.notes, a.temperature_c, "
    "a.measured_day, a.status, a.error, a.kind, a.approximation, a.fit_points, "
    "a.spread_available, a.decision_rule, a.delay_uncertainty_ps, a.checked, a.verdict, "
    "a.qualifiers, a.result_json, "
    "(SELECT count(*) FROM analyses b WHERE b.measurement_id = a.measurement_id)";

// A whole number may arrive with the integer type, 25 as well as 25.0. Null is not told apart
// here, so callers test for it first where it has a meaning.
double real(const SqlValue &v) {
    return v.type == SqlValue::Type::Real ? v.real : static_cast<double>(v.integer);
}

ArchivedAnalysis analysisFrom(const SqlRow &r) {
    ArchivedAnalysis a;
    // Steps through the columns: 4 at the first of the thirteen texts below, 17 at the
    // temperature. Each read must advance it exactly once, or every later field takes its
    // neighbour's value.
    size_t i = 0;
    a.id = r[i++].integer;
    a.measurementId = r[i++].integer;
    a.sha256 = r[i++].bytes;
    a.sizeBytes = r[i++].integer;
    for (std::string *t :
         {&a.archivedAt, &a.command, &a.path, &a.analyzerVersion, &a.libraryVersion, &a.description,
          &a.fibre.identifier, &a.fibre.cable, &a.fibre.operatorName, &a.fibre.date,
          &a.fibre.instrument, &a.fibre.category, &a.fibre.notes})
        *t = r[i++].bytes;
    // Read twice before the step, so i advances on a line of its own. The 0.0 is a filler;
    // hasTemperature tells it from a measured 0 degrees.
    a.fibre.hasTemperature = !r[i].isNull();
    a.fibre.temperatureC = a.fibre.hasTemperature ? real(r[i]) : 0.0;
    ++i;
    a.measuredDay = r[i++].bytes;
    for (std::string *t : {&a.status, &a.error, &a.kind, &a.approximation})
        *t = r[i++].bytes;
    a.fitPoints = static_cast<int>(r[i++].integer);
    a.spreadAvailable = r[i++].integer != 0;
    a.decisionRule = r[i++].bytes;
    a.delayUncertaintyPs = real(r[i++]);
    a.checked = r[i++].integer != 0;
    a.verdict = r[i++].bytes;
    a.qualifiers = r[i++].bytes;
    a.resultJson = r[i++].bytes;
    a.analysesOfMeasurement = r[i++].integer;
    return a;
}

// The reverse of verdictKey(), by trying each verdict. A text that matches none becomes
// NotEvaluated, so it neither stops the loading nor counts as a pass.
Verdict verdictOf(const std::string &key) {
    for (Verdict v : {Verdict::Pass, Verdict::Fail, Verdict::Undecided, Verdict::ModelDependent,
                      Verdict::NotEvaluated, Verdict::NotChecked})
        if (key == verdictKey(v)) return v;
    return Verdict::NotEvaluated;
}

// Null means no limit on that side. The 0.0 stored then is a filler, and hasLow and hasHigh tell
// it from a real limit of 0.
void setLimits(LimitBounds &l, const SqlValue &low, const SqlValue &high) {
    l.hasLow = !low.isNull();
    l.low = l.hasLow ? real(low) : 0.0;
    l.hasHigh = !high.isNull();
    l.high = l.hasHigh ? real(high) : 0.0;
}

// Stops at the first query that fails, leaving `a` with the details read until then.
bool loadDetails(SqlDatabase &db, ArchivedAnalysis &a, std::string &error) {
    const std::vector<SqlValue> id = {SqlValue::of(a.id)};
    std::vector<SqlRow> rows;
    if (!db.run("SELECT quantity, wavelength_nm, value, plus_minus, unit FROM results WHERE "
                "analysis_id = ? ORDER BY position",
                id, &rows, error))
        return false;
    // A missing value becomes NaN, while a missing wavelength or +- becomes 0.0 with its flag
    // false.
    for (const SqlRow &r : rows)
        a.results.push_back({r[0].bytes, !r[1].isNull(), r[1].isNull() ? 0.0 : real(r[1]),
                             r[2].isNull() ? NAN : real(r[2]), !r[3].isNull(),
                             r[3].isNull() ? 0.0 : real(r[3]), r[4].bytes});
    // One vector serves all the queries; it is emptied so that no row of the last one can be read
    // as a row of the next.
    rows.clear();
    if (!db.run("SELECT text FROM warnings WHERE analysis_id = ? ORDER BY position", id, &rows,
                error))
        return false;
    for (const SqlRow &r : rows)
        a.warnings.push_back(r[0].bytes);
    rows.clear();
    if (!db.run("SELECT name, value FROM job_fields WHERE analysis_id = ? ORDER BY name", id, &rows,
                error))
        return false;
    for (const SqlRow &r : rows)
        a.jobFields.push_back({r[0].bytes, r[1].bytes});
    rows.clear();
    if (!db.run("SELECT cable, category, fibre, analysed, checked, verdict, marginal, reason, "
                "lambda0, s0, rms, lambda0_low, lambda0_high, s0_low, s0_high FROM "
                "statistics_samples WHERE analysis_id = ?",
                id, &rows, error))
        return false;
    // Refers into `a`, not into rows, so it outlives the clearing below and the levels join the
    // same sample.
    StatisticsSample &s = a.statistics;
    // An analysis without a sample row keeps the statistics it was constructed with.
    if (!rows.empty()) {
        const SqlRow &r = rows[0];
        s.hasCable = !r[0].isNull();
        s.cable = r[0].bytes;
        s.category = r[1].bytes;
        s.fibre = r[2].bytes;
        s.analysed = r[3].integer != 0;
        s.checked = r[4].integer != 0;
        s.verdict = verdictOf(r[5].bytes);
        s.marginal = r[6].integer != 0;
        s.reason = r[7].bytes;
        s.lambda0 = r[8].isNull() ? NAN : real(r[8]);
        s.s0 = r[9].isNull() ? NAN : real(r[9]);
        s.rms = r[10].isNull() ? NAN : real(r[10]);
        setLimits(s.lambda0Limits, r[11], r[12]);
        setLimits(s.s0Limits, r[13], r[14]);
    }
    rows.clear();
    if (!db.run("SELECT wavelength_nm, dispersion, total, dispersion_low, dispersion_high FROM "
                "statistics_levels WHERE analysis_id = ? ORDER BY position",
                id, &rows, error))
        return false;
    for (const SqlRow &r : rows) {
        StatisticsLevel l;
        l.wavelengthNm = real(r[0]);
        l.dispersion = r[1].isNull() ? NAN : real(r[1]);
        l.total = r[2].isNull() ? NAN : real(r[2]);
        setLimits(l.dispersionLimits, r[3], r[4]);
        s.levels.push_back(l);
    }
    return true;
}

} // namespace

// Appends to `out` in ascending order of id and does not empty it first. On false, `out` may
// already hold analyses, the last of them incomplete.
bool loadAnalyses(SqlDatabase &db, const ArchiveFilter &f, const std::string &kind,
                  std::vector<ArchivedAnalysis> &out, std::string &error) {
    // Every filter is a parameter; the statement's text is the same whatever they hold.
    std::string sql = std::string("SELECT ") + kColumns +
                      " FROM analyses a JOIN measurements m ON m.id = a.measurement_id"
                      " WHERE a.id IN (SELECT max(id) FROM analyses WHERE kind = ?"
                      " GROUP BY measurement_id)";
    // Values bind to the question marks by position, so each must be pushed in the order its
    // clause is added; the kind's comes first.
    std::vector<SqlValue> p = {SqlValue::text(kind)};
    // `uses` is the number of question marks in the clause, each given the same value. An empty
    // value means no filter. SQLite never finds a blob equal to a text, so the type bound has to
    // be the one the column was stored with.
    const auto filter = [&](const std::string &value, const char *clause, int uses) {
        if (value.empty()) return;
        sql += clause;
        for (int i = 0; i < uses; ++i)
            p.push_back(SqlValue::blob(value));
    };
    filter(f.fibre, " AND a.fibre_identifier = ?", 1);
    filter(f.cable, " AND a.cable = ?", 1);
    // Matches the fibre's own category, or a check that was really made, by its standard or its
    // title.
    filter(f.category,
           " AND (a.category = ? OR EXISTS (SELECT 1 FROM checks c WHERE c.analysis_id = a.id"
           " AND c.verdict <> 'not checked' AND (c.standard = ? OR c.title = ?)))",
           3);
    filter(f.station,
           " AND (a.instrument = ? OR EXISTS (SELECT 1 FROM job_fields j WHERE j.analysis_id ="
           " a.id AND j.name IN ('instrument_serial_number', 'test_site') AND j.value = ?))",
           2);
    if (!f.verdict.empty()) {
        sql += " AND a.verdict = ?";
        p.push_back(SqlValue::text(f.verdict));
    }
    // Both days are inclusive and compared as text, which needs a form whose text order is the
    // order of time. A row whose day is null meets neither bound.
    if (!f.fromDay.empty()) {
        sql += " AND a.measured_day >= ?";
        p.push_back(SqlValue::text(f.fromDay));
    }
    if (!f.toDay.empty()) {
        sql += " AND a.measured_day <= ?";
        p.push_back(SqlValue::text(f.toDay));
    }
    sql += " ORDER BY a.id";
    std::vector<SqlRow> rows;
    if (!db.run(sql, p, &rows, error)) return false;
    for (const SqlRow &r : rows) {
        out.push_back(analysisFrom(r));
        if (!loadDetails(db, out.back(), error)) return false;
    }
    return true;
}

} // namespace tool
