#include "writers/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tool {

std::string format(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, args);
        out.assign(text.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

} // namespace tool
