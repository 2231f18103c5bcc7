#include "writers/markup_escape.h"

#include "text/utf8.h"

namespace tool {

namespace {

const char *kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

namespace {

// Printable ASCII that stands for itself: most of every text, copied a run at a time.
bool plain(char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

} // namespace

void appendEscapedMarkup(std::string &out, const char *text) {
    const char *end = text;
    while (plain(*end))
        ++end;
    if (*end == '\0')
        out.append(text, static_cast<size_t>(end - text));
    else
        appendEscapedMarkup(out, std::string(text));
}

std::string escapeMarkup(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedMarkup(out, text);
    return out;
}

void appendEscapedMarkup(std::string &out, const std::string &text) {
    for (size_t at = 0; at < text.size();) {
        size_t run = at;
        while (run < text.size() && plain(text[run]))
            ++run;
        if (run > at) {
            out.append(text, at, run - at);
            at = run;
            continue;
        }
        const char c = text[at];
        const size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            out += kReplacement;
            ++at;
            continue;
        }
        // U+FFFE and U+FFFF, well-formed UTF-8 but characters XML 1.0 does not allow.
        if (length == 3 && text.compare(at, 2, "\xEF\xBF") == 0 &&
            (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) {
            out += kReplacement;
            at += length;
            continue;
        }
        if (length > 1) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        ++at;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
        case '\n':
            out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += kReplacement;
            else
                out += c;
        }
    }
}

} // namespace tool
