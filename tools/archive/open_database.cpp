// The back end a target names, on a build that has both (the Linux analyzer).
#include "archive/sql.h"

namespace tool {

std::unique_ptr<SqlDatabase> openSqlDatabase(const ArchiveTarget &target, std::string &error,
                                             bool create) {
    return target.kind == ArchiveKind::Sqlite ? openSqliteDatabase(target.location, create, error)
                                              : openPostgresDatabase(target.location, error);
}

} // namespace tool
