// Well-formed UTF-8, as the writers and messages that take text from files need it.
#ifndef DAR_TOOLS_UTF8_H
#define DAR_TOOLS_UTF8_H

#include <cstddef>
#include <string>

namespace tool {

// Length of the well-formed UTF-8 sequence at text[at] (1 for an ASCII byte), or 0 when it
// is not one: a stray continuation byte, an overlong form, a surrogate, a value beyond
// U+10FFFF, or a sequence cut off by the end of the text.
size_t utf8SequenceLength(const std::string &text, size_t at);

} // namespace tool

#endif
