#include "files/output_file.h"

#include "files/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tool {

namespace {

using platform::NodeInfo;
using platform::NodeKind;

// An output as it will be written: the name its data lives under, and what is there now.
struct Target {
    const OutputFile *file = nullptr;
    std::string name; // after following links
    NodeInfo node;
    NodeInfo directory; // of a name that does not exist yet
};

bool isStandard(const std::string &path) {
    return path == kStandardStream;
}

bool sameFile(const Target &a, const Target &b) {
    if (a.node.kind != NodeKind::Absent || b.node.kind != NodeKind::Absent)
        return a.node.kind != NodeKind::Absent && b.node.kind != NodeKind::Absent &&
               a.node.id == b.node.id;
    // Two names that do not exist yet are one file when they name one entry of one
    // directory.
    return a.directory.kind != NodeKind::Absent && a.directory.id == b.directory.id &&
           platform::baseName(a.name) == platform::baseName(b.name);
}

bool plan(const std::vector<OutputFile> &files, const std::vector<std::string> &inputs,
          std::vector<Target> &targets, std::string &error) {
    targets.clear();
    const OutputFile *toStdout = nullptr;
    for (const OutputFile &file : files) {
        if (isStandard(file.path)) {
            if (toStdout != nullptr) {
                error = toStdout->label + " and " + file.label +
                        " would both go to the standard output; give one of them a file";
                return false;
            }
            toStdout = &file;
            continue;
        }
        Target t;
        t.file = &file;
        std::string reason;
        if (!platform::followLinks(file.path, t.name, reason) ||
            !platform::inspect(t.name, t.node, reason)) {
            error = file.path + ": cannot examine the file: " + reason;
            return false;
        }
        if (t.node.kind == NodeKind::Directory) {
            error = file.path + ": is a directory; " + file.label + " needs a file name";
            return false;
        }
        if (t.node.kind == NodeKind::Special) {
            error = file.path + ": is a device, FIFO or socket, not a regular file; it is left "
                                "alone (\"-\" writes to the standard output)";
            return false;
        }
        if (t.node.kind == NodeKind::Absent &&
            !platform::inspect(platform::directoryOf(t.name), t.directory, reason)) {
            error = file.path + ": cannot examine its directory: " + reason;
            return false;
        }
        targets.push_back(t);
    }
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (sameFile(targets[i], targets[j])) {
                error = targets[j].file->path + " and " + targets[i].file->path +
                        " are one file; " + targets[j].file->label + " and " +
                        targets[i].file->label + " each need their own";
                return false;
            }
    // A file output that is also where stdout was sent (`--csv g.csv > g.csv`).
    const NodeInfo out = toStdout != nullptr ? platform::inspectStdout() : NodeInfo{};
    for (const Target &t : targets)
        if (out.kind == NodeKind::Regular && t.node.kind == NodeKind::Regular &&
            t.node.id == out.id) {
            error = t.file->path + ": is where the standard output goes; " + toStdout->label +
                    " and " + t.file->label + " each need their own file";
            return false;
        }
    for (const std::string &input : inputs) {
        const NodeInfo in = isStandard(input) ? platform::inspectStdin() : [&] {
            NodeInfo node;
            std::string ignored;
            platform::inspect(input, node, ignored);
            return node;
        }();
        if (in.kind != NodeKind::Regular) continue;
        for (const Target &t : targets)
            if (t.node.kind == NodeKind::Regular && t.node.id == in.id) {
                error = t.file->path + ": is the measurement file " +
                        (isStandard(input) ? std::string("on the standard input") : input) + "; " +
                        t.file->label + " would overwrite it";
                return false;
            }
    }
    return true;
}

// The temporaries of one commit; whatever is not moved into place is removed.
struct Temporaries {
    std::vector<platform::Temporary> files;
    ~Temporaries() {
        for (platform::Temporary &t : files)
            platform::discard(t);
    }
};

} // namespace

bool checkOutputs(const std::vector<OutputFile> &files, const std::vector<std::string> &inputs,
                  std::string &error) {
    std::vector<Target> targets;
    return plan(files, inputs, targets, error);
}

bool writeStandardOutput(const std::string &text, std::string &error) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed && std::ferror(stdout) == 0) return true;
    error = std::string("cannot write to the standard output: ") +
            (errno != 0 ? std::strerror(errno) : "write error");
    return false;
}

bool writeOutputs(const std::vector<OutputFile> &files, const std::vector<std::string> &inputs,
                  std::string &error) {
    std::vector<Target> targets;
    if (!plan(files, inputs, targets, error)) return false;
    Temporaries temps;
    temps.files.resize(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target &t = targets[i];
        platform::Temporary &temp = temps.files[i];
        const unsigned mode =
            t.node.kind == NodeKind::Regular ? t.node.mode : platform::newFileMode();
        std::string reason;
        if (!platform::createTemporary(t.name, mode, temp, reason)) {
            error = t.file->path + ": cannot create the file: " + reason;
            return false;
        }
        if (!platform::writeAll(temp, t.file->content.data(), t.file->content.size(), reason) ||
            !platform::syncAndClose(temp, reason)) {
            error = t.file->path + ": cannot write the file: " + reason;
            return false;
        }
    }
    // The standard output before any rename: when it cannot be written, nothing is replaced.
    for (const OutputFile &file : files)
        if (isStandard(file.path) && !writeStandardOutput(file.content, error)) return false;
    std::string replaced;
    for (size_t i = 0; i < targets.size(); ++i) {
        std::string reason;
        if (!platform::replaceTarget(temps.files[i], targets[i].name, reason)) {
            error = targets[i].file->path + ": cannot replace the file: " + reason +
                    (replaced.empty() ? "" : " (already replaced: " + replaced + ")");
            return false;
        }
        replaced += (replaced.empty() ? "" : ", ") + targets[i].file->path;
    }
    std::vector<std::string> synced;
    for (const Target &t : targets) {
        const std::string directory = platform::directoryOf(t.name);
        bool seen = false;
        for (const std::string &d : synced)
            seen = seen || d == directory;
        if (seen) continue;
        synced.push_back(directory);
        std::string reason;
        if (!platform::syncDirectory(directory, reason)) {
            error = t.file->path + ": written, but its directory cannot be synced: " + reason;
            return false;
        }
    }
    return true;
}

} // namespace tool
