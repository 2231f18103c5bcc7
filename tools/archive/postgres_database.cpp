// The PostgreSQL back end (Debian's libpq), for a plant's archive that many stations write.
// Parameters go separately from the statement (PQexecParams), text as text and blobs in
// binary form, each with its type; results come back as text and are read by their column's
// type. The password comes from where libpq looks (PGPASSFILE, ~/.pgpass, the service file),
// never from the target, which parseArchiveTarget and the check below both refuse.
#include "archive/client_library.h"
#include "archive/sql.h"

#include <libpq-fe.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tool {

namespace {

// libpq's functions that the back end calls, found when the first PostgreSQL archive of the
// process is opened (archive/client_library.h).
struct PqFunctions {
    // Each pointer takes its type from libpq-fe.h through decltype, so the compiler still checks
    // every call, yet naming the function there leaves no symbol to link. A further libpq function
    // needs both a field here and a findFunction line in loadPq.
    decltype(PQclear) *clear = nullptr;
    decltype(PQconnectdb) *connectdb = nullptr;
    decltype(PQconninfoFree) *conninfoFree = nullptr;
    decltype(PQconninfoParse) *conninfoParse = nullptr;
    decltype(PQerrorMessage) *errorMessage = nullptr;
    decltype(PQexecParams) *execParams = nullptr;
    decltype(PQfinish) *finish = nullptr;
    decltype(PQfreemem) *freemem = nullptr;
    decltype(PQftype) *ftype = nullptr;
    decltype(PQgetisnull) *getisnull = nullptr;
    decltype(PQgetlength) *getlength = nullptr;
    decltype(PQgetvalue) *getvalue = nullptr;
    decltype(PQnfields) *nfields = nullptr;
    decltype(PQntuples) *ntuples = nullptr;
    decltype(PQresultErrorMessage) *resultErrorMessage = nullptr;
    decltype(PQresultStatus) *resultStatus = nullptr;
    decltype(PQsetNoticeProcessor) *setNoticeProcessor = nullptr;
    decltype(PQstatus) *status = nullptr;
    decltype(PQtransactionStatus) *transactionStatus = nullptr;
};
// Shared by the PostgreSQL connections of the process. Its pointers are null until loadPq has
// succeeded, so nothing may call through it before that.
PqFunctions gPq;

constexpr const char *kSoname = "libpq.so.5";

// After a success the static flag answers at once; after a failure it stays false, so the next
// open tries again. The chain of && stops at the first function that is not found, so the flag
// turns true only when each lookup succeeded.
bool loadPq(std::string &error) {
    static bool loaded = false;
    if (loaded) return true;
    void *library = loadClientLibrary(kSoname, "libpq5", error);
    loaded =
        library != nullptr && findFunction(library, kSoname, "PQclear", gPq.clear, error) &&
        findFunction(library, kSoname, "PQconnectdb", gPq.connectdb, error) &&
        findFunction(library, kSoname, "PQconninfoFree", gPq.conninfoFree, error) &&
        findFunction(library, kSoname, "PQconninfoParse", gPq.conninfoParse, error) &&
        findFunction(library, kSoname, "PQerrorMessage", gPq.errorMessage, error) &&
        findFunction(library, kSoname, "PQexecParams", gPq.execParams, error) &&
        findFunction(library, kSoname, "PQfinish", gPq.finish, error) &&
        findFunction(library, kSoname, "PQfreemem", gPq.freemem, error) &&
        findFunction(library, kSoname, "PQftype", gPq.ftype, error) &&
        findFunction(library, kSoname, "PQgetisnull", gPq.getisnull, error) &&
        findFunction(library, kSoname, "PQgetlength", gPq.getlength, error) &&
        findFunction(library, kSoname, "PQgetvalue", gPq.getvalue, error) &&
        findFunction(library, kSoname, "PQnfields", gPq.nfields, error) &&
        findFunction(library, kSoname, "PQntuples", gPq.ntuples, error) &&
        findFunction(library, kSoname, "PQresultErrorMessage", gPq.resultErrorMessage, error) &&
        findFunction(library, kSoname, "PQresultStatus", gPq.resultStatus, error) &&
        findFunction(library, kSoname, "PQsetNoticeProcessor", gPq.setNoticeProcessor, error) &&
        findFunction(library, kSoname, "PQstatus", gPq.status, error) &&
        findFunction(library, kSoname, "PQtransactionStatus", gPq.transactionStatus, error);
    return loaded;
}

// The types' object identifiers (PostgreSQL's catalog pg_type).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kFloat4 = 700, kFloat8 = 701;

// A key of advisory lock for the schema's migration: the archive's own number.
constexpr long long kSchemaLock = 4410031;

// libpq ends its messages with a newline, which is cut here so that the text can stand inside a
// line. A null message becomes an empty string.
std::string trimmed(const char *message) {
    std::string out = message == nullptr ? "" : message;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// '?' placeholders as $1, $2, ...: the statements are the archive's own constants, which
// hold no '?' in a literal.
std::string numbered(const std::string &sql) {
    // The n-th '?' becomes $n, counted from 1: "SET measured_day = ? WHERE id = ?" turns into "SET
    // measured_day = $1 WHERE id = $2", matching the order of the parameters.
    std::string out;
    int n = 0;
    for (char c : sql)
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A bytea in the text form of bytea_output = hex ("\x0a1b...").
std::string unhex(const char *text, size_t size) {
    // Starts at 2 to step over the "\x" and takes two digits a byte: for "\x0a1b", of size 6, i =
    // 2 gives 0 * 16 + 10 = 10 and i = 4 gives 1 * 16 + 11 = 27. An empty bytea is the bare "\x"
    // and gives an empty string.
    std::string out;
    for (size_t i = 2; i + 1 < size; i += 2)
        out += static_cast<char>(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));
    return out;
}

// NULL has to be asked for first, because libpq returns an empty string as the value of a NULL
// field. After that the column's type picks the reading, and a type without a case of its own
// comes back as text.
SqlValue cell(const PGresult *result, int row, int column) {
    if (gPq.getisnull(result, row, column)) return SqlValue::null();
    const char *text = gPq.getvalue(result, row, column);
    const size_t size = static_cast<size_t>(gPq.getlength(result, row, column));
    switch (gPq.ftype(result, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
        return SqlValue::of(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
    // The server writes a boolean as "t" or "f"; it becomes 1 or 0, since SqlValue has no boolean
    // type.
    case kBool:
        return SqlValue::of(static_cast<int64_t>(text[0] == 't' ? 1 : 0));
    case kFloat4:
    case kFloat8:
        // PostgreSQL 12 and later write the shortest text that reads back as the same
        // double, so strtod gives its bits.
        return SqlValue::of(std::strtod(text, nullptr));
    case kBytea:
        return SqlValue::blob(unhex(text, size));
    default:
        return SqlValue::text(std::string(text, size));
    }
}

// Owns the connection it is given and closes it when destroyed. The server then rolls back a
// transaction that was left open.
class PostgresDatabase : public SqlDatabase {
  public:
    explicit PostgresDatabase(PGconn *c) : conn_(c) {}
    ~PostgresDatabase() override { gPq.finish(conn_); }
    const char *dialect() const override { return "postgresql"; }

    bool run(const std::string &sql, const std::vector<SqlValue> &parameters,
             std::vector<SqlRow> *rows, std::string &error) override {
        // Parallel arrays, one entry per parameter, as PQexecParams wants them. `texts` gets its
        // full size at once and never grows, so the pointers that `values` keeps into it stay
        // valid until the call. A parameter of type Null keeps the initial entries: a null
        // pointer, which libpq sends as NULL, and type 0, which leaves the type to the server.
        const size_t n = parameters.size();
        std::vector<std::string> texts(n);
        std::vector<const char *> values(n, nullptr);
        std::vector<int> lengths(n, 0), formats(n, 0);
        std::vector<Oid> types(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const SqlValue &v = parameters[i];
            switch (v.type) {
            case SqlValue::Type::Integer:
                texts[i] = std::to_string(v.integer);
                types[i] = kInt8;
                break;
            case SqlValue::Type::Real: {
                char buffer[32];
                // 17 significant digits are enough for a double to read back with the same bits.
                // The longest output, such as -1.7976931348623157e+308, has 24 characters and fits
                // the buffer.
                std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
                texts[i] = buffer;
                types[i] = kFloat8;
                break;
            }
            case SqlValue::Type::Text:
                texts[i] = v.bytes;
                types[i] = kText;
                break;
            case SqlValue::Type::Blob:
                // Format 1 sends the bytes as they are, so they need no escaping and may hold a
                // NUL; the length is needed because libpq cannot find the end of a binary value
                // itself. The pointer goes straight into `parameters`, which outlives the call.
                types[i] = kBytea;
                formats[i] = 1;
                lengths[i] = static_cast<int>(v.bytes.size());
                values[i] = v.bytes.data();
                continue;
            default:
                continue;
            }
            values[i] = texts[i].c_str();
        }
        // The final 0 asks for results in text form, which is what cell() parses.
        PGresult *result =
            gPq.execParams(conn_, numbered(sql).c_str(), static_cast<int>(n), types.data(),
                           values.data(), lengths.data(), formats.data(), 0);
        // The result can be null, for example when memory runs out. PQresultStatus reports that as
        // a fatal error, so it takes the failure path, where the message comes from the connection
        // instead.
        const ExecStatusType status = gPq.resultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok)
            error = trimmed(result != nullptr ? gPq.resultErrorMessage(result)
                                              : gPq.errorMessage(conn_));
        if (ok && rows != nullptr)
            for (int r = 0; r < gPq.ntuples(result); ++r) {
                SqlRow row;
                for (int c = 0; c < gPq.nfields(result); ++c)
                    row.push_back(cell(result, r, c));
                rows->push_back(row);
            }
        // The values belong to the result, so it may be cleared only after cell() has copied them
        // and the error text has been taken.
        gPq.clear(result);
        return ok;
    }
    bool begin(std::string &error) override { return run("BEGIN", {}, nullptr, error); }
    // To be called only when each statement of the transaction succeeded: PostgreSQL answers the
    // COMMIT of a failed transaction by rolling it back, without reporting an error.
    bool commit(std::string &error) override { return run("COMMIT", {}, nullptr, error); }
    void rollback() override {
        std::string ignored;
        // Sends nothing when the connection is lost or no transaction is open. A transaction in
        // the failed state is not idle, so it does get its ROLLBACK.
        if (gPq.status(conn_) == CONNECTION_OK && gPq.transactionStatus(conn_) != PQTRANS_IDLE)
            run("ROLLBACK", {}, nullptr, ignored);
    }
    bool lockSchema(std::string &error) override {
        // The lock lasts until the transaction ends and has no unlock of its own. Without a
        // begin() before it, it would be released as soon as this statement finished.
        return run("SELECT pg_advisory_xact_lock(?)", {SqlValue::of(int64_t{kSchemaLock})}, nullptr,
                   error);
    }

  private:
    PGconn *conn_;
};

// Whether the URL, as libpq reads it, gives a password (in whatever spelling it accepts).
bool givesPassword(const std::string &url, std::string &error) {
    char *message = nullptr;
    PQconninfoOption *options = gPq.conninfoParse(url.c_str(), &message);
    if (options == nullptr) {
        // A URL that libpq cannot parse also returns true, so that openPostgresDatabase stops
        // there and reports the parser's message.
        error = trimmed(message);
        gPq.freemem(message);
        return true;
    }
    bool given = false;
    // The list ends at a null keyword. PQconninfoParse fills in only what the string itself gives,
    // so a password from the environment does not count here, nor does an empty one.
    for (PQconninfoOption *o = options; o->keyword != nullptr; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && o->val[0] != '\0')
            given = true;
    gPq.conninfoFree(options);
    if (given)
        error = "the URL holds a password; put it in the password file (PGPASSFILE) or a "
                "service file instead";
    return given;
}

} // namespace

// The order matters: the functions are loaded before the first call through gPq, and the URL is
// checked before a connection is tried.
std::unique_ptr<SqlDatabase> openPostgresDatabase(const std::string &url, std::string &error) {
    if (!loadPq(error)) return nullptr;
    if (givesPassword(url, error)) return nullptr;
    PGconn *conn = gPq.connectdb(url.c_str());
    if (conn == nullptr || gPq.status(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish. Even a failed
        // connection has to be finished; PQfinish ignores a null one.
        error = conn != nullptr ? trimmed(gPq.errorMessage(conn)) : "out of memory";
        gPq.finish(conn);
        return nullptr;
    }
    // From here `out` owns the connection, and the early return below closes it.
    auto out = std::make_unique<PostgresDatabase>(conn);
    // Notices (a table that exists already) are not the analyzer's to print.
    gPq.setNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    // unhex reads only the hex form, while a server may be configured to send another, so the
    // session sets it before any blob is read.
    if (!out->run("SET bytea_output = 'hex'", {}, nullptr, error) ||
        !out->run("SET client_min_messages = warning", {}, nullptr, error))
        return nullptr;
    return out;
}

} // namespace tool
