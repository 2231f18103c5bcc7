#include "run/file_list.h"

#include "files/input_file.h"
#include "files/output_file.h"

namespace tool {

bool readFileList(const std::string &listPath, std::vector<std::string> &paths,
                  std::string &error) {
    const bool fromStdin = listPath == kStandardStream;
    const std::string name = fromStdin ? "the file list on stdin" : listPath;
    std::string text;
    if (!readInput(listPath, text, error, InputKind::FileList)) {
        // The reader names the path; the list on stdin is named as such.
        if (error.compare(0, listPath.size() + 2, listPath + ": ") == 0)
            error = name + error.substr(listPath.size());
        return false;
    }
    // A list written on Windows (Notepad, PowerShell, `dir /b > list.txt`): a UTF-8 byte-order
    // mark before the first path, and CR LF line ends.
    const std::string bom = "\xEF\xBB\xBF";
    size_t start = text.compare(0, bom.size(), bom) == 0 ? bom.size() : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.find('\0', start) < end) {
            error = name + ": a line holds a NUL byte, which no path can";
            return false;
        }
        const size_t length = end - start - (end > start && text[end - 1] == '\r' ? 1 : 0);
        if (length > 0) paths.push_back(text.substr(start, length));
        start = end + 1;
    }
    return true;
}

} // namespace tool
