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

std::string describe(const InputFile &in) {
    return in.label + (isStandard(in.path) ? " on the standard input" : " " + in.path);
}

bool plan(const std::vector<OutputFile> &files, InputSource &inputs, std::vector<Target> &targets,
          std::string &error) {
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
        // Every rename permitted, before the first is made: the set is replaced whole or
        // not at all, and a file the caller could not write with a redirect is not replaced.
        if (t.node.kind == NodeKind::Regular && !platform::mayReplace(t.name, t.node, reason)) {
            error = file.path + ": cannot replace the file: " + reason;
            return false;
        }
        if (t.node.kind == NodeKind::Absent &&
            !platform::mayCreateIn(platform::directoryOf(t.name), reason)) {
            error = file.path + ": cannot create the file: " + reason;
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
    // Every input, one at a time, against every file output (the first input in order that
    // is one names the fault) and then against the standard output when it takes an output
    // (`cd in.json >> in.json`, `1<> in.json`): an input's identity is all the checks keep.
    std::string stdoutFault;
    InputFile in;
    if (!inputs.rewind(error)) return false;
    while (inputs.next(in, error)) {
        NodeInfo node;
        std::string ignored;
        if (isStandard(in.path))
            node = platform::inspectStdin();
        else
            platform::inspect(in.path, node, ignored);
        if (node.kind != NodeKind::Regular) continue;
        for (const Target &t : targets)
            if (t.node.kind == NodeKind::Regular && t.node.id == node.id) {
                error = t.file->path + ": is " + describe(in) + "; " + t.file->label +
                        " would overwrite it";
                return false;
            }
        if (out.kind == NodeKind::Regular && node.id == out.id && stdoutFault.empty())
            stdoutFault = "the standard output is " + describe(in) + "; " + toStdout->label +
                          " would be written into it (send the standard output elsewhere, or "
                          "name a file with -o)";
    }
    if (!error.empty()) return false;
    error = stdoutFault;
    return stdoutFault.empty();
}

// Removes every temporary of `files`; a clause naming each that could not be removed, for
// the message ("" when all were). `what` names such a file: a temporary, or the second
// name of an earlier target.
std::string removeAll(std::vector<platform::Temporary> &files,
                      const std::string &what = "the temporary file") {
    std::string note;
    for (platform::Temporary &t : files) {
        const std::string name = t.name;
        std::string reason;
        if (!platform::discard(t, reason))
            note += "; " + what + " " + name + " is left behind: it cannot be removed: " + reason;
    }
    return note;
}

// The temporaries of one commit; whatever is not moved into place is removed.
struct Temporaries {
    std::vector<platform::Temporary> files;
    ~Temporaries() {
        const std::string note = removeAll(files);
        if (!note.empty()) std::fprintf(stderr, "dar4410: %s\n", note.substr(2).c_str());
    }
};

// Moves every temporary over its target, the cleanup handlers held back throughout. With
// more than one target, each earlier file is first kept by a second name, so that when a
// rename fails partway the targets already replaced can be put back (a new one removed);
// `error` then says so, and names any that could not be.
bool renameAll(const std::vector<Target> &targets, std::vector<platform::Temporary> &temps,
               std::string &error) {
    platform::holdHandlers();
    std::vector<platform::Temporary> kept(targets.size());
    if (targets.size() > 1)
        for (size_t i = 0; i < targets.size(); ++i) {
            std::string ignored; // without a second name that file can only be reported
            if (targets[i].node.kind == NodeKind::Regular)
                platform::keepPrevious(targets[i].name, kept[i], ignored);
        }
    size_t done = 0;
    std::string reason;
    while (done < targets.size() &&
           platform::replaceTarget(temps[done], targets[done].name, reason))
        ++done;
    if (done < targets.size()) {
        error = targets[done].file->path + ": cannot replace the file: " + reason;
        std::string back, notBack, keptAs;
        for (size_t j = done; j-- > 0;) {
            const Target &t = targets[j];
            std::string why;
            bool restored = false;
            if (!kept[j].name.empty()) {
                const std::string keptName = kept[j].name;
                restored = platform::replaceTarget(kept[j], t.name, why);
                if (!restored) {
                    platform::leaveInPlace(kept[j]);
                    keptAs += "; the earlier " + t.file->path + " is kept as " + keptName;
                }
            } else if (t.node.kind == NodeKind::Absent) {
                restored = platform::removeFile(t.name, why);
            }
            std::string &list = restored ? back : notBack;
            list += (list.empty() ? "" : ", ") + t.file->path;
        }
        if (!back.empty())
            error += "; the outputs already replaced were put back as they were: " + back;
        if (!notBack.empty())
            error += "; these outputs were replaced and could not be put back, they hold the new "
                     "results: " +
                     notBack + keptAs;
    }
    const std::string leftovers = removeAll(kept, "the second name of an earlier output,");
    platform::releaseHandlers();
    if (done < targets.size()) {
        error += leftovers;
        return false;
    }
    if (leftovers.empty()) return true;
    error = "the outputs are written" + leftovers;
    return false;
}

} // namespace

bool checkOutputs(const std::vector<OutputFile> &files, InputSource &inputs, std::string &error) {
    std::vector<Target> targets;
    return plan(files, inputs, targets, error);
}

bool checkOutputs(const std::vector<OutputFile> &files, const std::vector<InputFile> &inputs,
                  std::string &error) {
    InputVector source(inputs);
    return checkOutputs(files, source, error);
}

namespace {
// --quiet: what would go to the standard output goes nowhere; its checks still apply.
bool gDiscardStandardOutput = false;
} // namespace

void discardStandardOutput() {
    gDiscardStandardOutput = true;
}

bool writeStandardOutput(const std::string &text, std::string &error) {
    if (gDiscardStandardOutput) return true;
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
    const std::string note = removeAll(state_->temps.files);
    if (!note.empty()) std::fprintf(stderr, "dar4410: %s\n", note.substr(2).c_str());
    state_->opened = false;
}

namespace {

// Removes the set's temporaries after a failure described by `error`, which then names any
// that could not be removed.
void abandonInto(std::vector<platform::Temporary> &temps, bool &opened, std::string &error) {
    error += removeAll(temps);
    opened = false;
}

} // namespace

bool OutputSet::open(const std::vector<OutputFile> &files, InputSource &inputs,
                     std::string &error) {
    abandon();
    State &s = *state_;
    s.files = files;
    for (OutputFile &f : s.files)
        f.content.clear();
    s.temps.files.clear();
    s.temporaryOf.assign(s.files.size(), -1);
    if (!plan(s.files, inputs, s.targets, error)) return false;
    s.temps.files.resize(s.targets.size());
    for (size_t i = 0; i < s.targets.size(); ++i) {
        const Target &t = s.targets[i];
        s.temporaryOf[static_cast<size_t>(t.file - s.files.data())] = static_cast<int>(i);
        const unsigned mode =
            t.node.kind == NodeKind::Regular ? t.node.mode : platform::newFileMode();
        std::string reason;
        if (!platform::createTemporary(t.name, mode, s.temps.files[i], reason)) {
            error = t.file->path + ": cannot create the file: " + reason;
            abandonInto(s.temps.files, s.opened, error);
            return false;
        }
        if (t.node.kind == NodeKind::Regular) platform::keepOwner(s.temps.files[i], t.node);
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
        if (gDiscardStandardOutput) return true;
        errno = 0;
        if (std::fwrite(data, 1, size, stdout) == size && std::ferror(stdout) == 0) return true;
        error = std::string("cannot write to the standard output: ") +
                (errno != 0 ? std::strerror(errno) : "write error");
        abandonInto(s.temps.files, s.opened, error);
        return false;
    }
    std::string reason;
    if (!platform::writeAll(s.temps.files[static_cast<size_t>(temp)], data, size, reason)) {
        error = s.files[index].path + ": cannot write the file: " + reason;
        abandonInto(s.temps.files, s.opened, error);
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
            abandonInto(s.temps.files, s.opened, error);
            return false;
        }
    }
    // The standard output before any rename: when it cannot be written, nothing is replaced.
    for (size_t i = 0; i < s.files.size(); ++i)
        if (s.temporaryOf[i] < 0 && !writeStandardOutput("", error)) {
            abandonInto(s.temps.files, s.opened, error);
            return false;
        }
    if (!renameAll(s.targets, s.temps.files, error)) {
        abandonInto(s.temps.files, s.opened, error);
        return false;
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

bool writeOutputs(const std::vector<OutputFile> &files, const std::vector<InputFile> &inputs,
                  std::string &error) {
    InputVector source(inputs);
    return writeOutputs(files, source, error);
}

bool writeOutputs(const std::vector<OutputFile> &files, InputSource &inputs, std::string &error) {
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
