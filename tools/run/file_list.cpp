#include "run/file_list.h"

#include "files/input_file.h"

#include <cstring>
#include <functional>

namespace tool {

namespace {

// Gives `each` every path that `listPath` names, in order; false with `error` (naming the
// list) when the list cannot be read or a line cannot be a path, or when `each` fails.
bool forEachListedPath(const std::string &listPath,
                       const std::function<bool(const std::string &, std::string &)> &each,
                       std::string &error) {
    const bool fromStdin = listPath == kStandardStream;
    const std::string name = fromStdin ? "the file list on stdin" : listPath;
    // A list written on Windows (Notepad, PowerShell, `dir /b > list.txt`): a UTF-8 byte-order
    // mark before the first path, and CR LF line ends.
    const std::string bom = "\xEF\xBB\xBF";
    std::string line; // the line being read, up to its end
    bool first = true, failed = false;
    const auto endLine = [&]() {
        if (first && line.compare(0, bom.size(), bom) == 0) line.erase(0, bom.size());
        first = false;
        if (line.find('\0') != std::string::npos) {
            error = name + ": a line holds a NUL byte, which no path can";
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool ok = line.empty() || each(line, error);
        line.clear();
        return ok;
    };
    const auto take = [&](const char *data, size_t size) {
        for (const char *end = data + size; data < end;) {
            const char *newline = static_cast<const char *>(std::memchr(data, '\n', end - data));
            line.append(data, newline == nullptr ? end : newline);
            if (newline == nullptr) break;
            data = newline + 1;
            if (!endLine()) {
                failed = true;
                return false;
            }
        }
        return true;
    };
    if (!readInputPieces(listPath, take, error, InputKind::FileList)) {
        // The reader names the path; the list on stdin is named as such.
        if (!failed && error.compare(0, listPath.size() + 2, listPath + ": ") == 0)
            error = name + error.substr(listPath.size());
        return false;
    }
    return line.empty() || endLine();
}

} // namespace

bool readFileList(const std::string &listPath, std::vector<std::string> &paths,
                  std::string &error) {
    return forEachListedPath(
        listPath,
        [&paths](const std::string &path, std::string &) {
            paths.push_back(path);
            return true;
        },
        error);
}

bool FileList::open(const std::vector<std::string> &named, const std::string &listPath,
                    std::string &error) {
    named_ = named;
    listed_ = 0;
    at_ = 0;
    standardInputs_ = 0;
    for (const std::string &f : named_)
        standardInputs_ += f == kStandardStream ? 1 : 0;
    // The standard input is read once: as the list or as a measurement file, refused at
    // once rather than after the list has consumed it.
    if (listPath == kStandardStream && standardInputs_ > 0) {
        error = "the standard input (\"-\") is given as the file list (--files-from -) and as a "
                "measurement file; it can be read once";
        return false;
    }
    if (!listPath.empty()) {
        const auto keep = [this](const std::string &path, std::string &failure) {
            ++listed_;
            standardInputs_ += path == kStandardStream ? 1 : 0;
            return listFile_.writeRecord(path, failure);
        };
        if (!listFile_.open(kStandardStream, error) || !forEachListedPath(listPath, keep, error))
            return false;
    }
    if (size() == 0) {
        error = "no measurement files: name them as arguments or give a list with --files-from "
                "PATH";
        return false;
    }
    return rewind(error);
}

bool FileList::rewind(std::string &error) {
    at_ = 0;
    return listed_ == 0 || listFile_.rewind(error);
}

bool FileList::next(std::string &path, std::string &error) {
    if (at_ >= size()) return false;
    if (at_ < named_.size()) {
        path = named_[at_++];
        return true;
    }
    if (!listFile_.readRecord(path, error)) {
        if (error.empty()) error = "the file list's scratch file ended early";
        return false;
    }
    ++at_;
    return true;
}

bool RunInputSource::rewind(std::string &error) {
    other_ = 0;
    filesDone_ = false;
    return files_.rewind(error);
}

bool RunInputSource::next(InputFile &input, std::string &error) {
    if (!filesDone_) {
        if (files_.next(input.path, error)) {
            input.label = "the measurement file";
            return true;
        }
        if (!error.empty()) return false;
        filesDone_ = true;
    }
    if (other_ >= others_.size()) return false;
    input = others_[other_++];
    return true;
}

} // namespace tool
