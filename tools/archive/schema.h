// The archive's tables, versioned: each version a migration from the one before, applied in
// one transaction under a lock, so that two processes opening a new or an older archive at
// once migrate it once. One schema for both back ends; only the types of keys, blobs and
// doubles are spelt per dialect.
#ifndef DAR_TOOLS_ARCHIVE_SCHEMA_H
#define DAR_TOOLS_ARCHIVE_SCHEMA_H

#include "archive/sql.h"

namespace tool {

// The version this analyzer writes and reads.
constexpr int kArchiveSchemaVersion = 2;

// Brings the archive to version `upTo` (the current one unless a test asks for an older),
// creating it when empty. False with `error` when it cannot, or when the archive is of a
// newer version than this analyzer knows (it never writes an archive it does not know).
bool migrateArchive(SqlDatabase &db, std::string &error, int upTo = kArchiveSchemaVersion);

// The version the archive is at; 0 for an empty database. False with `error` when unreadable.
bool archiveSchemaVersion(SqlDatabase &db, int &version, std::string &error);

} // namespace tool

#endif
