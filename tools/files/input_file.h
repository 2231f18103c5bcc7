// Reading an input whole (a measurement file or a file list): a path, or "-" for the
// standard input.
#ifndef DAR_TOOLS_INPUT_FILE_H
#define DAR_TOOLS_INPUT_FILE_H

#include <cstddef>
#include <functional>
#include <string>

namespace tool {

// Largest input read: far above any measurement file, and a bound on what a device such as
// /dev/zero named as an input can make the analyzer hold.
constexpr size_t kMaxInputBytes = 64u << 20;

// What an input holds, for the messages.
enum class InputKind { Measurement, FileList, Limits, Route, Job };

// On failure returns false with `error` naming the path and the system's reason. Every
// input goes through here, measurement files and the lists of --files-from alike, so that
// none is read without the size limit.
bool readInput(const std::string &path, std::string &text, std::string &error,
               InputKind kind = InputKind::Measurement);
// The same reading, the text given to `take` a piece at a time as it is read (a long file
// list need not be held whole). When `take` returns false the reading stops and so does
// this, false with the error `take` set.
bool readInputPieces(const std::string &path, const std::function<bool(const char *, size_t)> &take,
                     std::string &error, InputKind kind);

// A file that the input `input` names (a route file's span), as the analyzer opens it: an
// absolute path as written, a relative one in the folder that holds `input` (as written when
// that is the current folder, so messages stay short). "-" is a file of that name there,
// never the standard input: such an input names files.
std::string pathBeside(const std::string &input, const std::string &file);

// Whether two inputs are one file by its identity (device and inode once links are followed;
// on Windows the volume's serial number and the file identifier), whatever their names or
// content: "a.json", "./a.json" and a link to it are one file, a copy is another. "-" is
// the file the standard input reads. False when either names nothing or cannot be examined
// (reading it says why).
bool oneInputFile(const std::string &a, const std::string &b);

} // namespace tool

#endif
