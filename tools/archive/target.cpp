/*
 * Decides from the text of --archive whether it names a SQLite file or a PostgreSQL database,
 * without opening either. Empty text and "-" are refused first, then the part up to the first
 * colon picks the kind, and only a PostgreSQL URL goes on to the password checks. `target` is
 * written only on success.
 */
#include "archive/target.h"

#include <cctype>

namespace tool {

namespace {

bool startsWith(const std::string &text, const char *prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string lowered(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether a URL's query (after '?') names a password parameter, its name compared without
// regard to case and to percent-encoding of its letters being left as written.
bool queryHoldsPassword(const std::string &query) {
    size_t at = 0;
    while (at <= query.size()) {
        // With no further '&', find() gives npos and min() takes the end of the query, so the last
        // item is read too and the loop then stops.
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string item = query.substr(at, end - at);
        const std::string name = lowered(item.substr(0, item.find('=')));
        if (name == "password" || name == "passfile_password") return true;
        at = end + 1;
    }
    return false;
}

} // namespace

bool parseArchiveTarget(const std::string &text, ArchiveTarget &target, std::string &error) {
    if (text.empty()) {
        error = "--archive: empty; name a SQLite file or a postgresql:// URL";
        return false;
    }
    if (text == "-") {
        error = "--archive: the archive is a file or a database, not the standard input (\"-\")";
        return false;
    }
    // Without a colon, npos + 1 is 0 and the scheme is empty: "runs.db" is a file, and so is
    // "C:\runs.db", whose scheme is "c:".
    const std::string scheme = lowered(text.substr(0, text.find(':') + 1));
    if (scheme != "postgresql:" && scheme != "postgres:") {
        target = {ArchiveKind::Sqlite, text};
        return true;
    }
    const size_t start = scheme.size();
    if (!startsWith(text.substr(start), "//")) {
        error = "--archive: a PostgreSQL URL begins postgresql://";
        return false;
    }
    const size_t query = text.find('?', start + 2);
    const std::string authority =
        text.substr(start + 2, std::min(text.find('/', start + 2), query) - (start + 2));
    // A colon counts only before the last '@'. "ann:pw@host" is refused, while "ann@host:5432"
    // passes, its colon belonging to the port.
    const size_t at = authority.rfind('@');
    if ((at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) ||
        (query != std::string::npos && queryHoldsPassword(text.substr(query + 1)))) {
        error = "--archive: the URL holds a password; the analyzer takes none on the command "
                "line (it would show in the process list): put it in the password file "
                "(PGPASSFILE, ~/.pgpass) or a service file (PGSERVICEFILE) instead";
        return false;
    }
    target = {ArchiveKind::Postgres, text};
    return true;
}

} // namespace tool
