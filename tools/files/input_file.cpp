#include "files/input_file.h"

#include "files/output_file.h"
#include "files/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tool {

bool readInputPieces(const std::string &path, const std::function<bool(const char *, size_t)> &take,
                     std::string &error, InputKind kind) {
    const std::string what = kind == InputKind::FileList ? "the file list"
                             : kind == InputKind::Limits ? "the limits file"
                             : kind == InputKind::Route  ? "the route file"
                             : kind == InputKind::Job    ? "the job file"
                                                         : "the file";
    // An unset "$NAME" on a command line gives an empty name, which names no file.
    if (path.empty()) {
        error = "\"\" (an empty name) names no " +
                (kind == InputKind::Measurement ? std::string("measurement file") : what.substr(4));
        return false;
    }
    const bool standard = path == kStandardStream;
    std::FILE *file = standard ? stdin : platform::openForReading(path);
    if (file == nullptr) {
        error = path + ": cannot open " + what + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t got, total = 0;
    bool tooLarge = false, taken = true;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (total + got > kMaxInputBytes) {
            tooLarge = true;
            break;
        }
        total += got;
        taken = take(buffer, got);
        if (!taken) break;
    }
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    if (!standard) std::fclose(file);
    if (!taken) return false;
    if (tooLarge) {
        error = path + ": larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB, not a " +
                (kind == InputKind::FileList ? "file list"
                 : kind == InputKind::Limits ? "limits file"
                 : kind == InputKind::Route  ? "route file"
                 : kind == InputKind::Job    ? "job file"
                                             : "measurement file");
        return false;
    }
    if (failed) {
        error = path + ": cannot read " + what + ": " + std::strerror(readErrno);
        return false;
    }
    return true;
}

bool readInput(const std::string &path, std::string &text, std::string &error, InputKind kind) {
    text.clear();
    const auto append = [&text](const char *data, size_t size) {
        text.append(data, size);
        return true;
    };
    return readInputPieces(path, append, error, kind);
}

std::string pathBeside(const std::string &input, const std::string &file) {
    if (platform::isAbsolute(file)) return file;
    const std::string folder = platform::directoryOf(input);
    if (folder == "." && file != "-") return file;
    const char last = folder.back();
    return folder + (last == '/' || last == '\\' || last == ':' ? "" : "/") + file;
}

namespace {

bool identify(const std::string &path, platform::NodeInfo &node) {
    if (path == kStandardStream) {
        node = platform::inspectStdin();
        return node.kind != platform::NodeKind::Absent;
    }
    std::string ignored;
    return platform::inspect(path, node, ignored) && node.kind != platform::NodeKind::Absent;
}

} // namespace

bool oneInputFile(const std::string &a, const std::string &b) {
    if (a == kStandardStream && b == kStandardStream) return true;
    platform::NodeInfo first, second;
    return identify(a, first) && identify(b, second) && first.id == second.id;
}

} // namespace tool
