// The one small interface behind which the archive's SQL back ends stand (sqlite_database.cpp,
// postgres_database.cpp): statements with parameters, never SQL built from input text, and
// transactions. Every statement is written with '?' for each parameter, in order.
#ifndef DAR_TOOLS_ARCHIVE_SQL_H
#define DAR_TOOLS_ARCHIVE_SQL_H

#include "archive/target.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tool {

struct SqlValue {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    int64_t integer = 0;
    double real = 0.0;
    std::string bytes; // Text and Blob

    static SqlValue null() { return {}; }
    static SqlValue of(int64_t v) { return {Type::Integer, v, 0.0, {}}; }
    // A number that is not finite is stored as NULL: neither back end keeps NaN alike.
    static SqlValue of(double v);
    static SqlValue text(const std::string &v) { return {Type::Text, 0, 0.0, v}; }
    static SqlValue blob(const std::string &v) { return {Type::Blob, 0, 0.0, v}; }
    bool isNull() const { return type == Type::Null; }
};

using SqlRow = std::vector<SqlValue>;

class SqlDatabase {
  public:
    virtual ~SqlDatabase() = default;
    // "sqlite" or "postgresql": the DDL's types differ (schema.cpp), nothing else.
    virtual const char *dialect() const = 0;
    // One statement; a query's rows into `rows` when given. False with `error`.
    virtual bool run(const std::string &sql, const std::vector<SqlValue> &parameters,
                     std::vector<SqlRow> *rows, std::string &error) = 0;
    // A write transaction: SQLite's BEGIN IMMEDIATE (the write lock at once, so that two
    // writers wait rather than deadlock), PostgreSQL's BEGIN.
    virtual bool begin(std::string &error) = 0;
    virtual bool commit(std::string &error) = 0;
    virtual void rollback() = 0;
    // Serialises the schema's migration among processes within the open transaction
    // (PostgreSQL: an advisory lock; SQLite: the write lock BEGIN IMMEDIATE took).
    virtual bool lockSchema(std::string &error) = 0;
};

// Opens the archive's database; a SQLite file missing is created when `create` (a run that
// archives), refused otherwise (a history or a query: a mistyped name is no new archive).
// Null with `error` when it cannot be opened, or on a build without the back ends
// (dar4410.exe).
std::unique_ptr<SqlDatabase> openSqlDatabase(const ArchiveTarget &target, std::string &error,
                                             bool create = true);

// The back ends (sqlite_database.cpp, postgres_database.cpp).
std::unique_ptr<SqlDatabase> openSqliteDatabase(const std::string &path, bool create,
                                                std::string &error);
std::unique_ptr<SqlDatabase> openPostgresDatabase(const std::string &url, std::string &error);

} // namespace tool

#endif
