// A stand-in for Chromium, for the tests of `report --pdf` (analyzer_pdf_test.cpp): started
// by the analyzer as DAR4410_CHROMIUM, it does what its environment asks and tells what it
// was given. Built for Linux and, in the Windows build, as a Windows program.
//
// In this order:
//   DAR_FAKE_BROWSER_CHILD   (POSIX) a file: a child process writes its number there and
//                            waits two minutes, in the program's process group
//   DAR_FAKE_BROWSER_COPY    a file to copy the page that the file: URL names into
//   DAR_FAKE_BROWSER_RECORD  a file to write, a line each: "arg:" and each argument (the
//                            program's own name first), "page:" and the size of the page
//                            (or "page:missing"), and on POSIX "mode:" and the octal
//                            permission bits of the page's directory
//   DAR_FAKE_BROWSER_SLEEP   seconds to wait
//   DAR_FAKE_BROWSER_WRITE   what to write at --print-to-pdf's path: "pdf" (the default; a
//                            file that begins as a PDF does), "text" (one that does not) or
//                            "none"
//   DAR_FAKE_BROWSER_SIGNAL  (POSIX) a signal to end by
//   DAR_FAKE_BROWSER_EXIT    the exit status (default 0)
// Its last line on stderr is "fake browser: finished".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

void pause(double seconds) {
#ifdef _WIN32
    Sleep(static_cast<DWORD>(seconds * 1000));
#else
    usleep(static_cast<useconds_t>(seconds * 1e6));
#endif
}

// The path a file: URL names, its %XX decoded (file:///C:/x on Windows: C:/x).
std::string pathOf(const std::string &url) {
    std::string path = url.substr(url.compare(0, 7, "file://") == 0 ? 7 : 0);
#ifdef _WIN32
    if (path.size() > 2 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
#endif
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            out += static_cast<char>(std::strtol(path.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

long fileSize(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

} // namespace

int main(int argc, char **argv) {
    std::string pdf, page;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, 15, "--print-to-pdf=") == 0) pdf = arg.substr(15);
        if (arg.compare(0, 7, "file://") == 0) page = pathOf(arg);
    }
#ifndef _WIN32
    const std::string child = variable("DAR_FAKE_BROWSER_CHILD");
    if (!child.empty()) {
        if (fork() == 0) {
            const std::string fresh = child + ".new";
            std::FILE *out = std::fopen(fresh.c_str(), "wb");
            if (out != nullptr) {
                std::fprintf(out, "%ld\n", static_cast<long>(getpid()));
                std::fclose(out);
                std::rename(fresh.c_str(), child.c_str());
            }
            pause(120);
            _exit(0);
        }
        for (int i = 0; i < 500 && fileSize(child) <= 0; ++i)
            pause(0.01);
    }
#endif
    const std::string copy = variable("DAR_FAKE_BROWSER_COPY");
    if (!copy.empty() && !page.empty()) {
        std::FILE *in = std::fopen(page.c_str(), "rb");
        std::FILE *out = std::fopen(copy.c_str(), "wb");
        char buffer[4096];
        for (size_t got; in != nullptr && out != nullptr &&
                         (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            std::fwrite(buffer, 1, got, out);
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
    }
    const std::string record = variable("DAR_FAKE_BROWSER_RECORD");
    if (!record.empty()) {
        // Whole when it appears: the tests wait for it.
        const std::string fresh = record + ".new";
        std::FILE *out = std::fopen(fresh.c_str(), "wb");
        if (out != nullptr) {
            for (int i = 0; i < argc; ++i)
                std::fprintf(out, "arg:%s\n", argv[i]);
            const long size = page.empty() ? -1 : fileSize(page);
            if (size < 0)
                std::fprintf(out, "page:missing\n");
            else
                std::fprintf(out, "page:%ld\n", size);
#ifndef _WIN32
            struct stat st;
            const std::string folder = page.substr(0, page.find_last_of('/'));
            if (!page.empty() && stat(folder.c_str(), &st) == 0)
                std::fprintf(out, "mode:%o\n", static_cast<unsigned>(st.st_mode & 07777));
#endif
            std::fclose(out);
            std::remove(record.c_str()); // (Windows renames over no file)
            std::rename(fresh.c_str(), record.c_str());
        }
    }
    const std::string sleep = variable("DAR_FAKE_BROWSER_SLEEP");
    if (!sleep.empty()) pause(std::atof(sleep.c_str()));
    const std::string write = variable("DAR_FAKE_BROWSER_WRITE");
    if (write != "none" && !pdf.empty()) {
        std::FILE *out = std::fopen(pdf.c_str(), "wb");
        if (out != nullptr) {
            std::fputs(write == "text" ? "not a PDF\n" : "%PDF-1.4\n% fake browser\n", out);
            std::fclose(out);
        }
    }
    std::fprintf(stderr, "fake browser: %s\nfake browser: finished\n",
                 pdf.empty() ? "no --print-to-pdf" : pdf.c_str());
#ifndef _WIN32
    const std::string signal = variable("DAR_FAKE_BROWSER_SIGNAL");
    if (!signal.empty()) {
        std::signal(std::atoi(signal.c_str()), SIG_DFL);
        std::raise(std::atoi(signal.c_str()));
    }
#endif
    return std::atoi(variable("DAR_FAKE_BROWSER_EXIT").c_str());
}
