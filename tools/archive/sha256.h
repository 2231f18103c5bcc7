// SHA-256 (FIPS 180-4, "Secure Hash Standard", August 2015, section 6.2) of a measurement's
// bytes: the archive knows a measurement by it, so that the same bytes archived twice are
// one measurement. Written here rather than taken from libcrypto or libgcrypt: one function
// of a few dozen lines, the same in the Linux and the Windows build, which Debian's
// cross-compiler could not link either library into.
#ifndef DAR_TOOLS_ARCHIVE_SHA256_H
#define DAR_TOOLS_ARCHIVE_SHA256_H

#include <string>

namespace tool {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string &bytes);

} // namespace tool

#endif
