// The file operations of platform.h on Windows. Paths are UTF-8 strings, converted to the
// wide-character names of the system's own calls, so that any file name works whatever the
// code page; a name that is not valid UTF-8 is refused.
#include "files/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <sddl.h>

namespace tool {
namespace platform {

namespace {

// The temporaries that exist at this moment, for the console control handler, which
// Windows runs on a thread of its own: the table is guarded by a lock, which the handler
// keeps once it has removed the files, so that the program cannot make another before the
// process ends.
constexpr int kSlots = 16;
constexpr size_t kNameMax = 32768; // the longest name of the wide-character calls
wchar_t gNames[kSlots][kNameMax];
bool gUsed[kSlots];
CRITICAL_SECTION gTableLock;
// Set by the handler before it waits for the table: a run that holds the table (holdHandlers,
// while the browser prints) sees it, stops what it runs and lets the handler go on.
volatile LONG gInterrupted = 0;

BOOL WINAPI removeTemporaries(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    InterlockedExchange(&gInterrupted, 1);
    EnterCriticalSection(&gTableLock);
    for (int i = 0; i < kSlots; ++i)
        if (gUsed[i]) DeleteFileW(gNames[i]);
    // Not handled: the next handler, in the end the system's, ends the process as the
    // event would have.
    return FALSE;
}

void installHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    InitializeCriticalSection(&gTableLock);
    SetConsoleCtrlHandler(removeTemporaries, TRUE);
}

class TableHeld {
  public:
    TableHeld() { EnterCriticalSection(&gTableLock); }
    ~TableHeld() { LeaveCriticalSection(&gTableLock); }
    TableHeld(const TableHeld &) = delete;
    TableHeld &operator=(const TableHeld &) = delete;
};

int freeSlot() {
    for (int i = 0; i < kSlots; ++i)
        if (!gUsed[i]) return i;
    return -1;
}

void release(Temporary &temp) {
    if (temp.slot >= 0) gUsed[temp.slot] = false;
    temp.slot = -1;
    temp.name.clear();
}

std::string toUtf8(const wchar_t *text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0u, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
    return out;
}

// False for a name that is not valid UTF-8 (or holds a NUL).
bool toWide(const std::string &text, std::wstring &out) {
    out.clear();
    if (text.empty()) return true;
    if (text.find('\0') != std::string::npos) return false;
    const int length = static_cast<int>(text.size());
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, &out[0], size);
    return true;
}

const char *const kNotUtf8 = "the name is not valid UTF-8";

// The system's message for an error code, without its closing line end.
std::string reason(DWORD code) {
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message = length > 0 ? toUtf8(text, static_cast<int>(length)) : std::string();
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : message;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A name of the device namespace (\\.\COM1, \\.\PhysicalDrive0, \\?\GLOBALROOT\...), or a
// last component that Windows takes for a device in any folder: CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, CONIN$ and CONOUT$, with or without an extension, trailing dots and
// spaces ignored.
bool namesDevice(const std::string &path) {
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
        (path[2] == '.' || path[2] == '?') && isSeparator(path[3])) {
        if (path[2] == '.') return true;
        std::string rest;
        for (size_t i = 4; i < path.size() && !isSeparator(path[i]); ++i)
            rest += upper(path[i]);
        if (rest == "GLOBALROOT") return true;
    }
    std::string base = baseName(path);
    const size_t dot = base.find('.');
    if (dot != std::string::npos) base.resize(dot);
    while (!base.empty() && (base.back() == ' ' || base.back() == '.'))
        base.pop_back();
    for (char &c : base)
        c = upper(c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
        base == "CONOUT$")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

NodeInfo inspectHandle(HANDLE handle) {
    NodeInfo info;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return info;
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        info.kind = NodeKind::Special;
        return info;
    }
    // The volume's serial number and the file's 128-bit identifier (FileIdInfo, Windows 8
    // and later), which wine also answers for the standard handles that it makes from the
    // host's descriptors (GetFileInformationByHandle fails on those); before Windows 8 the
    // 64-bit file index of GetFileInformationByHandle.
    FILE_STANDARD_INFO standard;
    FILE_ID_INFO id;
    BY_HANDLE_FILE_INFORMATION file;
    if (type != FILE_TYPE_DISK ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return info;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        info.id.device = id.VolumeSerialNumber;
        std::memcpy(&info.id.inode, id.FileId.Identifier, sizeof info.id.inode);
        std::memcpy(&info.id.inodeHigh, id.FileId.Identifier + 8, sizeof info.id.inodeHigh);
    } else if (GetFileInformationByHandle(handle, &file)) {
        info.id.device = file.dwVolumeSerialNumber;
        info.id.inode = (static_cast<uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
    } else {
        return info;
    }
    info.id.deviceKnown = info.id.device != 0;
    info.kind = standard.Directory ? NodeKind::Directory : NodeKind::Regular;
    return info;
}

// Opens what `name` names, following links, to ask about it; no access to its data.
HANDLE openToInspect(const std::wstring &name) {
    return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isAbsence(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
           code == ERROR_INVALID_NAME;
}

} // namespace

bool followLinks(const std::string &path, std::string &target, std::string &error) {
    std::wstring name;
    if (!toWide(path, name)) {
        error = kNotUtf8;
        return false;
    }
    target = path;
    if (namesDevice(path)) return true;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return true;
    // A symbolic link or junction: the data lives at the end of its chain, which the system
    // names when the link is opened through.
    const HANDLE handle = openToInspect(name);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = isAbsence(code) ? "a symbolic link whose target does not exist" : reason(code);
        return false;
    }
    std::wstring final(kNameMax, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, &final[0], static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const DWORD code = GetLastError();
    CloseHandle(handle);
    if (length == 0 || length >= final.size()) {
        error = reason(code);
        return false;
    }
    target = toUtf8(final.c_str(), static_cast<int>(length));
    return true;
}

bool inspect(const std::string &path, NodeInfo &info, std::string &error) {
    info = NodeInfo{};
    std::wstring name;
    if (!toWide(path, name)) {
        error = kNotUtf8;
        return false;
    }
    if (namesDevice(path)) {
        info.kind = NodeKind::Special;
        return true;
    }
    const HANDLE handle = openToInspect(name);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (isAbsence(code)) return true;
        error = reason(code);
        return false;
    }
    info = inspectHandle(handle);
    CloseHandle(handle);
    if (info.kind == NodeKind::Absent) {
        error = "cannot tell what kind of file it is";
        return false;
    }
    return true;
}

NodeInfo inspectStdin() {
    return inspectHandle(GetStdHandle(STD_INPUT_HANDLE));
}

NodeInfo inspectStdout() {
    return inspectHandle(GetStdHandle(STD_OUTPUT_HANDLE));
}

std::string directoryOf(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    // A drive's own folder: "C:name" lies in "C:", "C:\name" in "C:\".
    if (slash == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool isAbsolute(const std::string &path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
           (path.size() >= 2 && path[1] == ':');
}

std::string baseName(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return path.substr(slash + 1);
    return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

std::string pathInside(const std::string &directory, const std::string &name) {
    const bool separated = !directory.empty() && isSeparator(directory.back());
    return directory + (separated ? "" : "\\") + name;
}

// Windows keeps no permission bits; a new file takes its folder's access rules.
unsigned newFileMode() {
    return 0;
}

bool mayReplace(const std::string &path, const NodeInfo &, std::string &error) {
    std::wstring name;
    if (!toWide(path, name)) {
        error = kNotUtf8;
        return false;
    }
    // A read-only file refuses a redirect whoever the caller is (cmd's `>` says "Access is
    // denied", an administrator's too); wine, run as root, would open it all the same.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error = reason(ERROR_ACCESS_DENIED) + " (the file is read-only, so it is not replaced)";
        return false;
    }
    // Opened for writing as a redirect would open it, nothing changed: a file whose access
    // rules refuse the caller, or one another program holds open without sharing it, is
    // refused (MoveFileExW would refuse it too).
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = reason(GetLastError()) +
                " (the file cannot be opened for writing, so it is not replaced)";
        return false;
    }
    CloseHandle(handle);
    return true;
}

// A folder's access rules cannot be told without trying: createTemporary tells.
bool mayCreateIn(const std::string &, std::string &) {
    return true;
}

namespace {

// Length of a temporary's suffix: ".tmp-" and six characters.
constexpr size_t kSuffixLength = 11;
// The longest name of one component, and of a path without the \\?\ prefix.
constexpr size_t kComponentMax = 255;
constexpr size_t kShortPathMax = MAX_PATH - 1;

// A name beside `target` (wide): its name part shortened, at a character's boundary, where
// the suffix would make the component longer than a folder holds, or the path longer than
// MAX_PATH while the target's is not.
std::wstring nameBeside(const std::wstring &target) {
    static unsigned counter = 0;
    uint64_t v = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                 static_cast<uint64_t>(GetTickCount()) * 0x9E3779B97F4A7C15ull ^
                 ++counter * 0xBF58476D1CE4E5B9ull;
    const wchar_t *const digits = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring suffix = L".tmp-";
    for (int i = 0; i < 6; ++i, v /= 36)
        suffix += digits[v % 36];
    const size_t start =
        target.find_last_of(L"/\\:") == std::wstring::npos ? 0 : target.find_last_of(L"/\\:") + 1;
    size_t keep = target.size() - start;
    if (keep + kSuffixLength > kComponentMax) keep = kComponentMax - kSuffixLength;
    if (target.size() <= kShortPathMax && start + keep + kSuffixLength > kShortPathMax)
        keep = kShortPathMax > start + kSuffixLength ? kShortPathMax - start - kSuffixLength : 0;
    // Not between the two halves of a surrogate pair.
    while (keep > 0 && start + keep < target.size() && target[start + keep] >= 0xDC00 &&
           target[start + keep] <= 0xDFFF)
        --keep;
    return target.substr(0, start + keep) + suffix;
}

void enter(int slot, const std::wstring &name, Temporary &temp) {
    std::memcpy(gNames[slot], name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    gUsed[slot] = true;
    temp.name = toUtf8(name.c_str(), static_cast<int>(name.size()));
    temp.slot = slot;
}

} // namespace

bool createTemporary(const std::string &target, unsigned, Temporary &temp, std::string &error) {
    installHandler();
    temp = Temporary{};
    std::wstring base;
    if (!toWide(target, base)) {
        error = kNotUtf8;
        return false;
    }
    // A fresh name on each attempt: the process, the clock and a count.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = nameBeside(base);
        if (name.size() >= kNameMax) {
            error = reason(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        TableHeld held;
        const int slot = freeSlot();
        if (slot < 0) {
            error = "too many output files at once";
            return false;
        }
        // Shared for deletion, so that the control handler can remove it while it is open.
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = reason(code);
            return false;
        }
        enter(slot, name, temp);
        temp.handle = reinterpret_cast<intptr_t>(handle);
        return true;
    }
    error = "no free temporary name beside the file";
    return false;
}

// A new file takes its folder's access rules; Windows has no owner to carry over here.
void keepOwner(Temporary &, const NodeInfo &) {}

bool keepPrevious(const std::string &target, Temporary &kept, std::string &error) {
    installHandler();
    kept = Temporary{};
    std::wstring existing;
    if (!toWide(target, existing)) {
        error = kNotUtf8;
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = nameBeside(existing);
        TableHeld held;
        const int slot = freeSlot();
        if (slot < 0) {
            error = "too many output files at once";
            return false;
        }
        if (!CreateHardLinkW(name.c_str(), existing.c_str(), nullptr)) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = reason(code);
            return false;
        }
        enter(slot, name, kept);
        return true;
    }
    error = "no free name beside the file";
    return false;
}

bool removeFile(const std::string &path, std::string &error) {
    std::wstring name;
    if (!toWide(path, name)) {
        error = kNotUtf8;
        return false;
    }
    if (DeleteFileW(name.c_str())) return true;
    error = reason(GetLastError());
    return false;
}

bool writeAll(Temporary &temp, const char *data, size_t size, std::string &error) {
    const HANDLE handle = reinterpret_cast<HANDLE>(temp.handle);
    while (size > 0) {
        // At most 1 GiB a call: WriteFile counts in 32 bits.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) {
            error = reason(GetLastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool syncAndClose(Temporary &temp, std::string &error) {
    const HANDLE handle = reinterpret_cast<HANDLE>(temp.handle);
    temp.handle = -1;
    const bool synced = FlushFileBuffers(handle) != 0;
    const DWORD syncCode = GetLastError();
    const bool closed = CloseHandle(handle) != 0;
    if (!synced || !closed) {
        error = reason(!synced ? syncCode : GetLastError());
        return false;
    }
    return true;
}

bool replaceTarget(Temporary &temp, const std::string &target, std::string &error) {
    std::wstring from, to;
    if (!toWide(temp.name, from) || !toWide(target, to)) {
        error = kNotUtf8;
        return false;
    }
    TableHeld held;
    // The rename is on the disk when the call returns: the folder needs no sync of its own.
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = reason(GetLastError());
        return false;
    }
    release(temp);
    return true;
}

bool discard(Temporary &temp, std::string &error) {
    if (temp.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(temp.handle));
    temp.handle = -1;
    if (temp.name.empty()) return true;
    std::wstring name;
    TableHeld held;
    bool removed = toWide(temp.name, name);
    if (removed && !DeleteFileW(name.c_str())) {
        const DWORD code = GetLastError();
        removed = code == ERROR_FILE_NOT_FOUND;
        if (!removed) error = reason(code);
    }
    release(temp);
    return removed;
}

void leaveInPlace(Temporary &temp) {
    if (temp.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(temp.handle));
    temp.handle = -1;
    TableHeld held;
    release(temp);
}

// The control handler waits for the table's lock, which is held (and re-entered by this
// thread) for the whole set of renames.
void holdHandlers() {
    installHandler();
    EnterCriticalSection(&gTableLock);
}

void releaseHandlers() {
    LeaveCriticalSection(&gTableLock);
}

// Every rename was written through (MOVEFILE_WRITE_THROUGH); Windows offers no sync of a
// folder's entries apart from that.
bool syncDirectory(const std::string &, std::string &) {
    return true;
}

namespace {

// A C stream over the open file `handle`, in binary mode; null (the handle closed) when the
// run-time cannot make one.
std::FILE *streamOf(HANDLE handle, const char *mode) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    std::FILE *file = fd >= 0 ? _fdopen(fd, mode) : nullptr;
    if (file == nullptr) {
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(handle);
    }
    return file;
}

} // namespace

std::FILE *openScratch(const std::string &directory, std::string &error) {
    std::wstring folder;
    if (directory.empty()) {
        wchar_t path[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, path);
        if (length == 0 || length > MAX_PATH) {
            error = "cannot find the folder for temporary files: " + reason(GetLastError());
            return nullptr;
        }
        folder.assign(path, length);
    } else if (!toWide(directory, folder)) {
        error = directory + ": " + kNotUtf8;
        return nullptr;
    } else {
        folder += L"\\";
    }
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L"dar4410-scratch-%lx-%lx-%x.tmp",
                      static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(GetTickCount()), ++counter);
        const std::wstring name = folder + suffix;
        // Deleted when its last handle closes, the process's end included.
        const HANDLE handle = CreateFileW(
            name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = toUtf8(folder.c_str(), static_cast<int>(folder.size())) +
                    ": cannot create a scratch file: " + reason(code);
            return nullptr;
        }
        std::FILE *file = streamOf(handle, "w+b");
        if (file == nullptr) error = "cannot open a scratch file";
        return file;
    }
    error = "no free name for a scratch file";
    return nullptr;
}

namespace {

// One argument quoted for the command line as the C run-time splits it (splitCommandLine
// below): backslashes doubled before a quote, quotes escaped. An argument holding a
// wildcard is quoted too, so that the worker takes it as written and does not expand it
// again.
std::wstring quoted(const std::wstring &arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"*?") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

void closeHandle(intptr_t &handle) {
    if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(handle));
    handle = -1;
}

// The command line that starts `program` with `arguments`, each quoted; false when one is not
// valid UTF-8.
bool commandLine(const std::wstring &program, const std::vector<std::string> &arguments,
                 std::wstring &line) {
    line = quoted(program);
    for (const std::string &a : arguments) {
        std::wstring wide;
        if (!toWide(a, wide)) return false;
        line += L" " + quoted(wide);
    }
    return true;
}

// The start-up record of a process whose standard streams are these handles.
STARTUPINFOW startupWith(HANDLE input, HANDLE output, HANDLE errors) {
    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    return startup;
}

} // namespace

bool startWorker(const std::vector<std::string> &arguments, Worker &worker, std::string &error) {
    worker = Worker{};
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
    if (length == 0 || length >= 32768) {
        error = "cannot find the program's own file: " + reason(GetLastError());
        return false;
    }
    std::wstring line;
    if (!commandLine(std::wstring(self, length), arguments, line)) {
        error = "an argument is not valid UTF-8";
        return false;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
    // Pipes large enough that a request never waits on the worker.
    if (!CreatePipe(&inRead, &inWrite, &inherit, 1 << 16) ||
        !CreatePipe(&outRead, &outWrite, &inherit, 1 << 16)) {
        error = "cannot make a pipe to a worker process: " + reason(GetLastError());
        for (HANDLE h : {inRead, inWrite, outRead, outWrite})
            if (h != nullptr) CloseHandle(h);
        return false;
    }
    // The caller's ends stay in the caller.
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE errorOut = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(),
                    &errorOut, 0, TRUE, DUPLICATE_SAME_ACCESS);
    STARTUPINFOW startup = startupWith(inRead, outWrite, errorOut);
    PROCESS_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    const BOOL started = CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &info);
    const DWORD code = GetLastError();
    CloseHandle(inRead);
    CloseHandle(outWrite);
    if (errorOut != nullptr) CloseHandle(errorOut);
    if (!started) {
        CloseHandle(inWrite);
        CloseHandle(outRead);
        error = "cannot start a worker process: " + reason(code);
        return false;
    }
    CloseHandle(info.hThread);
    worker.process = reinterpret_cast<intptr_t>(info.hProcess);
    worker.input = reinterpret_cast<intptr_t>(inWrite);
    worker.output = reinterpret_cast<intptr_t>(outRead);
    return true;
}

bool sendToWorker(Worker &worker, const char *data, size_t size, std::string &error) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(worker.input), data, chunk, &written, nullptr) ||
            written == 0) {
            error = "cannot write to a worker process: " + reason(GetLastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool receiveFromWorker(Worker &worker, char *data, size_t size, size_t &got, std::string &error) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(worker.output), data, chunk, &n, nullptr) || n == 0) {
        const DWORD code = GetLastError();
        error = code == ERROR_BROKEN_PIPE || n == 0
                    ? "a worker process ended before its work was done"
                    : "cannot read from a worker process: " + reason(code);
        return false;
    }
    got = n;
    return true;
}

bool awaitWorkers(const std::vector<Worker> &workers, const std::vector<char> &busy, size_t first,
                  std::vector<char> &ready, std::string &) {
    ready.assign(workers.size(), 0);
    bool any = false;
    for (size_t i = 0; i < workers.size(); ++i) {
        if (!busy[i]) continue;
        DWORD waiting = 0;
        // A pipe that cannot be looked into has ended: its read says so.
        if (!PeekNamedPipe(reinterpret_cast<HANDLE>(workers[i].output), nullptr, 0, nullptr,
                           &waiting, nullptr) ||
            waiting > 0) {
            ready[i] = 1;
            any = true;
        }
    }
    if (!any) ready[first] = 1;
    return true;
}

bool receiveAsWorker(char *data, size_t size, size_t &got, std::string &error) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), data, chunk, &n, nullptr)) {
        const DWORD code = GetLastError();
        if (code != ERROR_BROKEN_PIPE) {
            error = "cannot read the standard input: " + reason(code);
            return false;
        }
        n = 0;
    }
    got = n;
    return true;
}

int finishWorker(Worker &worker) {
    closeHandle(worker.input);
    closeHandle(worker.output);
    if (worker.process == -1) return -1;
    const HANDLE process = reinterpret_cast<HANDLE>(worker.process);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process, &code) != 0;
    CloseHandle(process);
    worker.process = -1;
    return known ? static_cast<int>(code) : -1;
}

bool environment(const char *name, std::string &value) {
    std::wstring wide;
    if (!toWide(name, wide)) return false;
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
        value.clear();
        return true;
    }
    std::wstring text(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), &text[0], size);
    if (length == 0 || length >= size) {
        value.clear();
        return length == 0 && GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    }
    value = toUtf8(text.c_str(), static_cast<int>(length));
    return true;
}

// Only a program that DAR4410_CHROMIUM names: where a Chromium browser is installed, and
// under which name, differs from one Windows machine to the next.
std::vector<std::string> browserNames() {
    return {};
}

namespace {

// Whether the wide name is an existing file, not a folder; else why not.
bool isProgramFile(const std::wstring &name, std::string &error) {
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = reason(GetLastError());
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "a folder, not a program";
        return false;
    }
    return true;
}

} // namespace

bool findProgram(const std::string &name, std::string &path, std::string &error) {
    std::wstring wide;
    if (!toWide(name, wide)) {
        error = kNotUtf8;
        return false;
    }
    if (name.find_first_of("/\\:") != std::string::npos) {
        if (!isProgramFile(wide, error)) return false;
        path = name;
        return true;
    }
    std::string folders;
    environment("PATH", folders);
    const bool extension = name.find('.') != std::string::npos;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(';', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // A fully qualified folder only: C:\dir or \\host\share (not \dir or C:dir).
        const bool qualified =
            (folder.size() >= 3 && folder[1] == ':' && isSeparator(folder[2])) ||
            (folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1]));
        if (!qualified) continue;
        for (const std::string &candidate :
             {pathInside(folder, name),
              extension ? std::string() : pathInside(folder, name + ".exe")}) {
            std::wstring w;
            std::string ignored;
            if (!candidate.empty() && toWide(candidate, w) && isProgramFile(w, ignored)) {
                path = candidate;
                return true;
            }
        }
    }
    error = "no file of that name in the fully qualified folders of PATH";
    return false;
}

bool runsAsRoot() {
    return false;
}

namespace {

// A security descriptor whose access list grants the process's user alone full access, to
// this folder and all it holds; false when the user cannot be told.
bool callerOnly(PSECURITY_DESCRIPTOR &descriptor) {
    descriptor = nullptr;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size > 0 ? size : 1);
    const bool known =
        size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0;
    CloseHandle(token);
    if (!known) return false;
    wchar_t *sid = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &sid))
        return false;
    // Protected from the parent folder's rules; inherited by files and folders within.
    const std::wstring rules = std::wstring(L"D:P(A;OICI;FA;;;") + sid + L")";
    LocalFree(sid);
    return ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                                &descriptor, nullptr) != 0;
}

bool temporaryFolder(std::wstring &folder, std::string &error) {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH) {
        error = "cannot find the folder for temporary files: " + reason(GetLastError());
        return false;
    }
    folder.assign(path, length);
    return true;
}

} // namespace

bool makePrivateDirectory(std::string &path, std::string &error) {
    std::wstring folder;
    if (!temporaryFolder(folder, error)) return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!callerOnly(descriptor)) {
        error = "cannot make the access rules of a private folder: " + reason(GetLastError());
        return false;
    }
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor, FALSE};
    static unsigned counter = 0;
    bool made = false;
    DWORD code = ERROR_SUCCESS;
    std::wstring name;
    for (int attempt = 0; attempt < 100 && !made; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L"dar4410-pdf-%lx-%lx-%x",
                      static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(GetTickCount()), ++counter);
        name = folder + suffix;
        made = CreateDirectoryW(name.c_str(), &security) != 0;
        code = made ? ERROR_SUCCESS : GetLastError();
        if (!made && code != ERROR_ALREADY_EXISTS) break;
    }
    LocalFree(descriptor);
    if (!made) {
        error = toUtf8(folder.c_str(), static_cast<int>(folder.size())) +
                ": cannot create a private folder: " + reason(code);
        return false;
    }
    path = toUtf8(name.c_str(), static_cast<int>(name.size()));
    return true;
}

namespace {

// Removes what the folder `folder` holds, a link as a link; false with the first that stays.
bool removeEntries(const std::wstring &folder, std::wstring &left, DWORD &code) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoStandard, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return true;
        left = folder;
        return false;
    }
    bool ok = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring inner = folder + L"\\" + name;
        const DWORD attributes = found.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            SetFileAttributesW(inner.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        bool removed;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            removed = DeleteFileW(inner.c_str()) != 0;
        else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            removed = RemoveDirectoryW(inner.c_str()) != 0; // the link, not its target
        else
            removed = removeEntries(inner, left, code) && RemoveDirectoryW(inner.c_str()) != 0;
        if (!removed) {
            if (left.empty()) {
                code = GetLastError();
                left = inner;
            }
            ok = false;
        }
    } while (ok && FindNextFileW(search, &found));
    FindClose(search);
    return ok;
}

} // namespace

bool removeTree(const std::string &path, std::string &error) {
    std::wstring name;
    if (!toWide(path, name)) {
        error = path + ": " + kNotUtf8;
        return false;
    }
    // A browser's processes let go of their files a moment after they end: a few tries.
    std::wstring left;
    DWORD code = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            isAbsence(GetLastError()))
            return true;
        left.clear();
        if (removeEntries(name, left, code)) {
            if (RemoveDirectoryW(name.c_str())) return true;
            code = GetLastError();
            left = name;
        }
        Sleep(100);
    }
    error = toUtf8(left.c_str(), static_cast<int>(left.size())) + ": " + reason(code);
    return false;
}

std::FILE *createPrivateFile(const std::string &path, std::string &error) {
    std::wstring name;
    if (!toWide(path, name)) {
        error = path + ": " + kNotUtf8;
        return nullptr;
    }
    // The access rules of its private folder.
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = path + ": cannot create the file: " + reason(GetLastError());
        return nullptr;
    }
    std::FILE *file = streamOf(handle, "wb");
    if (file == nullptr) error = path + ": cannot open the file";
    return file;
}

// C:\dir\page.html is /C:/dir/page.html, \\host\share\page.html //host/share/page.html.
std::string urlPath(const std::string &path) {
    const bool share = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
    std::string out = share ? "" : "/";
    for (const char c : path)
        out += isSeparator(c) ? '/' : c;
    return out;
}

bool interruptionPending() {
    return InterlockedCompareExchange(&gInterrupted, 0, 0) != 0;
}

bool runProgram(const std::vector<std::string> &argv, const std::string &log, unsigned seconds,
                ProgramEnd &end, std::string &error) {
    end = ProgramEnd{};
    std::wstring program, logName;
    if (argv.empty() || !toWide(argv[0], program) || !toWide(log, logName)) {
        error = "the program's name is not valid UTF-8";
        return false;
    }
    std::wstring line;
    if (!commandLine(program, std::vector<std::string>(argv.begin() + 1, argv.end()), line)) {
        error = "an argument is not valid UTF-8";
        return false;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE out = CreateFileW(logName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
        error = log + ": cannot create the file: " + reason(GetLastError());
        for (HANDLE h : {in, out})
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return false;
    }
    // A job that ends every process in it when its last handle closes: the browser's own
    // processes are stopped with it, and with this process should it end first.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        std::memset(&limits, 0, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    STARTUPINFOW startup = startupWith(in, out, out);
    PROCESS_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    // Suspended until it is in the job, so that no process of it starts outside.
    const BOOL started =
        CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    const DWORD code = GetLastError();
    CloseHandle(in);
    CloseHandle(out);
    if (!started) {
        if (job != nullptr) CloseHandle(job);
        error = "cannot start " + argv[0] + ": " + reason(code);
        return false;
    }
    const bool inJob = job != nullptr && AssignProcessToJobObject(job, info.hProcess) != 0;
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000u;
    bool exited = false, waited = true;
    DWORD waitCode = ERROR_SUCCESS;
    for (;;) {
        const DWORD state = WaitForSingleObject(info.hProcess, 10);
        if (state == WAIT_OBJECT_0) {
            exited = true;
            break;
        }
        if (state == WAIT_FAILED) {
            waitCode = GetLastError();
            waited = false;
            break;
        }
        if (interruptionPending()) {
            end.how = ProgramEnd::How::Interrupted;
            break;
        }
        if (GetTickCount64() >= deadline) {
            end.how = ProgramEnd::How::TimedOut;
            break;
        }
    }
    if (inJob)
        TerminateJobObject(job, 1);
    else if (!exited)
        TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, 5000);
    DWORD status = 0;
    if (end.how == ProgramEnd::How::Exited)
        end.code = GetExitCodeProcess(info.hProcess, &status) ? static_cast<int>(status) : -1;
    CloseHandle(info.hProcess);
    if (job != nullptr) CloseHandle(job);
    if (!waited) error = "cannot wait for " + argv[0] + " to end: " + reason(waitCode);
    return waited;
}

std::string describeEnd(const ProgramEnd &end) {
    switch (end.how) {
    case ProgramEnd::How::Exited: {
        // An exception's code (0xC0000005) reads as such.
        const unsigned long code = static_cast<unsigned long>(static_cast<unsigned>(end.code));
        if (code < 0x80000000ul) return "ended with exit status " + std::to_string(code);
        char text[32];
        std::snprintf(text, sizeof text, "0x%08lX", code);
        return std::string("ended with exit code ") + text;
    }
    case ProgramEnd::How::Signal:
        return "was ended by signal " + std::to_string(end.code);
    case ProgramEnd::How::TimedOut:
        return "was stopped: it ran past its time limit";
    case ProgramEnd::How::Interrupted:
        return "was stopped by an interruption";
    }
    return "ended";
}

void prepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

} // namespace

// The command line split by the C run-time's rules ("Parsing C command-line arguments",
// learn.microsoft.com/cpp/c-language/parsing-c-command-line-arguments): arguments are
// separated by spaces and tabs outside double quotes; the program's name, first, ends at
// the first blank outside quotes, its quotes dropped, backslashes as they are. After it,
// 2n backslashes before a quote stand for n and the quote opens or closes a quoted part,
// 2n+1 for n and a literal quote; within a quoted part two quotes stand for one literal
// quote and end the part (the page's example: a"b"" c d gives ab", c and d); other
// backslashes are literal; a quoted part left open runs to the end.
std::vector<CommandLineArgument> splitCommandLine(const wchar_t *line) {
    std::vector<CommandLineArgument> args;
    CommandLineArgument program;
    bool inQuotes = false;
    for (; *line != L'\0' && (inQuotes || !isBlank(*line)); ++line) {
        if (*line == L'"') {
            inQuotes = !inQuotes;
            program.quoted = true;
        } else {
            program.text += *line;
        }
    }
    args.push_back(program);
    for (;;) {
        while (isBlank(*line))
            ++line;
        if (*line == L'\0') break;
        CommandLineArgument arg;
        inQuotes = false;
        while (*line != L'\0' && (inQuotes || !isBlank(*line))) {
            size_t backslashes = 0;
            while (*line == L'\\') {
                ++backslashes;
                ++line;
            }
            if (*line != L'"') {
                arg.text.append(backslashes, L'\\');
                if (*line != L'\0' && (inQuotes || !isBlank(*line))) arg.text += *line++;
                continue;
            }
            arg.text.append(backslashes / 2, L'\\');
            if (backslashes % 2 == 1) {
                arg.text += L'"';
            } else if (inQuotes && line[1] == L'"') {
                arg.text += L'"';
                inQuotes = false;
                ++line;
            } else {
                inQuotes = !inQuotes;
                arg.quoted = true;
            }
            ++line;
        }
        args.push_back(arg);
    }
    return args;
}

namespace {

bool isPathSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The names that an argument with a wildcard (* or ?) in its last component matches, as
// setargv.obj expands them ("Expanding wildcard arguments",
// learn.microsoft.com/cpp/c-language/expanding-wildcard-arguments): each the argument's
// folder part as written followed by the name found; sorted by ordinal comparison of the
// UTF-16 names (case counts: "B.json" before "a.json"), so that the order does not depend
// on the file system. Files only: not "." and "..", no folder, and no hidden or system
// file, which the user does not see in the folder. Nothing when nothing matches, the
// argument then being kept as written.
std::vector<std::wstring> wildcardMatches(const std::wstring &arg) {
    size_t start = arg.size();
    while (start > 0 && !isPathSeparator(arg[start - 1]) && arg[start - 1] != L':')
        --start;
    if (arg.find_first_of(L"*?", start) == std::wstring::npos) return {};
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(arg.c_str(), FindExInfoStandard, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        if ((found.dwFileAttributes & skipped) == 0)
            names.push_back(arg.substr(0, start) + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> arguments(int argc, char **argv) {
    const std::vector<CommandLineArgument> split = splitCommandLine(GetCommandLineW());
    // The C run-time's own split, should it disagree with these rules on the count; nothing
    // is expanded then.
    if (static_cast<int>(split.size()) != argc) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (size_t i = 0; i < split.size(); ++i) {
        const std::wstring &text = split[i].text;
        const std::vector<std::wstring> names =
            i == 0 || split[i].quoted ? std::vector<std::wstring>() : wildcardMatches(text);
        if (names.empty()) {
            args.push_back(toUtf8(text.c_str(), static_cast<int>(text.size())));
            continue;
        }
        for (const std::wstring &name : names)
            args.push_back(toUtf8(name.c_str(), static_cast<int>(name.size())));
    }
    return args;
}

// A console that takes the cursor controls of the progress line (Windows 10 and later, once
// asked to).
bool stderrIsTerminal() {
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
    return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

size_t terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) &&
        info.srWindow.Right >= info.srWindow.Left)
        return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return 80;
}

std::FILE *openForReading(const std::string &path) {
    std::wstring name;
    if (!toWide(path, name)) {
        errno = EILSEQ;
        return nullptr;
    }
    // The C run-time refuses a folder as "Permission denied"; say what it is.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        !namesDevice(path)) {
        errno = EISDIR;
        return nullptr;
    }
    return _wfopen(name.c_str(), L"rb");
}

// The analyzer has one thread that asks for a time: the run-time's shared result will do.
bool utcTime(std::time_t when, std::tm &utc) {
    const std::tm *result = std::gmtime(&when);
    if (result == nullptr) return false;
    utc = *result;
    return true;
}

} // namespace platform
} // namespace tool
