// Where an archive is: a SQLite file (any name that is not a URL) or a PostgreSQL database
// (a postgresql:// or postgres:// URL). A URL may name a user, host, port, database and
// libpq's parameters, but never a password: libpq takes one from PGPASSFILE (~/.pgpass) or
// the service file, so that no password shows in a process list or a shell's history.
#ifndef DAR_TOOLS_ARCHIVE_TARGET_H
#define DAR_TOOLS_ARCHIVE_TARGET_H

#include <string>

namespace tool {

enum class ArchiveKind { Sqlite, Postgres };

struct ArchiveTarget {
    ArchiveKind kind = ArchiveKind::Sqlite;
    std::string location; // the file's path, or the URL
};

// False with `error` for an empty target, the standard input ("-"), or a URL that holds a
// password (user:password@ or a password parameter).
bool parseArchiveTarget(const std::string &text, ArchiveTarget &target, std::string &error);

} // namespace tool

#endif
