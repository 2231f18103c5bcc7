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

struct OutputSet::State {
    std::vector<OutputFile> files;
    std::vector<std::string> inputs;
    std::vector<Target> targets;
    // The temporary of each output, by the output's index; -1 for the standard output.
    std::vector<int> temporaryOf;
    Temporaries temps;
    bool opened = false;
};

OutputSet::OutputSet() : state_(new State) {}

OutputSet::~OutputSet() {
    delete state_;
}

void OutputSet::abandon() {
    for (platform::Temporary &t : state_->temps.files)
        platform::discard(t);
    state_->opened = false;
}

bool OutputSet::open(const std::vector<OutputFile> &files, const std::vector<std::string> &inputs,
                     std::string &error) {
    abandon();
    State &s = *state_;
    s.files = files;
    for (OutputFile &f : s.files)
        f.content.clear();
    s.inputs = inputs;
    s.temps.files.clear();
    s.temporaryOf.assign(s.files.size(), -1);
    if (!plan(s.files, s.inputs, s.targets, error)) return false;
    s.temps.files.resize(s.targets.size());
    for (size_t i = 0; i < s.targets.size(); ++i) {
        const Target &t = s.targets[i];
        s.temporaryOf[static_cast<size_t>(t.file - s.files.data())] = static_cast<int>(i);
        const unsigned mode =
            t.node.kind == NodeKind::Regular ? t.node.mode : platform::newFileMode();
        std::string reason;
        if (!platform::createTemporary(t.name, mode, s.temps.files[i], reason)) {
            error = t.file->path + ": cannot create the file: " + reason;
            abandon();
            return false;
        }
    }
    s.opened = true;
    return true;
}

bool OutputSet::append(size_t index, const char *data, size_t size, std::string &error) {
    State &s = *state_;
    if (!s.opened || index >= s.files.size()) {
        error = "internal error: an output that was not opened";
        return false;
    }
    const int temp = s.temporaryOf[index];
    if (temp < 0) {
        errno = 0;
        if (std::fwrite(data, 1, size, stdout) == size && std::ferror(stdout) == 0) return true;
        error = std::string("cannot write to the standard output: ") +
                (errno != 0 ? std::strerror(errno) : "write error");
        abandon();
        return false;
    }
    std::string reason;
    if (!platform::writeAll(s.temps.files[static_cast<size_t>(temp)], data, size, reason)) {
        error = s.files[index].path + ": cannot write the file: " + reason;
        abandon();
        return false;
    }
    return true;
}

bool OutputSet::commit(std::string &error) {
    State &s = *state_;
    if (!s.opened) {
        error = "internal error: outputs committed that were not opened";
        return false;
    }
    for (size_t i = 0; i < s.targets.size(); ++i) {
        std::string reason;
        if (!platform::syncAndClose(s.temps.files[i], reason)) {
            error = s.targets[i].file->path + ": cannot write the file: " + reason;
            abandon();
            return false;
        }
    }
    // The standard output before any rename: when it cannot be written, nothing is replaced.
    for (size_t i = 0; i < s.files.size(); ++i)
        if (s.temporaryOf[i] < 0 && !writeStandardOutput("", error)) {
            abandon();
            return false;
        }
    std::string replaced;
    for (size_t i = 0; i < s.targets.size(); ++i) {
        std::string reason;
        if (!platform::replaceTarget(s.temps.files[i], s.targets[i].name, reason)) {
            error = s.targets[i].file->path + ": cannot replace the file: " + reason +
                    (replaced.empty() ? "" : " (already replaced: " + replaced + ")");
            abandon();
            return false;
        }
        replaced += (replaced.empty() ? "" : ", ") + s.targets[i].file->path;
    }
    s.opened = false;
    std::vector<std::string> synced;
    for (const Target &t : s.targets) {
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

bool writeOutputs(const std::vector<OutputFile> &files, const std::vector<std::string> &inputs,
                  std::string &error) {
    OutputSet set;
    if (!set.open(files, inputs, error)) return false;
    // The files first: when one cannot be written, nothing has gone to the standard output.
    for (int toStdout = 0; toStdout < 2; ++toStdout)
        for (size_t i = 0; i < files.size(); ++i)
            if (isStandard(files[i].path) == (toStdout == 1) &&
                !set.append(i, files[i].content, error))
                return false;
    return set.commit(error);
}

} // namespace tool
