/*
 * Writes one analysed file to the archive database as a chain of INSERT statements, and works out
 * the list of result values stored with it. storeEntry() opens a Transaction; storeAll() puts in
 * the measurement, then the analysis, and hands the analysis key to the rows that hang from it,
 * the last of them through storeChecks() and storeStatistics(). A step that fails returns false
 * with the reason in `error`, which skips the steps after it and ends in a rollback. The order of
 * statements matters, since a child row needs the key its parent's INSERT returned. The step hook
 * is the one piece of state that outlives a call.
 */
#include "archive/store.h"

#include "model/fibre.h"
#include "model/names.h"

namespace tool {

namespace {

// Empty until setStoreStepHook() fills it, then shared by every Transaction. The count it receives
// belongs to the Transaction, so it starts again at 1 with the next file.
StoreStepHook gHook;

// The statements of one transaction, counted for the hook.
class Transaction {
  public:
    // Keeps a reference, so the database must outlive this object. Nothing is begun here and no
    // destructor rolls back: whoever creates a Transaction must do that on failure, as
    // storeEntry() does.
    explicit Transaction(SqlDatabase &db) : db_(db) {}
    bool begin(std::string &error) {
        step();
        return db_.begin(error);
    }
    bool run(const char *sql, const std::vector<SqlValue> &p, std::string &error,
             std::vector<SqlRow> *rows = nullptr) {
        step();
        return db_.run(sql, p, rows, error);
    }
    bool commit(std::string &error) {
        step();
        return db_.commit(error);
    }

  private:
    void step() {
        // The count rises only while a hook is set. BEGIN is step 1 and the measurement's INSERT
        // step 2, so a process ended inside the hook at step 2 has begun the transaction but
        // inserted nothing.
        if (gHook) gHook(++steps_);
    }
    SqlDatabase &db_;
    int steps_ = 0;
};

SqlValue text(const std::string &v) {
    return SqlValue::text(v);
}
// For strings whose bytes need not be well-formed text, such as a path, a description or a job's
// value: a PostgreSQL text value can hold neither a NUL byte nor a sequence that is invalid in the
// database's encoding.
SqlValue blob(const std::string &v) {
    return SqlValue::blob(v);
}
SqlValue number(double v) {
    return SqlValue::of(v);
}
SqlValue integer(int64_t v) {
    return SqlValue::of(v);
}
SqlValue flag(bool v) {
    return SqlValue::of(static_cast<int64_t>(v ? 1 : 0));
}

// Two keys "a" and "b" give "a,b"; an empty list gives an empty string, not NULL. Keys are not
// escaped, so the result splits back into its parts only while no key holds a comma.
std::string joined(const std::vector<std::string> &keys) {
    std::string out;
    for (const std::string &k : keys)
        out += (out.empty() ? "" : ",") + k;
    return out;
}

// NULL keeps "not known" apart from a real 0. When `has` is false, `v` is ignored, so callers may
// pass a field that was not filled in.
SqlValue optionalNumber(bool has, double v) {
    return has ? number(v) : SqlValue::null();
}

// Fills ArchivedResult by position, as the lists in archivedResults() do: a change to the order of
// its fields must be made in all of these places.
ArchivedResult atWavelength(const char *quantity, double nm, double value, bool hasPm, double pm,
                            const char *unit) {
    return {quantity, true, nm, value, hasPm, pm, unit};
}

// The statement must end in RETURNING with the integer key as its first column. `id` is written
// only on success; a statement that succeeds but yields no row counts as a failure, because the
// child rows would have no parent to name.
bool insertReturningId(Transaction &t, const char *sql, const std::vector<SqlValue> &p, int64_t &id,
                       std::string &error) {
    std::vector<SqlRow> rows;
    if (!t.run(sql, p, error, &rows)) return false;
    if (rows.empty() || rows[0].empty()) {
        error = "the database returned no key";
        return false;
    }
    id = rows[0][0].integer;
    return true;
}

// Each check goes in before its limits, because their check_id is the key its INSERT returns.
// Positions count from 0 and keep the report's order; those of the limits start again at 0 under
// each check.
bool storeChecks(Transaction &t, int64_t analysis, const FileReport &r, std::string &error) {
    for (size_t i = 0; i < r.checks.size(); ++i) {
        const CheckResult &c = r.checks[i];
        int64_t check = 0;
        if (!insertReturningId(
                t,
                "INSERT INTO checks (analysis_id, position, standard, title, limits_file, "
                "recommendation, edition, source_table, source_url, reference, note, verdict, "
                "qualifiers, not_evaluated, not_checked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?) RETURNING id",
                {integer(analysis), integer(static_cast<int64_t>(i)), blob(c.standard),
                 blob(c.title), blob(c.limitsFile), blob(c.source.recommendation),
                 blob(c.source.edition), blob(c.source.table), blob(c.source.url),
                 blob(c.source.reference), blob(c.source.note), text(verdictKey(c.verdict)),
                 text(joined(qualifierKeys(c.qualifiers))), blob(c.notEvaluated),
                 blob(c.notChecked)},
                check, error))
            return false;
        for (size_t j = 0; j < c.limits.size(); ++j) {
            const LimitResult &l = c.limits[j];
            // Only these three kinds are held at a single wavelength; for another kind
            // wavelength_nm is stored as NULL, whatever the field contains.
            const bool atOne = l.kind == LimitKind::Dispersion || l.kind == LimitKind::Slope ||
                               l.kind == LimitKind::TotalDispersion;
            // Value and margin share one flag, while the plus-minus and the worst wavelength have
            // their own, so a row can hold a value with a NULL plus_minus.
            if (!t.run("INSERT INTO limit_results (check_id, position, kind, quantity, "
                       "wavelength_nm, limit_text, value, plus_minus, margin, worst_nm, verdict, "
                       "qualifiers, not_evaluated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {integer(check), integer(static_cast<int64_t>(j)),
                        text(limitKindKey(l.kind)), text(l.quantity),
                        optionalNumber(atOne, l.wavelengthNm), blob(l.limit),
                        optionalNumber(l.available, l.value),
                        optionalNumber(l.plusMinusKnown, l.plusMinus),
                        optionalNumber(l.available, l.margin), optionalNumber(l.banded, l.worstNm),
                        text(verdictKey(l.verdict)), text(joined(qualifierKeys(l.qualifiers))),
                        blob(l.notEvaluated)},
                       error))
                return false;
        }
    }
    return true;
}

bool storeStatistics(Transaction &t, int64_t analysis, const StatisticsSample &s,
                     std::string &error) {
    // One row per analysis, so the levels below need no returned key: analysis_id and position
    // identify them. The fitted numbers are NULL unless the sample was analysed, and each side of
    // a limit is NULL on its own, so a limit with only an upper bound keeps just that one.
    if (!t.run("INSERT INTO statistics_samples (analysis_id, cable, category, fibre, analysed, "
               "checked, verdict, marginal, reason, lambda0, s0, rms, lambda0_low, lambda0_high, "
               "s0_low, s0_high) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {integer(analysis), s.hasCable ? blob(s.cable) : SqlValue::null(), blob(s.category),
                blob(s.fibre), flag(s.analysed), flag(s.checked), text(verdictKey(s.verdict)),
                flag(s.marginal), blob(s.reason), optionalNumber(s.analysed, s.lambda0),
                optionalNumber(s.analysed, s.s0), optionalNumber(s.analysed, s.rms),
                optionalNumber(s.lambda0Limits.hasLow, s.lambda0Limits.low),
                optionalNumber(s.lambda0Limits.hasHigh, s.lambda0Limits.high),
                optionalNumber(s.s0Limits.hasLow, s.s0Limits.low),
                optionalNumber(s.s0Limits.hasHigh, s.s0Limits.high)},
               error))
        return false;
    for (size_t i = 0; i < s.levels.size(); ++i) {
        const StatisticsLevel &l = s.levels[i];
        if (!t.run("INSERT INTO statistics_levels (analysis_id, position, wavelength_nm, "
                   "dispersion, total, dispersion_low, dispersion_high) VALUES (?, ?, ?, ?, ?, "
                   "?, ?)",
                   {integer(analysis), integer(static_cast<int64_t>(i)), number(l.wavelengthNm),
                    number(l.dispersion), number(l.total),
                    optionalNumber(l.dispersionLimits.hasLow, l.dispersionLimits.low),
                    optionalNumber(l.dispersionLimits.hasHigh, l.dispersionLimits.high)},
                   error))
            return false;
    }
    return true;
}

bool storeAll(Transaction &t, const ArchiveEntry &e, std::string &error) {
    const FileReport &r = e.report;
    const DispersionResult &d = r.dispersion;
    // The measurement once: a second archiving of the same bytes finds it.
    std::vector<SqlRow> found;
    // ON CONFLICT DO NOTHING inserts no row for bytes already archived, and a RETURNING clause
    // would then give no key. The SELECT finds the key in both cases, and first_archived_at keeps
    // the time of the first archiving.
    if (!t.run("INSERT INTO measurements (sha256, size_bytes, content, first_archived_at) "
               "VALUES (?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING",
               {text(e.sha256), integer(static_cast<int64_t>(e.bytes.size())), blob(e.bytes),
                text(e.archivedAt)},
               error) ||
        !t.run("SELECT id FROM measurements WHERE sha256 = ?", {text(e.sha256)}, error, &found))
        return false;
    // Guards the found[0][0] below, which would read past the end of an empty result.
    if (found.empty()) {
        error = "the measurement was not stored";
        return false;
    }
    const int64_t measurement = found[0][0].integer;
    const bool dispersion = !e.attenuation;
    const FibreInfo &f = r.fibre;
    int64_t analysis = 0;
    // Columns and values are matched by position alone, so a new column needs its name, its
    // placeholder and its value at the same place in all three lists. measured_day is the first 10
    // characters of the date, so "2024-03-05T10:20" gives "2024-03-05"; a shorter date gives NULL,
    // while measured_at keeps the string whole. An attenuation analysis has an empty approximation
    // and a NULL length, and so has an invalid dispersion result a NULL length.
    if (!insertReturningId(
            t,
            "INSERT INTO analyses (measurement_id, archived_at, command, path, analyzer_version, "
            "library_version, kind, description, fibre_identifier, cable, operator_name, "
            "measured_at, measured_day, instrument, category, notes, temperature_c, status, "
            "error, approximation, fit_points, spread_available, length_km, decision_rule, "
            "delay_uncertainty_ps, max_rms_ps_per_km, checked, verdict, qualifiers, result_json) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?) RETURNING id",
            {integer(measurement),
             text(e.archivedAt),
             text(e.command),
             blob(r.path),
             text(e.analyzerVersion),
             text(e.libraryVersion),
             text(dispersion ? "dispersion" : "attenuation"),
             blob(r.description),
             blob(f.identifier),
             blob(f.cable),
             blob(f.operatorName),
             blob(f.date),
             f.date.size() >= 10 ? text(f.date.substr(0, 10)) : SqlValue::null(),
             blob(f.instrument),
             blob(f.category),
             blob(f.notes),
             optionalNumber(f.hasTemperature, f.temperatureC),
             text(statusKey(r.status)),
             blob(r.error),
             text(dispersion ? aproxInfo(d.settings.aprox).key : ""),
             integer(d.takingPart),
             flag(d.spread.available),
             optionalNumber(dispersion && r.status != Status::Invalid, d.lengthKm),
             text(decisionRuleKey(e.rules.rule)),
             number(e.rules.delayUncertaintyPs),
             number(e.rules.maxRmsPsPerKm),
             flag(r.checked),
             text(verdictKey(r.verdict)),
             text(joined(qualifierKeys(r.qualifiers))),
             text(e.resultJson)},
            analysis, error))
        return false;
    for (size_t i = 0; i < e.options.size(); ++i)
        if (!t.run("INSERT INTO analysis_options (analysis_id, position, name, value) VALUES "
                   "(?, ?, ?, ?)",
                   {integer(analysis), integer(static_cast<int64_t>(i)), text(e.options[i].name),
                    blob(e.options[i].value)},
                   error))
            return false;
    // The 'file' row is written for every job, even with an empty name, so a job that filled in no
    // other field still leaves a trace. The other fields get a row only when they are not empty.
    if (e.job.present) {
        if (!t.run("INSERT INTO job_fields (analysis_id, name, value) VALUES (?, 'file', ?)",
                   {integer(analysis), blob(e.job.file)}, error))
            return false;
        // Goes by the jobFields() table, whose entries pair a stored name with a pointer to a
        // member of the job. A field added to that table is archived with no change here.
        for (const JobField &field : jobFields())
            if (!(e.job.*field.member).empty() &&
                !t.run("INSERT INTO job_fields (analysis_id, name, value) VALUES (?, ?, ?)",
                       {integer(analysis), text(field.csvKey), blob(e.job.*field.member)}, error))
                return false;
    }
    // An empty list is no failure: an analysis without a zero-dispersion wavelength is stored with
    // no rows in results.
    const std::vector<ArchivedResult> results = archivedResults(e);
    for (size_t i = 0; i < results.size(); ++i) {
        const ArchivedResult &a = results[i];
        if (!t.run("INSERT INTO results (analysis_id, position, quantity, wavelength_nm, value, "
                   "plus_minus, unit) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {integer(analysis), integer(static_cast<int64_t>(i)), text(a.quantity),
                    optionalNumber(a.atWavelength, a.wavelengthNm), number(a.value),
                    optionalNumber(a.hasPlusMinus, a.plusMinus), text(a.unit)},
                   error))
            return false;
    }
    const std::vector<std::string> &warnings = d.warnings;
    for (size_t i = 0; i < warnings.size(); ++i)
        if (!t.run("INSERT INTO warnings (analysis_id, position, text) VALUES (?, ?, ?)",
                   {integer(analysis), integer(static_cast<int64_t>(i)), blob(warnings[i])}, error))
            return false;
    return storeChecks(t, analysis, r, error) && storeStatistics(t, analysis, e.statistics, error);
}

} // namespace

// Attenuation gives one value per level and returns early. Dispersion gives the fit's own values
// first, then four rows per level; storeAll() saves the index as position, so a new order here
// changes the positions of later archivings.
std::vector<ArchivedResult> archivedResults(const ArchiveEntry &e) {
    std::vector<ArchivedResult> out;
    const FileReport &r = e.report;
    if (e.attenuation) {
        for (const SaLevelRow &l : r.attenuation.levels)
            out.push_back(
                atWavelength("attenuation", l.wavelengthNm, l.level, false, 0.0, "dB/km"));
        return out;
    }
    const DispersionResult &d = r.dispersion;
    const ResolutionSpread &s = d.spread;
    // Without a zero nothing is listed, not even the levels, though d.levels may hold rows.
    if (!d.zeroFound) return out;
    out.push_back({"lambda0", false, 0.0, d.zeroNm, s.available, s.zeroPlusMinusNm, "nm"});
    out.push_back(
        {"s0", false, 0.0, d.zeroSlope, s.available, s.slopePlusMinus, "ps/(nm\xC2\xB2 km)"});
    if (d.quality.available)
        out.push_back({"rms", false, 0.0, d.quality.rmsResidual, false, 0.0, "ps/km"});
    for (size_t i = 0; i < d.levels.size(); ++i) {
        const LevelRow &l = d.levels[i];
        // The plus-minus vectors run parallel to the levels but may be shorter. With three levels
        // and two entries, the level at i = 2 gets false and 0.0, which is stored as NULL, and the
        // vector is not read past its end.
        const bool dPm = s.available && i < s.dispersionPlusMinus.size();
        const bool slopePm = s.available && i < s.levelSlopePlusMinus.size();
        const bool totalPm = s.available && i < s.totalPlusMinus.size();
        // With lambda0, s0 and rms at positions 0 to 2, the delay of level i stands at 3 + 4i, so
        // at 7 for the second level; without rms each position is one lower.
        out.push_back(atWavelength("delay", l.wavelengthNm, l.delay, false, 0.0, "ps/km"));
        out.push_back(atWavelength("dispersion", l.wavelengthNm, l.dispersion, dPm,
                                   dPm ? s.dispersionPlusMinus[i] : 0.0, "ps/(nm km)"));
        out.push_back(atWavelength("slope", l.wavelengthNm, l.slope, slopePm,
                                   slopePm ? s.levelSlopePlusMinus[i] : 0.0, "ps/(nm\xC2\xB2 km)"));
        out.push_back(atWavelength("totalDispersion", l.wavelengthNm, l.total, totalPm,
                                   totalPm ? s.totalPlusMinus[i] : 0.0, "ps/nm"));
    }
    return out;
}

bool storeEntry(SqlDatabase &db, const ArchiveEntry &e, std::string &error) {
    Transaction t(db);
    // The && chain stops at the first failure, so COMMIT runs only after every row went in.
    const bool ok = t.begin(error) && storeAll(t, e, error) && t.commit(error);
    // Also reached when BEGIN or COMMIT itself failed. The rollback takes no `error`, so the
    // caller still gets the message of the step that failed, and it is not counted for the hook.
    if (!ok) db.rollback();
    return ok;
}

// Replaces the earlier hook; an empty function turns the calls off.
void setStoreStepHook(StoreStepHook hook) {
    gHook = std::move(hook);
}

} // namespace tool
