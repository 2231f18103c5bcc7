#include "cli/file_list.h"

#include "files/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tool {

bool readFileList(const std::string &listPath, std::vector<std::string> &paths,
                  std::string &error) {
    const bool fromStdin = listPath == "-";
    std::FILE *file = fromStdin ? stdin : platform::openForReading(listPath);
    const std::string name = fromStdin ? "the file list on stdin" : listPath;
    if (file == nullptr) {
        error = name + ": cannot open the file list: " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    if (!fromStdin) std::fclose(file);
    if (failed) {
        error = name + ": cannot read the file list: " + std::strerror(readErrno);
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.find('\0', start) < end) {
            error = name + ": a line holds a NUL byte, which no path can";
            return false;
        }
        if (end > start) paths.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

} // namespace tool
