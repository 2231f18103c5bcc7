/*
 * Holds the archive's table definitions as lists of statements and brings a database from the
 * version it is at to the one asked for. The statements name some types by placeholders, which are
 * replaced with the dialect's own just before each is run. A migration opens a transaction, takes
 * the schema lock and only then reads the version from archive_meta, since a number read earlier
 * could be out of date by the time the lock is granted. It then runs the missing steps in
 * ascending order and records the new number before the commit, so that tables and number change
 * together or not at all.
 */
#include "archive/schema.h"

#include <string>
#include <vector>

namespace tool {

namespace {

// Version 1: the measurements (known by their SHA-256), each analysis of one with the run's
// versions, options, job, decision rule, the file's fibre record, its results with their +-,
// its checks and every limit's value, margin and verdict, its warnings, and what it gives
// the statistics. Text that came from a file or a command line is a blob: stored byte for
// byte as given (a NUL, bytes that are not UTF-8), which PostgreSQL's text type would refuse.
const char *const kVersion1[] = {
    "CREATE TABLE measurements ("
    " id {key},"
    " sha256 TEXT NOT NULL UNIQUE,"
    " size_bytes BIGINT NOT NULL,"
    " content {blob} NOT NULL,"
    " first_archived_at TEXT NOT NULL)",

    "CREATE TABLE analyses ("
    " id {key},"
    " measurement_id BIGINT NOT NULL REFERENCES measurements(id),"
    " archived_at TEXT NOT NULL,"
    " command TEXT NOT NULL,"
    " path {blob} NOT NULL,"
    " analyzer_version TEXT NOT NULL,"
    " library_version TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " description {blob} NOT NULL,"
    " fibre_identifier {blob} NOT NULL,"
    " cable {blob} NOT NULL,"
    " operator_name {blob} NOT NULL,"
    " measured_at {blob} NOT NULL,"
    " instrument {blob} NOT NULL,"
    " category {blob} NOT NULL,"
    " notes {blob} NOT NULL,"
    " temperature_c {real},"
    " status TEXT NOT NULL,"
    " error {blob} NOT NULL,"
    " approximation TEXT NOT NULL,"
    " fit_points BIGINT NOT NULL,"
    " spread_available BIGINT NOT NULL,"
    " length_km {real},"
    " decision_rule TEXT NOT NULL,"
    " delay_uncertainty_ps {real} NOT NULL,"
    " max_rms_ps_per_km {real} NOT NULL,"
    " checked BIGINT NOT NULL,"
    " verdict TEXT NOT NULL,"
    " qualifiers TEXT NOT NULL,"
    " result_json TEXT NOT NULL)",

    "CREATE TABLE analysis_options ("
    " analysis_id BIGINT NOT NULL REFERENCES analyses(id),"
    " position BIGINT NOT NULL,"
    " name TEXT NOT NULL,"
    " value {blob} NOT NULL,"
    " PRIMARY KEY (analysis_id, position))",

    "CREATE TABLE job_fields ("
    " analysis_id BIGINT NOT NULL REFERENCES analyses(id),"
    " name TEXT NOT NULL,"
    " value {blob} NOT NULL,"
    " PRIMARY KEY (analysis_id, name))",

    "CREATE TABLE results ("
    " analysis_id BIGINT NOT NULL REFERENCES analyses(id),"
    " position BIGINT NOT NULL,"
    " quantity TEXT NOT NULL,"
    " wavelength_nm {real},"
    " value {real},"
    " plus_minus {real},"
    " unit TEXT NOT NULL,"
    " PRIMARY KEY (analysis_id, position))",

    "CREATE TABLE checks ("
    " id {key},"
    " analysis_id BIGINT NOT NULL REFERENCES analyses(id),"
    " position BIGINT NOT NULL,"
    " standard {blob} NOT NULL,"
    " title {blob} NOT NULL,"
    " limits_file {blob} NOT NULL,"
    " recommendation {blob} NOT NULL,"
    " edition {blob} NOT NULL,"
    " source_table {blob} NOT NULL,"
    " source_url {blob} NOT NULL,"
    " reference {blob} NOT NULL,"
    " note {blob} NOT NULL,"
    " verdict TEXT NOT NULL,"
    " qualifiers TEXT NOT NULL,"
    " not_evaluated {blob} NOT NULL,"
    " not_checked {blob} NOT NULL,"
    " UNIQUE (analysis_id, position))",

    "CREATE TABLE limit_results ("
    " check_id BIGINT NOT NULL REFERENCES checks(id),"
    " position BIGINT NOT NULL,"
    " kind TEXT NOT NULL,"
    " quantity TEXT NOT NULL,"
    " wavelength_nm {real},"
    " limit_text {blob} NOT NULL,"
    " value {real},"
    " plus_minus {real},"
    " margin {real},"
    " worst_nm {real},"
    " verdict TEXT NOT NULL,"
    " qualifiers TEXT NOT NULL,"
    " not_evaluated {blob} NOT NULL,"
    " PRIMARY KEY (check_id, position))",

    "CREATE TABLE warnings ("
    " analysis_id BIGINT NOT NULL REFERENCES analyses(id),"
    " position BIGINT NOT NULL,"
    " text {blob} NOT NULL,"
    " PRIMARY KEY (analysis_id, position))",

    // What the file gives the statistics by cable and category (model/statistics.h), with
    // the limits its group is held to: a query's statistics and run charts read them.
    "CREATE TABLE statistics_samples ("
    " analysis_id BIGINT PRIMARY KEY REFERENCES analyses(id),"
    " cable {blob},"
    " category {blob} NOT NULL,"
    " fibre {blob} NOT NULL,"
    " analysed BIGINT NOT NULL,"
    " checked BIGINT NOT NULL,"
    " verdict TEXT NOT NULL,"
    " marginal BIGINT NOT NULL,"
    " reason {blob} NOT NULL,"
    " lambda0 {real}, s0 {real}, rms {real},"
    " lambda0_low {real}, lambda0_high {real}, s0_low {real}, s0_high {real})",

    "CREATE TABLE statistics_levels ("
    " analysis_id BIGINT NOT NULL REFERENCES statistics_samples(analysis_id),"
    " position BIGINT NOT NULL,"
    " wavelength_nm {real} NOT NULL,"
    " dispersion {real},"
    " total {real},"
    " dispersion_low {real},"
    " dispersion_high {real},"
    " PRIMARY KEY (analysis_id, position))",
};

// Version 2: the measurement's calendar day beside its date as written, for the date ranges
// of a query, filled from the dates already archived; the indexes of a history and a query.
const char *const kVersion2[] = {
    "ALTER TABLE analyses ADD COLUMN measured_day TEXT",
    "CREATE INDEX analyses_fibre ON analyses (fibre_identifier)",
    "CREATE INDEX analyses_measurement ON analyses (measurement_id)",
    "CREATE INDEX analyses_day ON analyses (measured_day)",
    "CREATE INDEX checks_analysis ON checks (analysis_id)",
};

// Replaces each placeholder wherever it occurs: " id {key}," becomes " id INTEGER PRIMARY KEY,"
// for SQLite. Any dialect other than "sqlite" gets PostgreSQL's words.
std::string spelt(const std::string &ddl, const std::string &dialect) {
    const bool sqlite = dialect == "sqlite";
    // Both key types let the database assign the id when an INSERT leaves it out. In SQLite this
    // needs exactly INTEGER PRIMARY KEY, which makes the column the row's own number; BIGINT would
    // not.
    const std::pair<const char *, const char *> words[] = {
        {"{key}",
         sqlite ? "INTEGER PRIMARY KEY" : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        {"{blob}", sqlite ? "BLOB" : "BYTEA"},
        {"{real}", sqlite ? "REAL" : "DOUBLE PRECISION"},
    };
    std::string out = ddl;
    // The search starts from the beginning after each replacement. It ends because no replacement
    // contains a placeholder.
    for (const auto &w : words)
        for (size_t at = out.find(w.first); at != std::string::npos; at = out.find(w.first))
            out.replace(at, std::string(w.first).size(), w.second);
    return out;
}

// Runs the statements one at a time in the order of the array, which therefore has to put a table
// before those that reference it, as checks before limit_results. At the first failure it stops
// and leaves what was already done to the caller's rollback.
bool runAll(SqlDatabase &db, const char *const *statements, size_t count, std::string &error) {
    for (size_t i = 0; i < count; ++i)
        if (!db.run(spelt(statements[i], db.dialect()), {}, nullptr, error)) return false;
    return true;
}

// A fibre.date's calendar day: the reader admits only ISO 8601 dates, whose first ten bytes
// are the day.
bool fillMeasuredDays(SqlDatabase &db, std::string &error) {
    // The rows are read completely before the first UPDATE, so no query is still open on the table
    // while it changes. In a new archive there are none, and nothing is updated.
    std::vector<SqlRow> rows;
    if (!db.run("SELECT id, measured_at FROM analyses", {}, &rows, error)) return false;
    for (const SqlRow &r : rows) {
        // A date of 19 bytes keeps its first 10. An empty one, or any under 10 bytes, gives NULL,
        // since substr would otherwise store a partial day.
        const std::string &date = r[1].bytes;
        const SqlValue day =
            date.size() >= 10 ? SqlValue::text(date.substr(0, 10)) : SqlValue::null();
        if (!db.run("UPDATE analyses SET measured_day = ? WHERE id = ?", {day, r[0]}, nullptr,
                    error))
            return false;
    }
    return true;
}

// Takes the archive one step, from the version before to `version`. Every number but 1 runs the
// second list, so a further version needs a branch of its own here besides a higher
// kArchiveSchemaVersion. A list that archives have already been through has to stay as it is: a
// change to it would reach new archives only.
bool migrateTo(SqlDatabase &db, int version, std::string &error) {
    if (version == 1) return runAll(db, kVersion1, sizeof kVersion1 / sizeof *kVersion1, error);
    // The days are filled last, because the column they go into is added by the first statement of
    // the list. The division gives the number of statements, here 5.
    return runAll(db, kVersion2, sizeof kVersion2 / sizeof *kVersion2, error) &&
           fillMeasuredDays(db, error);
}

// Expects archive_meta to exist, so both callers run kMeta first. The number is stored as text:
// "2" reads as 2, and a table without the row means version 0, an archive with no tables yet.
bool readVersion(SqlDatabase &db, int &version, std::string &error) {
    std::vector<SqlRow> rows;
    if (!db.run("SELECT value FROM archive_meta WHERE name = 'schema_version'", {}, &rows, error))
        return false;
    version = rows.empty() ? 0 : std::stoi(rows[0][0].bytes);
    return true;
}

// Run each time the version is needed, hence IF NOT EXISTS. The primary key on the name allows
// only one row for the version.
const char *const kMeta = "CREATE TABLE IF NOT EXISTS archive_meta ("
                          " name TEXT PRIMARY KEY, value TEXT NOT NULL)";

} // namespace

// Asking for the version can write: in an empty database this creates archive_meta, without which
// the SELECT would fail rather than find no row.
bool archiveSchemaVersion(SqlDatabase &db, int &version, std::string &error) {
    return db.run(kMeta, {}, nullptr, error) && readVersion(db, version, error);
}

bool migrateArchive(SqlDatabase &db, std::string &error, int upTo) {
    // When begin fails there is no transaction to end, so this returns without a rollback.
    if (!db.begin(error)) return false;
    int version = 0;
    // The lock comes before even archive_meta is created. A second process waits here, then reads
    // the version that the first one committed and finds nothing left to do.
    bool ok = db.lockSchema(error) && db.run(kMeta, {}, nullptr, error) &&
              readVersion(db, version, error);
    // Compared with the version this build knows, not with `upTo`, so an archive at 2 is accepted
    // when 1 is asked for and simply stays at 2.
    if (ok && version > kArchiveSchemaVersion) {
        error = "the archive's schema is of version " + std::to_string(version) +
                ", newer than this analyzer's (" + std::to_string(kArchiveSchemaVersion) +
                "); archive with a newer analyzer";
        ok = false;
    }
    const int from = version;
    // From 0 to 2 this runs steps 1 and 2, from 1 only step 2, and from 2 none. The first failure
    // ends the loop.
    for (int v = version + 1; ok && v <= upTo; ++v)
        ok = migrateTo(db, v, error);
    // Skipped when nothing was migrated, so the recorded version is never lowered. At 0 the row
    // does not exist yet and has to be inserted; an UPDATE would match nothing and still succeed.
    if (ok && upTo > from)
        ok =
            db.run(from == 0 ? "INSERT INTO archive_meta (name, value) VALUES ('schema_version', ?)"
                             : "UPDATE archive_meta SET value = ? WHERE name = 'schema_version'",
                   {SqlValue::text(std::to_string(upTo))}, nullptr, error);
    if (ok) ok = db.commit(error);
    // Also reached when the commit itself fails. rollback() reports no error of its own, so
    // `error` keeps the first cause.
    if (!ok) db.rollback();
    return ok;
}

} // namespace tool
