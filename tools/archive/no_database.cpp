// dar4410.exe has no archive: Debian's cross-compiler has neither SQLite nor libpq for
// Windows (docs/analyzer.md, "The archive"), so every target is refused with the reason.
#include "archive/sql.h"

namespace tool {

std::unique_ptr<SqlDatabase> openSqlDatabase(const ArchiveTarget &, std::string &error, bool) {
    error = "this build of the analyzer (dar4410.exe) has no archive; archive with the Linux "
            "analyzer";
    return nullptr;
}

} // namespace tool
