// The file operations of platform.h on POSIX systems.
#include "files/platform.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tool {
namespace platform {

namespace {

// The temporaries that exist at this moment, for the signal handler: a fixed table, since
// the handler may neither allocate nor take a lock. A slot's name is complete before the
// slot is marked used.
constexpr int kSlots = 16;
constexpr size_t kNameMax = 4096;
char gNames[kSlots][kNameMax];
volatile sig_atomic_t gUsed[kSlots];

// SIGPIPE too: the reader of stdout went away (`| head -1`); the process still ends by it,
// silently, as other programs do, once the temporaries are gone.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removeTemporaries(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (gUsed[i] != 0) unlink(gNames[i]);
    // SA_RESETHAND has restored the default action, which ends the process with this
    // signal once the handler returns.
    raise(sig);
}

void installHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = removeTemporaries;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kCleanupSignals)
        sigaddset(&action.sa_mask, sig);
    for (int sig : kCleanupSignals) {
        struct sigaction previous;
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

// Holds the cleanup signals back while the table and the file system disagree: between
// creating a file and entering its name, and between a rename and clearing its slot.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : kCleanupSignals)
            sigaddset(&held, sig);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

  private:
    sigset_t previous_;
};

// Depth and the mask before the outermost holdHandlers().
int gHeldDepth = 0;
sigset_t gHeldPrevious;

int freeSlot() {
    for (int i = 0; i < kSlots; ++i)
        if (gUsed[i] == 0) return i;
    return -1;
}

void release(Temporary &temp) {
    if (temp.slot >= 0) {
        gUsed[temp.slot] = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    temp.slot = -1;
    temp.name.clear();
}

std::string reason(int code) {
    return std::strerror(code);
}

NodeInfo inspectDescriptor(int fd) {
    NodeInfo info;
    struct stat st;
    if (fstat(fd, &st) != 0) return info;
    info.kind = S_ISREG(st.st_mode)   ? NodeKind::Regular
                : S_ISDIR(st.st_mode) ? NodeKind::Directory
                                      : NodeKind::Special;
    info.id.device = static_cast<uint64_t>(st.st_dev);
    info.id.inode = static_cast<uint64_t>(st.st_ino);
    return info;
}

// Enters `name` in a free slot; -1 when there is none. Signals must be held.
int enter(const std::string &name) {
    const int slot = freeSlot();
    if (slot < 0) return -1;
    std::memcpy(gNames[slot], name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gUsed[slot] = 1;
    return slot;
}

// Length of the suffix of a temporary's name: ".tmp-" and six characters.
constexpr size_t kSuffixLength = 11;

// The name of a temporary beside `target`, less its six unique characters: the target's
// name and ".tmp-", the name part shortened (at a UTF-8 boundary) where the whole would be
// longer than the directory's longest name, or the path longer than the system's.
std::string temporaryPrefix(const std::string &target) {
    const size_t slash = target.find_last_of('/');
    const std::string head = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = baseName(target);
    const long longest = pathconf(directoryOf(target).c_str(), _PC_NAME_MAX);
    const size_t nameMax = longest > 0 ? static_cast<size_t>(longest) : size_t{NAME_MAX};
    size_t keep = base.size();
    if (keep + kSuffixLength > nameMax)
        keep = nameMax > kSuffixLength ? nameMax - kSuffixLength : 0;
    const size_t pathMax = PATH_MAX - 1;
    if (head.size() + keep + kSuffixLength > pathMax)
        keep = pathMax > head.size() + kSuffixLength ? pathMax - head.size() - kSuffixLength : 0;
    while (keep > 0 && keep < base.size() &&
           (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
        --keep;
    return head + base.substr(0, keep) + ".tmp-";
}

// Six characters for a name that is tried once: the clock, the process and a count.
std::string uniqueCharacters() {
    static unsigned counter = 0;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t v = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                 static_cast<uint64_t>(getpid()) << 20 ^ ++counter * 0xBF58476D1CE4E5B9ull;
    const char *const digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    for (int i = 0; i < 6; ++i, v /= 62)
        out += digits[v % 62];
    return out;
}

} // namespace

bool followLinks(const std::string &path, std::string &target, std::string &error) {
    std::string current = path;
    // The system's own limit on a chain of links is 40.
    for (int hop = 0; hop <= 40; ++hop) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), link, sizeof link - 1);
        if (length < 0) {
            error = reason(errno);
            return false;
        }
        link[length] = '\0';
        current = link[0] == '/' ? std::string(link) : directoryOf(current) + "/" + link;
    }
    error = reason(ELOOP);
    return false;
}

bool inspect(const std::string &path, NodeInfo &info, std::string &error) {
    info = NodeInfo{};
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        error = reason(errno);
        return false;
    }
    info.kind = S_ISREG(st.st_mode)   ? NodeKind::Regular
                : S_ISDIR(st.st_mode) ? NodeKind::Directory
                                      : NodeKind::Special;
    info.id.device = static_cast<uint64_t>(st.st_dev);
    info.id.inode = static_cast<uint64_t>(st.st_ino);
    // The permission bits; set-user-ID and set-group-ID do not survive a rewrite.
    info.mode = static_cast<unsigned>(st.st_mode) & 01777u;
    info.hasOwner = true;
    info.owner = static_cast<uint64_t>(st.st_uid);
    info.group = static_cast<uint64_t>(st.st_gid);
    return true;
}

NodeInfo inspectStdin() {
    return inspectDescriptor(STDIN_FILENO);
}

NodeInfo inspectStdout() {
    return inspectDescriptor(STDOUT_FILENO);
}

std::string directoryOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isAbsolute(const std::string &path) {
    return !path.empty() && path[0] == '/';
}

std::string baseName(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathInside(const std::string &directory, const std::string &name) {
    return directory + (!directory.empty() && directory.back() == '/' ? "" : "/") + name;
}

unsigned newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

bool mayReplace(const std::string &path, const NodeInfo &node, std::string &error) {
    // Write access as the kernel would grant it to an open for writing by this process's
    // effective ids: root passes the permission bits, as it does in a shell redirect.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        error = reason(errno) + " (the file cannot be opened for writing, so it is not replaced)";
        return false;
    }
    const std::string directory = directoryOf(path);
    if (!mayCreateIn(directory, error)) return false;
    // In a sticky directory (/tmp) only the file's owner, the directory's and root may rename
    // over a file, whoever may write it.
    struct stat st;
    if (stat(directory.c_str(), &st) == 0 && (st.st_mode & S_ISVTX) != 0) {
        const uid_t me = geteuid();
        if (me != 0 && me != st.st_uid && !(node.hasOwner && node.owner == me)) {
            error = reason(EPERM) + " (the directory is sticky, and neither it nor the file "
                                    "belongs to the caller, so the file cannot be replaced)";
            return false;
        }
    }
    return true;
}

bool mayCreateIn(const std::string &directory, std::string &error) {
    if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    error = reason(errno);
    return false;
}

namespace {

// The magic link through which linkat gives an unnamed file a name without privilege.
std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the directory of `target` (O_TMPFILE), which only a link made when it
// is moved into place names: no way out of the process, SIGKILL included, leaves it behind.
// -1 where the file system has no unnamed files (EOPNOTSUPP: vfat, some network and FUSE
// ones), or /proc is not there to link it through.
int createUnnamed(const std::string &target) {
#ifdef O_TMPFILE
    const int fd = open(directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (access(descriptorPath(fd).c_str(), F_OK) == 0) return fd;
    close(fd);
#else
    static_cast<void>(target);
#endif
    return -1;
}

} // namespace

bool createTemporary(const std::string &target, unsigned mode, Temporary &temp,
                     std::string &error) {
    installHandlers();
    temp = Temporary{};
    const int unnamed = createUnnamed(target);
    if (unnamed >= 0) {
        temp.handle = unnamed;
        // Private to its owner, as a named one; the output gets the target's bits.
        if (fchmod(unnamed, static_cast<mode_t>(mode)) != 0) {
            error = reason(errno);
            return false;
        }
        return true;
    }
    std::string name = temporaryPrefix(target) + "XXXXXX";
    if (name.size() >= kNameMax) {
        error = reason(ENAMETOOLONG);
        return false;
    }
    SignalsHeld held;
    if (freeSlot() < 0) {
        error = "too many output files at once";
        return false;
    }
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    const int slot = enter(name);
    temp.name = name;
    temp.handle = fd;
    temp.slot = slot;
    // mkstemp makes the file private to its owner; the output gets the target's bits.
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        error = reason(errno);
        return false;
    }
    return true;
}

void keepOwner(Temporary &temp, const NodeInfo &node) {
    if (!node.hasOwner || temp.handle < 0) return;
    const int fd = static_cast<int>(temp.handle);
    const uid_t owner = static_cast<uid_t>(node.owner);
    const gid_t group = static_cast<gid_t>(node.group);
    if (fchown(fd, owner, group) == 0) return;
    // Not root: the group alone, which a member of it may give; where it cannot, the file
    // stays the caller's, as any file the caller makes.
    const int groupKept = fchown(fd, static_cast<uid_t>(-1), group);
    static_cast<void>(groupKept);
}

bool keepPrevious(const std::string &target, Temporary &kept, std::string &error) {
    installHandlers();
    kept = Temporary{};
    const std::string prefix = temporaryPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + uniqueCharacters();
        if (name.size() >= kNameMax) {
            error = reason(ENAMETOOLONG);
            return false;
        }
        SignalsHeld held;
        if (freeSlot() < 0) {
            error = "too many output files at once";
            return false;
        }
        if (linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), 0) != 0) {
            if (errno == EEXIST) continue;
            error = reason(errno);
            return false;
        }
        kept.slot = enter(name);
        kept.name = name;
        return true;
    }
    error = "no free name beside the file";
    return false;
}

bool removeFile(const std::string &path, std::string &error) {
    if (unlink(path.c_str()) == 0) return true;
    error = reason(errno);
    return false;
}

bool writeAll(Temporary &temp, const char *data, size_t size, std::string &error) {
    const int fd = static_cast<int>(temp.handle);
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = reason(written < 0 ? errno : EIO);
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool syncAndClose(Temporary &temp, std::string &error) {
    const int fd = static_cast<int>(temp.handle);
    if (temp.name.empty()) {
        // Unnamed: its descriptor is the only way to it until replaceTarget links it.
        if (fsync(fd) == 0) return true;
        error = reason(errno);
        return false;
    }
    temp.handle = -1;
    const bool synced = fsync(fd) == 0;
    const int syncErrno = errno;
    const bool closed = close(fd) == 0;
    if (!synced || !closed) {
        error = reason(!synced ? syncErrno : errno);
        return false;
    }
    return true;
}

namespace {

// An unnamed temporary's name beside `target`, held only from its link to its rename over
// `target` (the cleanup signals held throughout): linkat cannot replace a file.
bool linkUnnamed(const Temporary &temp, const std::string &target, std::string &name,
                 std::string &error) {
    const std::string prefix = temporaryPrefix(target);
    const std::string from = descriptorPath(static_cast<int>(temp.handle));
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + uniqueCharacters();
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST) {
            error = reason(errno);
            return false;
        }
    }
    error = "no free name beside the file";
    return false;
}

} // namespace

bool replaceTarget(Temporary &temp, const std::string &target, std::string &error) {
    SignalsHeld held;
    if (temp.name.empty()) {
        std::string name;
        if (!linkUnnamed(temp, target, name, error)) return false;
        if (std::rename(name.c_str(), target.c_str()) != 0) {
            error = reason(errno);
            unlink(name.c_str());
            return false;
        }
        close(static_cast<int>(temp.handle));
        temp.handle = -1;
        return true;
    }
    if (std::rename(temp.name.c_str(), target.c_str()) != 0) {
        error = reason(errno);
        return false;
    }
    release(temp);
    return true;
}

bool discard(Temporary &temp, std::string &error) {
    if (temp.handle >= 0) close(static_cast<int>(temp.handle));
    temp.handle = -1;
    if (temp.name.empty()) return true;
    SignalsHeld held;
    const bool removed = unlink(temp.name.c_str()) == 0 || errno == ENOENT;
    if (!removed) error = reason(errno);
    release(temp);
    return removed;
}

void leaveInPlace(Temporary &temp) {
    if (temp.handle >= 0) close(static_cast<int>(temp.handle));
    temp.handle = -1;
    SignalsHeld held;
    release(temp);
}

void holdHandlers() {
    if (gHeldDepth++ > 0) return;
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kCleanupSignals)
        sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &gHeldPrevious);
}

void releaseHandlers() {
    if (gHeldDepth == 0 || --gHeldDepth > 0) return;
    sigprocmask(SIG_SETMASK, &gHeldPrevious, nullptr);
}

bool syncDirectory(const std::string &directory, std::string &error) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    // Some file systems cannot sync a directory (EINVAL); their renames are as durable as
    // they get.
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    const int syncErrno = errno;
    close(fd);
    if (!synced) error = reason(syncErrno);
    return synced;
}

std::FILE *openScratch(const std::string &directory, std::string &error) {
    std::string folder = directory;
    if (folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }
    // Unnamed from the start where the file system can; else named and unlinked at once.
#ifdef O_TMPFILE
    const int unnamed = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        std::FILE *file = fdopen(unnamed, "w+b");
        if (file == nullptr) {
            error = folder + ": cannot open a scratch file: " + reason(errno);
            close(unnamed);
        }
        return file;
    }
#endif
    std::string name = folder + "/.dar4410-scratch-XXXXXX";
    int fd = -1;
    {
        SignalsHeld held;
        fd = mkostemp(&name[0], O_CLOEXEC);
        if (fd < 0) {
            error = folder + ": cannot create a scratch file: " + reason(errno);
            return nullptr;
        }
        unlink(name.c_str());
    }
    std::FILE *file = fdopen(fd, "w+b");
    if (file == nullptr) {
        error = folder + ": cannot open a scratch file: " + reason(errno);
        close(fd);
    }
    return file;
}

namespace {

void closeQuietly(int fd) {
    if (fd >= 0) close(fd);
}

// The argument vector of `args` as a program receives it, ending in a null pointer.
std::vector<char *> pointersTo(std::vector<std::string> &args) {
    std::vector<char *> pointers;
    for (std::string &a : args)
        pointers.push_back(&a[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Writes to a pipe whose reader may be gone: EPIPE, not the signal, with SIGPIPE held and
// a pending one taken back so that it is never delivered.
class PipeSignalHeld {
  public:
    PipeSignalHeld() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            const struct timespec now = {0, 0};
            sigtimedwait(&set, nullptr, &now);
        }
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld &) = delete;
    PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;

  private:
    sigset_t previous_;
};

} // namespace

bool startWorker(const std::vector<std::string> &arguments, Worker &worker, std::string &error) {
    worker = Worker{};
    int toWorker[2] = {-1, -1}, fromWorker[2] = {-1, -1};
    if (pipe2(toWorker, O_CLOEXEC) != 0 || pipe2(fromWorker, O_CLOEXEC) != 0) {
        error = "cannot make a pipe to a worker process: " + reason(errno);
        for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]})
            closeQuietly(fd);
        return false;
    }
    std::vector<std::string> args = {"dar4410"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv = pointersTo(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, which become the worker's 0 and 1.
    posix_spawn_file_actions_adddup2(&actions, toWorker[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromWorker[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int code = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toWorker[0]);
    close(fromWorker[1]);
    if (code != 0) {
        error = "cannot start a worker process: " + reason(code);
        close(toWorker[1]);
        close(fromWorker[0]);
        return false;
    }
    worker.process = pid;
    worker.input = toWorker[1];
    worker.output = fromWorker[0];
    return true;
}

bool sendToWorker(Worker &worker, const char *data, size_t size, std::string &error) {
    PipeSignalHeld held;
    while (size > 0) {
        const ssize_t written = write(static_cast<int>(worker.input), data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = "cannot write to a worker process: " + reason(written < 0 ? errno : EIO);
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool receiveFromWorker(Worker &worker, char *data, size_t size, size_t &got, std::string &error) {
    for (;;) {
        const ssize_t n = read(static_cast<int>(worker.output), data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? "cannot read from a worker process: " + reason(errno)
                          : "a worker process ended before its work was done";
            return false;
        }
        got = static_cast<size_t>(n);
        return true;
    }
}

bool awaitWorkers(const std::vector<Worker> &workers, const std::vector<char> &busy, size_t,
                  std::vector<char> &ready, std::string &error) {
    std::vector<pollfd> polled;
    std::vector<size_t> which;
    for (size_t i = 0; i < workers.size(); ++i)
        if (busy[i]) {
            polled.push_back({static_cast<int>(workers[i].output), POLLIN, 0});
            which.push_back(i);
        }
    ready.assign(workers.size(), 0);
    for (;;) {
        const int n = poll(polled.data(), polled.size(), -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot wait for the worker processes: " + reason(errno);
            return false;
        }
        break;
    }
    // A closed pipe (POLLHUP) is output too: its read tells the worker's end.
    for (size_t k = 0; k < polled.size(); ++k)
        if (polled[k].revents != 0) ready[which[k]] = 1;
    return true;
}

bool receiveAsWorker(char *data, size_t size, size_t &got, std::string &error) {
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the standard input: " + reason(errno);
            return false;
        }
        got = static_cast<size_t>(n);
        return true;
    }
}

int finishWorker(Worker &worker) {
    closeQuietly(static_cast<int>(worker.input));
    closeQuietly(static_cast<int>(worker.output));
    worker.input = worker.output = -1;
    if (worker.process < 0) return -1;
    int status = 0;
    pid_t done = -1;
    do
        done = waitpid(static_cast<pid_t>(worker.process), &status, 0);
    while (done < 0 && errno == EINTR);
    worker.process = -1;
    return done >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool environment(const char *name, std::string &value) {
    const char *text = std::getenv(name);
    if (text == nullptr) return false;
    value = text;
    return true;
}

std::vector<std::string> browserNames() {
    return {"chromium", "chromium-browser"};
}

namespace {

// Whether `path` is a regular file the caller may execute; else why not.
bool isExecutableFile(const std::string &path, std::string &error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = reason(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    if (faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) {
        error = reason(errno);
        return false;
    }
    return true;
}

} // namespace

bool findProgram(const std::string &name, std::string &path, std::string &error) {
    if (name.find('/') != std::string::npos) {
        if (!isExecutableFile(name, error)) return false;
        path = name;
        return true;
    }
    const char *list = std::getenv("PATH");
    std::string folders = list != nullptr ? list : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (!isAbsolute(folder)) continue;
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        std::string ignored;
        if (isExecutableFile(candidate, ignored)) {
            path = candidate;
            return true;
        }
    }
    error = "no executable file of that name in the absolute folders of PATH";
    return false;
}

bool runsAsRoot() {
    return geteuid() == 0;
}

bool makePrivateDirectory(std::string &path, std::string &error) {
    const char *tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    std::string name = folder + "/dar4410-pdf-XXXXXX";
    // mkdtemp makes the directory with mode 0700 whatever the mask.
    if (mkdtemp(&name[0]) == nullptr) {
        error = folder + ": cannot create a private directory: " + reason(errno);
        return false;
    }
    path = name;
    return true;
}

namespace {

// Removes every entry of the directory open as `fd` (which it closes), descending into
// directories and removing links as links. False with `error` at the first that stays.
bool removeEntries(int fd, const std::string &shown, std::string &error) {
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        error = shown + ": " + reason(errno);
        close(fd);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        const struct dirent *entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) {
                error = shown + ": " + reason(errno);
                ok = false;
            }
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string inner = shown + "/" + name;
        struct stat st;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            error = inner + ": " + reason(errno);
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            const int sub =
                openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                error = inner + ": " + reason(errno);
                ok = false;
            } else {
                ok = removeEntries(sub, inner, error);
                if (ok && unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0) {
                    error = inner + ": " + reason(errno);
                    ok = false;
                }
            }
        } else if (unlinkat(dirfd(dir), name.c_str(), 0) != 0) {
            error = inner + ": " + reason(errno);
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

} // namespace

bool removeTree(const std::string &path, std::string &error) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        error = path + ": " + reason(errno);
        return false;
    }
    if (!removeEntries(fd, path, error)) return false;
    if (rmdir(path.c_str()) != 0) {
        error = path + ": " + reason(errno);
        return false;
    }
    return true;
}

std::FILE *createPrivateFile(const std::string &path, std::string &error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": cannot create the file: " + reason(errno);
        return nullptr;
    }
    std::FILE *file = fdopen(fd, "wb");
    if (file == nullptr) {
        error = path + ": cannot open the file: " + reason(errno);
        close(fd);
    }
    return file;
}

std::string urlPath(const std::string &path) {
    return path;
}

bool interruptionPending() {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (int sig : kCleanupSignals) {
        struct sigaction action;
        if (sigismember(&pending, sig) == 1 && sigaction(sig, nullptr, &action) == 0 &&
            action.sa_handler != SIG_IGN)
            return true;
    }
    return false;
}

namespace {

// Seconds since an arbitrary start, on a clock that no change of the date moves.
double monotonicSeconds() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

bool runProgram(const std::vector<std::string> &argv, const std::string &log, unsigned seconds,
                ProgramEnd &end, std::string &error) {
    end = ProgramEnd{};
    if (argv.empty()) {
        error = "no program to run";
        return false;
    }
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = std::string("/dev/null: ") + reason(errno);
        return false;
    }
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        error = log + ": cannot create the file: " + reason(errno);
        close(in);
        return false;
    }
    std::vector<std::string> args = argv;
    std::vector<char *> pointers = pointersTo(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    // A group of its own, so that the browser's children are stopped with it; no signal
    // held back, and the default action of those the analyzer handles or ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigemptyset(&defaults);
    for (int sig : kCleanupSignals)
        sigaddset(&defaults, sig);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    pid_t pid = -1;
    const int code =
        posix_spawn(&pid, pointers[0], &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(in);
    close(out);
    if (code != 0) {
        error = "cannot start " + argv[0] + ": " + reason(code);
        return false;
    }
    // Until it ends, the time runs out or a cleanup signal waits; its end is seen without
    // collecting it (WNOWAIT), so that its number still names its group when the rest of the
    // group is stopped.
    const double deadline = monotonicSeconds() + static_cast<double>(seconds);
    for (;;) {
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        const int got = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (got == 0 && info.si_pid == pid) break;
        if (got != 0 && errno != EINTR) break;
        if (interruptionPending()) {
            end.how = ProgramEnd::How::Interrupted;
            break;
        }
        if (monotonicSeconds() >= deadline) {
            end.how = ProgramEnd::How::TimedOut;
            break;
        }
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    kill(-pid, SIGKILL);
    int status = 0;
    pid_t done = -1;
    do
        done = waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (end.how == ProgramEnd::How::Exited) {
        if (done == pid && WIFSIGNALED(status)) {
            end.how = ProgramEnd::How::Signal;
            end.code = WTERMSIG(status);
        } else {
            end.code = done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    return true;
}

std::string describeEnd(const ProgramEnd &end) {
    switch (end.how) {
    case ProgramEnd::How::Exited:
        return "ended with exit status " + std::to_string(end.code);
    case ProgramEnd::How::Signal: {
        const char *name = strsignal(end.code);
        return "was ended by signal " + std::to_string(end.code) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    case ProgramEnd::How::TimedOut:
        return "was stopped: it ran past its time limit";
    case ProgramEnd::How::Interrupted:
        return "was stopped by an interruption";
    }
    return "ended";
}

void prepareStandardStreams() {
    // Beyond `ulimit -f` a write then fails with EFBIG, which the analyzer reports and cleans
    // up after, instead of the signal's default of ending the process there.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> arguments(int argc, char **argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool stderrIsTerminal() {
    // A terminal that declares itself dumb (TERM=dumb: an editor's shell buffer, a build
    // log) cannot take the escape that clears the line, nor can one that names no kind.
    const char *term = std::getenv("TERM");
    return isatty(STDERR_FILENO) != 0 && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
}

size_t terminalColumns() {
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char *columns = std::getenv("COLUMNS");
    if (columns != nullptr) {
        char *end = nullptr;
        const long n = std::strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && n > 0 && n <= 10000) return static_cast<size_t>(n);
    }
    return 80;
}

std::FILE *openForReading(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    // A directory opens but cannot be read; it is refused here, as Windows refuses it.
    struct stat st;
    if (file != nullptr && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool utcTime(std::time_t when, std::tm &utc) {
    return gmtime_r(&when, &utc) != nullptr;
}

} // namespace platform
} // namespace tool
