// Text from measurement files and command lines made safe inside HTML and SVG.
#ifndef DAR_TOOLS_MARKUP_ESCAPE_H
#define DAR_TOOLS_MARKUP_ESCAPE_H

#include <string>

namespace tool {

// The text as character data or a double-quoted attribute value: & < > " as references, control
// characters other than tab and newline, U+FFFE and U+FFFF (which XML 1.0 does not allow) and
// every byte that is not part of well-formed UTF-8 as U+FFFD, so that no text can open an
// element, close an attribute or make the document ill-formed.
std::string escapeMarkup(const std::string &text);
// The same appended to `out`.
void appendEscapedMarkup(std::string &out, const std::string &text);
void appendEscapedMarkup(std::string &out, const char *text);

} // namespace tool

#endif
