// Text from a file or a file name made safe for a terminal: the one place that decides how
// the text report, the batch summary, the progress line and every message show such text.
#ifndef DAR_TOOLS_PRINTABLE_H
#define DAR_TOOLS_PRINTABLE_H

#include <cstddef>
#include <string>
#include <vector>

namespace tool {

// `text` with everything that could act on a terminal or reorder what it shows written as
// an escape; everything else (accents, CJK, emoji) as it was:
// - a byte that is not part of well-formed UTF-8, a C0 control character (NUL included)
//   and DEL as \xHH;
// - the C1 control characters U+0080..U+009F, the bidirectional embeddings and overrides
//   U+202A..U+202E, the isolates U+2066..U+2069 and the line and paragraph separators
//   U+2028, U+2029 as \uHHHH.
// Escapes are printable ASCII, so printable(printable(t)) == printable(t).
std::string printable(const std::string &text);

// printable(text) in the characters a terminal shows, each one a character of `text` as
// it was or one whole escape, for cutting the text to a column without splitting either.
std::vector<std::string> printableCharacters(const std::string &text);

// printable(text) in at most `columns` columns of a terminal, its end kept (a path's file
// name): where the whole does not fit, "..." and the characters that fit after it. A
// character outside ASCII counts as two columns, as wide as a CJK character or an emoji may
// be, so that the text never runs past the last column.
std::string printableTail(const std::string &text, size_t columns);

// A text from a file where a message quotes it or it names a group (a cable, a category):
// whole when short, else its first kShownBytes (cut where a UTF-8 character starts), "..."
// and its length, so that a long value cannot flood a message, a heading or a summary.
constexpr size_t kShownBytes = 40;
std::string shortText(const std::string &text);
// The parts of that form: how many bytes of `text` it keeps, and the note after them
// ("... (50000000 bytes in all)").
size_t shownLength(const std::string &text);
std::string lengthNote(const std::string &text);

// `text` in printable ASCII, every other character escaped (\u200b, \xff for a byte that
// is not UTF-8), cut after its first `maxBytes` bytes with "... (N bytes)": a name that must
// not pass for another that looks the same (a zero-width space inside "G.652.D").
std::string asciiShown(const std::string &text, size_t maxBytes = 40);

} // namespace tool

#endif
