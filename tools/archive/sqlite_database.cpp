// The SQLite back end (Debian's libsqlite3): the embedded default. The file is opened in WAL
// mode, so that readers never wait for a writer and a killed writer leaves the last
// committed state; foreign keys are enforced on every connection (SQLite leaves them off
// unless asked); a writer that finds the file locked waits up to a minute.
#include "archive/sql.h"

#include <sqlite3.h>

namespace tool {

namespace {

constexpr int kBusyMilliseconds = 60000;

class SqliteDatabase : public SqlDatabase {
  public:
    explicit SqliteDatabase(sqlite3 *db) : db_(db) {}
    ~SqliteDatabase() override { sqlite3_close_v2(db_); }
    const char *dialect() const override { return "sqlite"; }

    bool run(const std::string &sql, const std::vector<SqlValue> &parameters,
             std::vector<SqlRow> *rows, std::string &error) override {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK)
            return fail(error);
        bool ok = true;
        for (size_t i = 0; i < parameters.size() && ok; ++i)
            ok = bind(statement, static_cast<int>(i + 1), parameters[i]) == SQLITE_OK;
        int step = SQLITE_DONE;
        while (ok && (step = sqlite3_step(statement)) == SQLITE_ROW)
            if (rows != nullptr) rows->push_back(row(statement));
        ok = ok && step == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        return ok;
    }
    bool begin(std::string &error) override { return exec("BEGIN IMMEDIATE", error); }
    bool commit(std::string &error) override { return exec("COMMIT", error); }
    void rollback() override {
        std::string ignored;
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK", ignored);
    }
    bool lockSchema(std::string &) override { return true; }

    bool exec(const char *sql, std::string &error) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        return fail(error);
    }

  private:
    bool fail(std::string &error) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    static int bind(sqlite3_stmt *s, int at, const SqlValue &v) {
        switch (v.type) {
        case SqlValue::Type::Integer:
            return sqlite3_bind_int64(s, at, v.integer);
        case SqlValue::Type::Real:
            return sqlite3_bind_double(s, at, v.real);
        case SqlValue::Type::Text:
            return sqlite3_bind_text64(s, at, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        case SqlValue::Type::Blob:
            // A zero-length blob must not bind as NULL: SQLite takes a null pointer for one.
            return sqlite3_bind_blob64(s, at, v.bytes.empty() ? "" : v.bytes.data(), v.bytes.size(),
                                       SQLITE_TRANSIENT);
        default:
            return sqlite3_bind_null(s, at);
        }
    }
    static SqlRow row(sqlite3_stmt *s) {
        SqlRow out;
        const int columns = sqlite3_column_count(s);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                out.push_back(SqlValue::of(static_cast<int64_t>(sqlite3_column_int64(s, c))));
                break;
            case SQLITE_FLOAT:
                out.push_back(SqlValue::of(sqlite3_column_double(s, c)));
                break;
            case SQLITE_NULL:
                out.push_back(SqlValue::null());
                break;
            default: {
                const bool blob = sqlite3_column_type(s, c) == SQLITE_BLOB;
                const void *data = blob ? sqlite3_column_blob(s, c)
                                        : static_cast<const void *>(sqlite3_column_text(s, c));
                const int size = sqlite3_column_bytes(s, c);
                const std::string bytes(static_cast<const char *>(data),
                                        data == nullptr ? 0 : static_cast<size_t>(size));
                out.push_back(blob ? SqlValue::blob(bytes) : SqlValue::text(bytes));
            }
            }
        }
        return out;
    }
    sqlite3 *db_;
};

} // namespace

std::unique_ptr<SqlDatabase> openSqliteDatabase(const std::string &path, bool create,
                                                std::string &error) {
    sqlite3 *db = nullptr;
    // No URI interpretation: a name beginning "file:" is a file of that name.
    const int opened = sqlite3_open_v2(path.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                                           SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                       nullptr);
    if (opened != SQLITE_OK) {
        error = !create && (opened & 0xff) == SQLITE_CANTOPEN ? std::string("no such archive")
                : db != nullptr                               ? sqlite3_errmsg(db)
                                                              : sqlite3_errstr(opened);
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto out = std::make_unique<SqliteDatabase>(db);
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    std::vector<SqlRow> mode;
    // WAL survives in the file; synchronous=FULL syncs the log at every commit, so that a
    // committed file is there after a power cut as well as after a killed process.
    if (!out->run("PRAGMA journal_mode=WAL", {}, &mode, error) ||
        !out->exec("PRAGMA synchronous=FULL", error) || !out->exec("PRAGMA foreign_keys=ON", error))
        return nullptr;
    if (mode.empty() || mode[0].empty() || mode[0][0].bytes != "wal") {
        error = "the file cannot be put in WAL mode";
        return nullptr;
    }
    return out;
}

} // namespace tool
