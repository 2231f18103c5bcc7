// The properties every fuzz target of the analyzer holds its outputs to, beyond crashes and
// sanitizer reports: a JSON document parses, a text output shows no character printable()
// would escape, no CSV cell starts a formula, a page or graph holds no element that only its
// input could have put there. A broken one aborts, naming the output.
#ifndef DAR_FUZZ_OUTPUT_CHECKS_H
#define DAR_FUZZ_OUTPUT_CHECKS_H

#include "text/printable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzcheck {

[[noreturn]] inline void fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Every line of a text output as a terminal may be given it.
inline void shown(const char *what, const std::string &text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        const std::string line = text.substr(begin, end - begin);
        if (tool::printable(line) != line)
            fail(what, "shows a character raw: " + tool::printable(line));
        begin = end + 1;
    }
}

inline void json(const char *what, const std::string &text) {
    try {
        (void)nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception &e) {
        fail(what, std::string("does not parse: ") + e.what() + "\n" + text);
    }
}

// A number cell as the writers make it (csvNumberField, csvPlainField): a spreadsheet reads
// a leading '-' there as a sign, which is what it is.
inline bool numberCell(const std::string &cell) {
    if (cell.empty()) return false;
    char *end = nullptr;
    (void)std::strtod(cell.c_str(), &end);
    return end == cell.c_str() + cell.size() && cell.find_first_of("xXpP") == std::string::npos;
}

// Every cell of a CSV file (RFC 4180: quoted cells with doubled quotes), read as a
// spreadsheet reads it: none but a number begins with =, +, -, @, a tab, a carriage return
// or a NUL.
inline void csvCells(const char *what, const std::string &csv) {
    std::string cell;
    bool quoted = false, wasQuoted = false;
    const auto end = [&](size_t at) {
        const char c = cell.empty() ? 'a' : cell[0];
        const bool formula =
            c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\0';
        if (formula && !(c == '-' && !wasQuoted && numberCell(cell)))
            fail(what, "a cell starts a formula at byte " + std::to_string(at) + ": " +
                           tool::printable(cell));
        cell.clear();
        wasQuoted = false;
    };
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.empty()) {
            quoted = wasQuoted = true;
        } else if (c == ',' || c == '\n') {
            end(i);
        } else if (!(c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')) {
            cell += c;
        }
    }
    if (quoted) fail(what, "a quoted cell is not closed");
    if (!cell.empty()) end(csv.size());
}

// Every character of a page or graph one that XML 1.0 allows (its production Char: tab,
// line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF), in
// well-formed UTF-8: an SVG document with any other is not well-formed, and HTML reads it
// as a parse error.
inline void xmlCharacters(const char *what, const std::string &page) {
    for (size_t i = 0; i < page.size();) {
        const unsigned char c = static_cast<unsigned char>(page[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        unsigned long cp = length == 1   ? c
                           : length == 2 ? (c & 0x1f)
                           : length == 3 ? (c & 0x0f)
                                         : (c & 0x07);
        bool ok = length != 0 && i + length <= page.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(page[i + k]);
            ok = (next >> 6) == 2;
            cp = (cp << 6) | (next & 0x3f);
        }
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= least[length] &&
             (cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
              (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF));
        if (!ok)
            fail(what, "a character XML does not allow at byte " + std::to_string(i) + ": " +
                           tool::printable(page.substr(i, std::max<size_t>(length, 1))));
        i += length;
    }
}

// The elements a page or graph of the analyzer never makes: one of them there came from
// text of the input shown without escaping.
inline void markup(const char *what, const std::string &page) {
    std::string lower(page);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char *tag : {"<script", "<iframe", "<object", "<embed", "<img", "<form", "<base"})
        if (lower.find(tag) != std::string::npos)
            fail(what, std::string("holds the element ") + tag + ">");
    xmlCharacters(what, page);
}

} // namespace fuzzcheck

#endif
