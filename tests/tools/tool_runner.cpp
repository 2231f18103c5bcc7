#include "tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void drain(int fd, std::string &into, bool &open) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0)
        into.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
        open = false;
}

} // namespace

ToolRun runProgram(const std::vector<std::string> &argv, const Streams &streams) {
    ToolRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        if (streams.closeStdout)
            close(STDOUT_FILENO);
        else if (!streams.stdoutPath.empty())
            dup2(open(streams.stdoutPath.c_str(), O_WRONLY), STDOUT_FILENO);
        else
            dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        const int in =
            open(streams.stdinPath.empty() ? "/dev/null" : streams.stdinPath.c_str(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno == EINTR) continue;
        if (outOpen && fds[0].revents != 0) drain(out[0], run.out, outOpen);
        if (errOpen && fds[1].revents != 0) drain(err[0], run.err, errOpen);
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

StartedRun startAnalyzer(const std::vector<std::string> &args) {
    StartedRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    std::vector<std::string> argv{analyzerPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own, so that a test can signal the run with its workers.
        setpgid(0, 0);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char *> cargs;
        for (const std::string &a : argv)
            cargs.push_back(const_cast<char *>(a.c_str()));
        cargs.push_back(nullptr);
        execv(cargs[0], cargs.data());
        _exit(127);
    }
    close(out[1]);
    run.pid = pid;
    run.stdoutPipe = out[0];
    return run;
}

int waitForSignal(const StartedRun &run) {
    int status = 0;
    while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(run.stdoutPipe);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

std::string analyzerPath() {
    const char *other = std::getenv("DAR_ANALYZER_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : DAR_ANALYZER;
}

std::string fakeBrowserPath() {
    const char *other = std::getenv("DAR_FAKE_BROWSER_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : DAR_FAKE_BROWSER;
}

bool analyzerOnWindows() {
    const char *platform = std::getenv("DAR_ANALYZER_PLATFORM");
    return platform != nullptr && std::string(platform) == "windows";
}

ToolRun runAnalyzer(const std::vector<std::string> &args, const Streams &streams) {
    std::vector<std::string> argv{analyzerPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, streams);
}

std::string examplePath(const std::string &name) {
    return std::string(DAR_EXAMPLES) + "/" + name;
}

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

nlohmann::json readJson(const std::string &path) {
    return nlohmann::json::parse(readText(path));
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dar-tool-XXXXXX").string();
    if (mkdtemp(&pattern[0]) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string summaryTable(const std::string &out) {
    return out.substr(0, out.find("\nstatistics by cable"));
}

size_t occurrences(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

nlohmann::json readCsv(const std::string &path) {
    const ToolRun run = runProgram({"/usr/bin/python3", DAR_CSV_READER, path});
    EXPECT_EQ(0, run.status) << run.err;
    return nlohmann::json::parse(run.out);
}

ToolRun validateAgainst(const std::string &schema, const std::vector<std::string> &documents) {
    std::vector<std::string> argv{"/usr/bin/python3", DAR_SCHEMA_VALIDATOR,
                                  std::string(DAR_SCHEMAS) + "/" + schema};
    argv.insert(argv.end(), documents.begin(), documents.end());
    return runProgram(argv);
}
