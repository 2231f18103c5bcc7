// Every operating-system call the analyzer makes, behind one small interface:
// platform_posix.cpp implements it for Linux, platform_win32.cpp for Windows. Paths are
// UTF-8 on both (on Windows converted to the system's wide-character names).
#ifndef DAR_TOOLS_PLATFORM_H
#define DAR_TOOLS_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace tool {
namespace platform {

// What a path names once its symbolic links are followed.
enum class NodeKind {
    Absent,    // nothing there (yet)
    Regular,   // a regular file
    Directory, // a directory
    Special,   // a device, FIFO or socket (on Windows also CON, NUL, COM1... and \\.\ names)
};

// Identity of a file: two names are one file when device and inode agree (on Windows the
// volume's serial number and the file index).
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t inodeHigh = 0; // Windows' file identifiers have 128 bits
    // Whether the device is known: wine does not tell the volume of the standard handles
    // that it makes from the host's descriptors. An unknown device matches any, so that
    // such a file is taken for one file with another rather than overwritten.
    bool deviceKnown = true;
    bool operator==(const FileId &o) const {
        return (device == o.device || !deviceKnown || !o.deviceKnown) && inode == o.inode &&
               inodeHigh == o.inodeHigh;
    }
};

struct NodeInfo {
    NodeKind kind = NodeKind::Absent;
    FileId id;         // unless Absent
    unsigned mode = 0; // permission bits, for a regular file
    // Owner and group of a regular file (POSIX; Windows keeps neither in this form).
    bool hasOwner = false;
    uint64_t owner = 0;
    uint64_t group = 0;
};

// The name the data of `path` lives under: `path` itself, or the end of its chain of
// symbolic links (which need not exist yet). False with `error` on a loop or a link that
// cannot be read.
bool followLinks(const std::string &path, std::string &target, std::string &error);

// What `path` names, following links. False with `error` when it cannot be told (other
// than by its absence).
bool inspect(const std::string &path, NodeInfo &info, std::string &error);
// What the standard input or output is (kind Absent when it cannot be told).
NodeInfo inspectStdin();
NodeInfo inspectStdout();

// The directory that holds `path` ("." for a bare name).
std::string directoryOf(const std::string &path);
// Whether `path` names its place without the current folder (/a on POSIX; C:\a, \\host\a,
// and \a or C:a, which still depend on the current drive or its folder, count on Windows: none
// of them may be put after another folder).
bool isAbsolute(const std::string &path);
// The last component of `path`.
std::string baseName(const std::string &path);
// The path of the entry `name` in the folder `directory`, with the system's separator.
std::string pathInside(const std::string &directory, const std::string &name);

// Permission bits of a new file: the usual ones less the process's mask.
unsigned newFileMode();

// Whether the caller may replace the existing regular file `path` (`node` what inspect
// told of it) as a shell redirect would: it must be able to open it for writing (a 0444
// file is refused unless the caller may override the bits, as root may), and to rename
// over it in its directory (on POSIX: write access to the directory and, in a sticky one,
// own the file or the directory). False with `error` giving the reason.
bool mayReplace(const std::string &path, const NodeInfo &node, std::string &error);
// Whether a new file can be made in `directory`; false with `error`.
bool mayCreateIn(const std::string &directory, std::string &error);

// A temporary file being written beside its target. On Linux it has no name (O_TMPFILE)
// until replaceTarget links it and renames it over the target: whatever ends the process,
// SIGKILL included, leaves nothing behind. Where the file system has no unnamed files, and
// on Windows, it is a named file whose name is entered in a fixed table, whose files a
// handler removes on SIGINT, SIGTERM, SIGHUP and SIGPIPE (on Windows Ctrl-C, Ctrl-Break and
// the closing of the console) before the process ends as it would have; a kill leaves it.
struct Temporary {
    std::string name; // empty once replaced or discarded, and while unnamed
    intptr_t handle = -1;
    int slot = -1;
};

// Creates a new temporary file in the directory of `target`, with permission bits `mode`.
// A named one's name is `target`'s with a short suffix, the name part shortened where that
// is needed for the whole to fit where `target` fits.
bool createTemporary(const std::string &target, unsigned mode, Temporary &temp, std::string &error);
// Gives the temporary the owner and group of the file it replaces (`node`), as far as the
// process may set them: both as root, the group where the caller is a member of it.
void keepOwner(Temporary &temp, const NodeInfo &node);
// Keeps the file now at `target` under a second name beside it (a hard link, entered in the
// table like a temporary), so that it can be put back with replaceTarget should a later
// rename of the same set fail; discard() drops the second name. False with `error` where
// the file system cannot (no hard links).
bool keepPrevious(const std::string &target, Temporary &kept, std::string &error);
// Removes the file `path` (a new target taken back after a failed set of renames).
bool removeFile(const std::string &path, std::string &error);
bool writeAll(Temporary &temp, const char *data, size_t size, std::string &error);
// Forces the data to the disk and closes the file (an unnamed one stays open, its only
// handle, until replaceTarget or discard).
bool syncAndClose(Temporary &temp, std::string &error);
// Moves the temporary over `target` in one step (an existing target is replaced); an
// unnamed one is first linked under a temporary's name beside it, the cleanup signals held
// from the link to the rename.
bool replaceTarget(Temporary &temp, const std::string &target, std::string &error);
// Closes and removes the temporary unless it was moved into place. Safe to call twice.
// False with `error` when the file is there and cannot be removed (its name is then
// cleared all the same: nothing more can be done about it).
bool discard(Temporary &temp, std::string &error);
// Holds back the handlers that remove temporaries (signals, console events) while a set of
// renames is under way, so that an interruption finds the set either not begun or whole.
// Nested calls are counted.
void holdHandlers();
// Leaves the file where it is, no longer a temporary (an earlier target's second name that
// could not be put back: it holds the only copy of that content).
void leaveInPlace(Temporary &temp);
void releaseHandlers();
// Forces the directory's entries (a rename into it) to the disk.
bool syncDirectory(const std::string &directory, std::string &error);

// A scratch file for a run's own use, open for writing and reading back, in `directory` (the
// system's folder for temporary files when empty). It has no name from the moment it is
// made (on Linux made unnamed, O_TMPFILE; on a file system without unnamed files unlinked
// at once, while the cleanup signals are held; on Windows deleted on close): nothing is
// left behind on any way out, a kill included. Null with `error`.
std::FILE *openScratch(const std::string &directory, std::string &error);

// A worker: the program itself started again with other arguments, its standard input and
// output pipes to the caller, its standard error the caller's.
struct Worker {
    intptr_t process = -1;
    intptr_t input = -1;  // the worker's standard input, written by the caller
    intptr_t output = -1; // the worker's standard output, read by the caller
};
// Starts the program (this executable) with `arguments` after its name.
bool startWorker(const std::vector<std::string> &arguments, Worker &worker, std::string &error);
// Writes all of `data` to the worker's input; false with `error` when the worker is gone.
bool sendToWorker(Worker &worker, const char *data, size_t size, std::string &error);
// Reads what the worker's output holds, at least one byte and at most `size` (waiting for the
// first), into `data`, and their count into `got`; false with `error` at its end or on an
// error.
bool receiveFromWorker(Worker &worker, char *data, size_t size, size_t &got, std::string &error);
// Which of `workers` have output to read (a result, or their end), waiting until one has:
// ready[i] for each. Only the workers whose `busy[i]` is set are looked at. On Windows, whose
// anonymous pipes cannot be waited on together, the busy workers that have output now, else
// worker `first` alone, whose read then waits.
bool awaitWorkers(const std::vector<Worker> &workers, const std::vector<char> &busy, size_t first,
                  std::vector<char> &ready, std::string &error);
// In a worker: reads what its standard input holds, at least one byte and at most `size`
// (waiting for the first), into `data`, and their count into `got`, 0 at the input's end;
// false with `error` on an error.
bool receiveAsWorker(char *data, size_t size, size_t &got, std::string &error);
// Closes the worker's input (its end of work), waits for it and returns its exit status
// (-1 when it did not exit of its own accord).
int finishWorker(Worker &worker);

// --- Another program run to its end: the browser that prints the report to PDF.

// The value of the environment variable `name`, as UTF-8 (on Windows from the wide-character
// environment); false when it is not set.
bool environment(const char *name, std::string &value);
// The names a browser that prints PDF is looked for by on PATH when the environment names
// none: chromium, then chromium-browser, on POSIX (Debian's package chromium); none on
// Windows, where only a program the environment names is run.
std::vector<std::string> browserNames();
// The program `name` as a path to start it by: `name` itself where it holds a directory
// separator (a path, absolute or from the current folder), else the first folder of PATH that
// holds an executable file of that name (on Windows also with ".exe" added to a name without
// an extension). Only absolute folders of PATH are searched: an empty or relative entry would
// make the current folder choose the program. False with `error`.
bool findProgram(const std::string &name, std::string &path, std::string &error);
// Whether the process runs as root (POSIX; false on Windows).
bool runsAsRoot();

// A new directory that only the caller may enter (mode 0700; on Windows a folder whose access
// rules name the caller alone), in $TMPDIR or /tmp (on Windows the user's folder for
// temporary files), its name in `path`. False with `error`.
bool makePrivateDirectory(std::string &path, std::string &error);
// Removes the directory `path` and everything in it, following no symbolic link (a link is
// removed, not what it names). False with `error` naming what is left.
bool removeTree(const std::string &path, std::string &error);
// Creates the file `path`, which must not exist yet, for writing, readable by the caller
// alone; null with `error`.
std::FILE *createPrivateFile(const std::string &path, std::string &error);
// The path of a file: URL that names the absolute path `path`, not yet percent-encoded: the
// path itself on POSIX; on Windows with forward slashes, /C:/dir/page.html or
// //host/share/page.html.
std::string urlPath(const std::string &path);

// Whether one of the cleanup signals (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on Windows Ctrl-C,
// Ctrl-Break or the console's closing) has arrived while holdHandlers() held it back, and
// waits: releaseHandlers() lets it end the process. Signals the process ignores do not count.
bool interruptionPending();

// How a program run by runProgram ended.
struct ProgramEnd {
    enum class How {
        Exited,      // of its own accord: `code` its exit status
        Signal,      // ended by signal `code` (POSIX)
        TimedOut,    // still running after the time limit: stopped
        Interrupted, // a cleanup signal arrived meanwhile (interruptionPending): stopped
    };
    How how = How::Exited;
    int code = 0;
};
// Runs the program `argv[0]` (a path, as findProgram gives it) with the arguments after it,
// as an argument vector (no shell), and the caller's environment: its standard input the null
// device, its output and errors into the new file `log`, in a process group of its own (on
// Windows a job object) with the cleanup signals' default actions and none held back. The
// caller holds the cleanup handlers back (holdHandlers). Past `seconds`, or on an
// interruption, every process of the group is stopped; when it returns none is left, the
// program's children included. False with `error` when it cannot be started or waited for.
bool runProgram(const std::vector<std::string> &argv, const std::string &log, unsigned seconds,
                ProgramEnd &end, std::string &error);
// How it ended, in words: "ended with exit status 1", "was ended by signal 11 (Segmentation
// fault)".
std::string describeEnd(const ProgramEnd &end);

// Once, at the start: the standard streams in binary mode, so that the analyzer writes the
// same bytes on every platform (no CR added before a line end); a write beyond the file-size
// limit (SIGXFSZ on POSIX) made an ordinary write error (EFBIG) instead of ending the
// process with its temporaries left behind.
void prepareStandardStreams();
// The program's arguments as UTF-8 (on Windows from the wide-character command line, so
// that any file name can be given, with the wildcards of unquoted arguments expanded to the
// matching files); argv[0] first.
std::vector<std::string> arguments(int argc, char **argv);
#ifdef _WIN32
// An argument of the Windows command line, and whether any part of it stood between
// double quotes (a quoted wildcard is not expanded).
struct CommandLineArgument {
    std::wstring text;
    bool quoted = false;
};
// The command line split by the C run-time's rules, argv[0] first.
std::vector<CommandLineArgument> splitCommandLine(const wchar_t *line);
#endif
// Whether the standard error is a terminal that the progress line can be drawn on: on POSIX
// one whose TERM names a terminal (not unset, empty or "dumb": a terminal unknown or one
// that declares it cannot take the escape that clears the line).
bool stderrIsTerminal();
// The width of that terminal, in columns: its window's, else the environment's COLUMNS,
// else 80.
size_t terminalColumns();
// Opens `path` for reading in binary mode; null with errno set when it cannot.
std::FILE *openForReading(const std::string &path);
// The calendar time in UTC of `when`; false when the run-time cannot represent it.
bool utcTime(std::time_t when, std::tm &utc);

} // namespace platform
} // namespace tool

#endif
