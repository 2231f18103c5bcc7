#include "files/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tool {

namespace {

// Writes `content` to a new temporary file beside `path`; returns its name or "".
std::string writeTemporary(const OutputFile &file, std::string &error) {
    std::string name = file.path + ".XXXXXX";
    int fd = mkstemp(&name[0]);
    if (fd < 0) {
        error = file.path + ": cannot create the file: " + std::strerror(errno);
        return "";
    }
    // mkstemp creates the file private to its owner; give it the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const char *data = file.content.data();
    size_t left = file.content.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = file.path + ": cannot write the file: " + std::strerror(errno);
            close(fd);
            unlink(name.c_str());
            return "";
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (close(fd) != 0) {
        error = file.path + ": cannot write the file: " + std::strerror(errno);
        unlink(name.c_str());
        return "";
    }
    return name;
}

} // namespace

bool writeOutputs(const std::vector<OutputFile> &files, std::string &error) {
    std::vector<std::string> temporaries;
    for (const OutputFile &file : files) {
        const std::string name = writeTemporary(file, error);
        if (name.empty()) {
            for (const std::string &t : temporaries)
                unlink(t.c_str());
            return false;
        }
        temporaries.push_back(name);
    }
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ok) {
            unlink(temporaries[i].c_str());
            continue;
        }
        if (std::rename(temporaries[i].c_str(), files[i].path.c_str()) != 0) {
            error = files[i].path + ": cannot write the file: " + std::strerror(errno);
            unlink(temporaries[i].c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace tool
