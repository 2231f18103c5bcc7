// Reading an input whole (a measurement file or a file list): a path, or "-" for the
// standard input.
#ifndef DAR_TOOLS_INPUT_FILE_H
#define DAR_TOOLS_INPUT_FILE_H

#include <cstddef>
#include <string>

namespace tool {

// Largest input read: far above any measurement file, and a bound on what a device such as
// /dev/zero named as an input can make the analyzer hold.
constexpr size_t kMaxInputBytes = 64u << 20;

// What an input holds, for the messages.
enum class InputKind { Measurement, FileList, Limits, Route };

// On failure returns false with `error` naming the path and the system's reason. Every
// input goes through here, measurement files and the lists of --files-from alike, so that
// none is read without the size limit.
bool readInput(const std::string &path, std::string &text, std::string &error,
               InputKind kind = InputKind::Measurement);

} // namespace tool

#endif
