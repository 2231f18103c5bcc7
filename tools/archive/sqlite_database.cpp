// The SQLite back end (Debian's libsqlite3): the embedded default. The file is opened in WAL
// mode, so that readers never wait for a writer and a killed writer leaves the last
// committed state; foreign keys are enforced on every connection (SQLite leaves them off
// unless asked); a writer that finds the file locked waits up to a minute.
#include "archive/client_library.h"
#include "archive/sql.h"

#include <sqlite3.h>

namespace tool {

namespace {

// The minute is counted for each wait on a lock; once it is used up, the statement fails with
// SQLite's busy error.
constexpr int kBusyMilliseconds = 60000;

// libsqlite3's functions that the back end calls, found when the first SQLite archive of the
// process is opened (archive/client_library.h).
struct SqliteFunctions {
    // decltype takes each type from sqlite3.h without leaving a symbol to link, so the calls stay
    // type-checked although the library is found at run time. A further function needs a field
    // here and a findFunction line in loadSqlite.
    decltype(sqlite3_bind_blob64) *bind_blob64 = nullptr;
    decltype(sqlite3_bind_double) *bind_double = nullptr;
    decltype(sqlite3_bind_int64) *bind_int64 = nullptr;
    decltype(sqlite3_bind_null) *bind_null = nullptr;
    decltype(sqlite3_bind_text64) *bind_text64 = nullptr;
    decltype(sqlite3_busy_timeout) *busy_timeout = nullptr;
    decltype(sqlite3_close_v2) *close_v2 = nullptr;
    decltype(sqlite3_column_blob) *column_blob = nullptr;
    decltype(sqlite3_column_bytes) *column_bytes = nullptr;
    decltype(sqlite3_column_count) *column_count = nullptr;
    decltype(sqlite3_column_double) *column_double = nullptr;
    decltype(sqlite3_column_int64) *column_int64 = nullptr;
    decltype(sqlite3_column_text) *column_text = nullptr;
    decltype(sqlite3_column_type) *column_type = nullptr;
    decltype(sqlite3_errmsg) *errmsg = nullptr;
    decltype(sqlite3_errstr) *errstr = nullptr;
    decltype(sqlite3_exec) *exec = nullptr;
    decltype(sqlite3_finalize) *finalize = nullptr;
    decltype(sqlite3_get_autocommit) *get_autocommit = nullptr;
    decltype(sqlite3_open_v2) *open_v2 = nullptr;
    decltype(sqlite3_prepare_v2) *prepare_v2 = nullptr;
    decltype(sqlite3_step) *step = nullptr;
};
// Shared by the SQLite connections of the process. The pointers are null until loadSqlite has
// succeeded, so openSqliteDatabase calls that first.
SqliteFunctions gSqlite;

constexpr const char *kSoname = "libsqlite3.so.0";

// Looks the functions up until it has once succeeded. A failure leaves the static flag false, so
// the next open tries again, and the chain of && stops at the first function that is not found.
bool loadSqlite(std::string &error) {
    static bool loaded = false;
    if (loaded) return true;
    void *library = loadClientLibrary(kSoname, "libsqlite3-0", error);
    loaded =
        library != nullptr &&
        findFunction(library, kSoname, "sqlite3_bind_blob64", gSqlite.bind_blob64, error) &&
        findFunction(library, kSoname, "sqlite3_bind_double", gSqlite.bind_double, error) &&
        findFunction(library, kSoname, "sqlite3_bind_int64", gSqlite.bind_int64, error) &&
        findFunction(library, kSoname, "sqlite3_bind_null", gSqlite.bind_null, error) &&
        findFunction(library, kSoname, "sqlite3_bind_text64", gSqlite.bind_text64, error) &&
        findFunction(library, kSoname, "sqlite3_busy_timeout", gSqlite.busy_timeout, error) &&
        findFunction(library, kSoname, "sqlite3_close_v2", gSqlite.close_v2, error) &&
        findFunction(library, kSoname, "sqlite3_column_blob", gSqlite.column_blob, error) &&
        findFunction(library, kSoname, "sqlite3_column_bytes", gSqlite.column_bytes, error) &&
        findFunction(library, kSoname, "sqlite3_column_count", gSqlite.column_count, error) &&
        findFunction(library, kSoname, "sqlite3_column_double", gSqlite.column_double, error) &&
        findFunction(library, kSoname, "sqlite3_column_int64", gSqlite.column_int64, error) &&
        findFunction(library, kSoname, "sqlite3_column_text", gSqlite.column_text, error) &&
        findFunction(library, kSoname, "sqlite3_column_type", gSqlite.column_type, error) &&
        findFunction(library, kSoname, "sqlite3_errmsg", gSqlite.errmsg, error) &&
        findFunction(library, kSoname, "sqlite3_errstr", gSqlite.errstr, error) &&
        findFunction(library, kSoname, "sqlite3_exec", gSqlite.exec, error) &&
        findFunction(library, kSoname, "sqlite3_finalize", gSqlite.finalize, error) &&
        findFunction(library, kSoname, "sqlite3_get_autocommit", gSqlite.get_autocommit, error) &&
        findFunction(library, kSoname, "sqlite3_open_v2", gSqlite.open_v2, error) &&
        findFunction(library, kSoname, "sqlite3_prepare_v2", gSqlite.prepare_v2, error) &&
        findFunction(library, kSoname, "sqlite3_step", gSqlite.step, error);
    return loaded;
}

// Owns the connection and closes it when destroyed. run() handles statements with parameters or
// rows, and exec() the fixed ones that need neither.
class SqliteDatabase : public SqlDatabase {
  public:
    explicit SqliteDatabase(sqlite3 *db) : db_(db) {}
    ~SqliteDatabase() override { gSqlite.close_v2(db_); }
    const char *dialect() const override { return "sqlite"; }

    // Prepares the statement, binds the parameters, steps through the rows and finalizes, in that
    // order. Only the first statement of `sql` would be compiled, so each call takes one. If a
    // later step fails, the rows read before it stay in `rows`.
    bool run(const std::string &sql, const std::vector<SqlValue> &parameters,
             std::vector<SqlRow> *rows, std::string &error) override {
        sqlite3_stmt *statement = nullptr;
        if (gSqlite.prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK)
            return fail(error);
        bool ok = true;
        // SQLite numbers its parameters from 1, so parameters[0] goes to position 1. The first
        // bind that fails ends the loop, and the statement is then not run at all.
        for (size_t i = 0; i < parameters.size() && ok; ++i)
            ok = bind(statement, static_cast<int>(i + 1), parameters[i]) == SQLITE_OK;
        int step = SQLITE_DONE;
        // Each SQLITE_ROW is one row and SQLITE_DONE the end; a statement without rows is done at
        // the first step. The stepping goes on when `rows` is null, because the statement has to
        // run to its end either way.
        while (ok && (step = gSqlite.step(statement)) == SQLITE_ROW)
            if (rows != nullptr) rows->push_back(row(statement));
        ok = ok && step == SQLITE_DONE;
        // Read before finalize, while the failed call is still the latest one on the connection,
        // since the message always describes that one.
        if (!ok) error = gSqlite.errmsg(db_);
        gSqlite.finalize(statement);
        return ok;
    }
    bool begin(std::string &error) override { return exec("BEGIN IMMEDIATE", error); }
    bool commit(std::string &error) override { return exec("COMMIT", error); }
    // Autocommit is off only inside a transaction. SQLite ends the transaction itself after some
    // errors, such as a full disk, and a ROLLBACK would then fail for want of one.
    void rollback() override {
        std::string ignored;
        if (!gSqlite.get_autocommit(db_)) exec("ROLLBACK", ignored);
    }
    // Nothing is left to take, provided begin() came first: BEGIN IMMEDIATE already keeps other
    // writers out until the transaction ends.
    bool lockSchema(std::string &) override { return true; }

    // Rows that the statement returns are dropped, because no callback is passed. SQLite's own
    // error string is not asked for either, which would have to be freed; fail() reads the message
    // from the connection.
    bool exec(const char *sql, std::string &error) {
        if (gSqlite.exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        return fail(error);
    }

  private:
    bool fail(std::string &error) {
        error = gSqlite.errmsg(db_);
        return false;
    }
    // `at` counts from 1. SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the
    // value need not live as long as the statement.
    static int bind(sqlite3_stmt *s, int at, const SqlValue &v) {
        switch (v.type) {
        case SqlValue::Type::Integer:
            return gSqlite.bind_int64(s, at, v.integer);
        case SqlValue::Type::Real:
            return gSqlite.bind_double(s, at, v.real);
        case SqlValue::Type::Text:
            return gSqlite.bind_text64(s, at, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        case SqlValue::Type::Blob:
            // A zero-length blob must not bind as NULL: SQLite takes a null pointer for one.
            return gSqlite.bind_blob64(s, at, v.bytes.empty() ? "" : v.bytes.data(), v.bytes.size(),
                                       SQLITE_TRANSIENT);
        default:
            return gSqlite.bind_null(s, at);
        }
    }
    // Reads the row the statement stands on, so it has to be called after a step that gave
    // SQLITE_ROW and before the next one. Everything is copied out, since SQLite's pointers do not
    // outlast that step.
    static SqlRow row(sqlite3_stmt *s) {
        SqlRow out;
        const int columns = gSqlite.column_count(s);
        for (int c = 0; c < columns; ++c) {
            // SQLite types each value and not the column, so the type is asked for again in every
            // row.
            switch (gSqlite.column_type(s, c)) {
            case SQLITE_INTEGER:
                out.push_back(SqlValue::of(static_cast<int64_t>(gSqlite.column_int64(s, c))));
                break;
            case SQLITE_FLOAT:
                out.push_back(SqlValue::of(gSqlite.column_double(s, c)));
                break;
            case SQLITE_NULL:
                out.push_back(SqlValue::null());
                break;
            default: {
                const bool blob = gSqlite.column_type(s, c) == SQLITE_BLOB;
                // The pointer is fetched before the size: column_text may convert the value, and
                // column_bytes then gives the length of the converted text.
                const void *data = blob ? gSqlite.column_blob(s, c)
                                        : static_cast<const void *>(gSqlite.column_text(s, c));
                const int size = gSqlite.column_bytes(s, c);
                // A blob of length zero comes back as a null pointer, which must not reach the
                // string's constructor as data; with length 0 it becomes an empty blob, distinct
                // from NULL.
                const std::string bytes(static_cast<const char *>(data),
                                        data == nullptr ? 0 : static_cast<size_t>(size));
                out.push_back(blob ? SqlValue::blob(bytes) : SqlValue::text(bytes));
            }
            }
        }
        return out;
    }
    // Owned: set once by the constructor and closed by the destructor.
    sqlite3 *db_;
};

} // namespace

// Loads the library, opens the file and sets the connection up, returning it only when each step
// has worked. It is opened without SQLite's own mutex, so two threads must not use one connection
// at the same time.
std::unique_ptr<SqlDatabase> openSqliteDatabase(const std::string &path, bool create,
                                                std::string &error) {
    if (!loadSqlite(error)) return nullptr;
    sqlite3 *db = nullptr;
    // No URI interpretation: a name beginning "file:" is a file of that name.
    const int opened = gSqlite.open_v2(path.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                                           SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                       nullptr);
    if (opened != SQLITE_OK) {
        // SQLITE_OPEN_EXRESCODE makes the result an extended code, whose low byte is the basic
        // one: SQLITE_CANTOPEN_ISDIR is 526, and 526 & 0xff = 14 = SQLITE_CANTOPEN. When SQLite
        // could not even allocate a handle there is no connection to ask, so the text comes from
        // the code.
        error = !create && (opened & 0xff) == SQLITE_CANTOPEN ? std::string("no such archive")
                : db != nullptr                               ? gSqlite.errmsg(db)
                                                              : gSqlite.errstr(opened);
        // A failed open usually still leaves a handle that has to be closed, after its message has
        // been copied. Closing a null one does nothing.
        gSqlite.close_v2(db);
        return nullptr;
    }
    // From here `out` owns the handle, so the early returns below close it.
    auto out = std::make_unique<SqliteDatabase>(db);
    gSqlite.busy_timeout(db, kBusyMilliseconds);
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
