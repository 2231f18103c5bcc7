/*
 * Prints a page to PDF by running a headless browser on a copy of it in a private directory, then
 * streams the result into one output of an OutputSet. The browser and its time limit are settled
 * first from the environment, so a bad setting is refused before a print begins. A PdfPrint then
 * goes through open, append, print and copyTo in that order, all sharing one directory with fixed
 * file names inside it. Signal handlers are held from open until close has dealt with the
 * directory, so the longer steps ask whether an interruption is pending.
 */
#include "files/pdf_print.h"

#include "files/platform.h"
#include "text/printable.h"

#include <cerrno>
#include <cstring>

namespace tool {

namespace {

const char *const kBrowserVariable = "DAR4410_CHROMIUM";
const char *const kSecondsVariable = "DAR4410_PDF_SECONDS";

// What a run that finds no browser says, on every platform.
const char *const kNotFound = "--pdf prints through Chromium, which was not found: ";

// An unset variable succeeds and leaves `seconds` as the caller set it, which is how the default
// survives. On refusal `seconds` is not changed either.
bool readSeconds(unsigned &seconds, std::string &error) {
    std::string text;
    if (!platform::environment(kSecondsVariable, text)) return true;
    unsigned long long value = 0;
    // Nine digits at most keep the sum far from overflow; the range is checked only after the
    // loop.
    bool digits = !text.empty() && text.size() <= 9;
    for (const char c : text) {
        // Once false, `digits` stays false: "12x" leaves value at 12 but is still refused, while
        // "3600" builds 3, 36, 360, 3600. Signs and spaces are refused too.
        digits = digits && c >= '0' && c <= '9';
        if (digits) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (!digits || value < 1 || value > kPdfSecondsMost) {
        error = std::string(kSecondsVariable) + " is \"" + text +
                "\"; expected the browser's time limit as a whole number of seconds, 1 to " +
                std::to_string(kPdfSecondsMost);
        return false;
    }
    seconds = static_cast<unsigned>(value);
    return true;
}

// The last line of the browser's output that holds anything, at most a few hundred bytes of
// it ("" when there is none).
std::string lastMessage(const std::string &log) {
    std::FILE *file = platform::openForReading(log);
    if (file == nullptr) return "";
    std::string tail;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        tail.append(buffer, got);
        // Bounds the memory however much the browser logged. With full reads the tail grows to
        // 4096, then 8192, and at 12288 is cut back to its last 4096 bytes.
        if (tail.size() > 2 * sizeof buffer) tail.erase(0, tail.size() - sizeof buffer);
    }
    std::fclose(file);
    // Trailing line ends and spaces go first, or a log ending in a newline would give an empty
    // last line.
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' '))
        tail.pop_back();
    const size_t start = tail.find_last_of('\n');
    std::string line = start == std::string::npos ? tail : tail.substr(start + 1);
    if (line.size() > 300) line = line.substr(0, 300) + "...";
    return line;
}

// The file: URL of the absolute path `path`: every byte of its URL path but letters, digits,
// "-._~", "/" and ":" percent-encoded.
std::string fileUrl(const std::string &path) {
    static const char *const hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char c : platform::urlPath(path)) {
        // Unsigned, so that a byte above 127 gives table indexes of 0 to 15 below. A space (0x20)
        // becomes %20, and the byte 0xC3 becomes %C3.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            std::strchr("-._~/:", c) != nullptr) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// Whether `path` begins as a PDF file does.
bool looksLikePdf(const std::string &path) {
    std::FILE *file = platform::openForReading(path);
    if (file == nullptr) return false;
    char head[5] = {0, 0, 0, 0, 0};
    // A file shorter than five bytes fails here. Only the signature is compared, so a PDF cut off
    // later on still passes.
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && std::memcmp(head, "%PDF-", sizeof head) == 0;
}

} // namespace

bool findPdfBrowser(PdfBrowser &browser, std::string &error) {
    // Resets the limit to its default before readSeconds, which writes it only when the variable
    // is set.
    browser = PdfBrowser{};
    if (!readSeconds(browser.seconds, error)) return false;
    std::string named;
    const std::vector<std::string> names = platform::browserNames();
    // A variable that is set decides alone: when it is empty or cannot be run, the search fails
    // rather than falling back to the names on PATH.
    if (platform::environment(kBrowserVariable, named)) {
        std::string reason;
        if (named.empty()) {
            error = std::string(kNotFound) + kBrowserVariable +
                    " is empty; name the program in it" +
                    (names.empty() ? "" : ", or unset it to look for Debian's chromium on PATH");
            return false;
        }
        if (!platform::findProgram(named, browser.program, reason)) {
            error = std::string(kNotFound) + kBrowserVariable + " names \"" + named +
                    "\", which cannot be run (" + reason + ")";
            return false;
        }
        return true;
    }
    for (const std::string &name : names) {
        std::string ignored;
        if (platform::findProgram(name, browser.program, ignored)) return true;
    }
    error = std::string(kNotFound) +
            (names.empty() ? std::string("on Windows only the program that ") + kBrowserVariable +
                                 " names is run; set it to the path of Chromium's chrome.exe"
                           : std::string("install Debian's package chromium, or name the program "
                                         "in ") +
                                 kBrowserVariable);
    return false;
}

std::vector<std::string> pdfBrowserArguments(const PdfBrowser &browser, const std::string &page,
                                             const std::string &pdf, const std::string &profile,
                                             bool asRoot) {
    // The host-resolver rule: what still asks for the network (the clock, the account, update
    // checks) finds no host.
    std::vector<std::string> args = {browser.program,
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--no-default-browser-check",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--disable-default-apps",
                                     "--disable-extensions",
                                     "--disable-crash-reporter",
                                     "--no-pings",
                                     "--host-resolver-rules=MAP * ~NOTFOUND",
                                     "--user-data-dir=" + profile,
                                     "--no-pdf-header-footer",
                                     "--print-to-pdf=" + pdf};
    if (asRoot) args.push_back("--no-sandbox");
    args.push_back(page);
    return args;
}

// A destructor has no caller to hand the error to, so a directory left behind is named on stderr.
PdfPrint::~PdfPrint() {
    std::string error;
    if (!close(error)) std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
}

// When this returns true the print is already closed: page_ is null and directory_ empty, so
// callers must return without using either.
bool PdfPrint::interrupted(std::string &error) {
    if (!platform::interruptionPending()) return false;
    // The directory goes first; then the held signal ends the process, as it ends any run.
    std::string ignored;
    close(ignored);
    error = "interrupted while printing the PDF";
    return true;
}

bool PdfPrint::open(std::string &error) {
    std::string ignored;
    close(ignored);
    // Held before the directory exists, so that no signal can end the process between its creation
    // and the moment close() can remove it. If a later step fails, the handlers stay held until
    // close() or the destructor.
    platform::holdHandlers();
    held_ = true;
    if (!platform::makePrivateDirectory(directory_, error)) {
        directory_.clear();
        return false;
    }
    page_ = platform::createPrivateFile(platform::pathInside(directory_, "report.html"), error);
    return page_ != nullptr;
}

bool PdfPrint::append(const char *data, size_t size, std::string &error) {
    if (interrupted(error)) return false;
    if (page_ == nullptr) {
        error = "internal error: the printed copy of the report is not open";
        return false;
    }
    // Cleared so that a failed write which sets no errno is reported as "write error", not with a
    // stale reason.
    errno = 0;
    if (std::fwrite(data, 1, size, page_) == size) return true;
    error = platform::pathInside(directory_, "report.html") +
            ": cannot write the printed copy of the report: " +
            (errno != 0 ? std::strerror(errno) : "write error");
    return false;
}

bool PdfPrint::print(const PdfBrowser &browser, std::string &error) {
    if (page_ == nullptr) {
        error = "internal error: the printed copy of the report is not open";
        return false;
    }
    const std::string pagePath = platform::pathInside(directory_, "report.html");
    errno = 0;
    // The page must be complete on file before the browser opens it. ferror also catches an append
    // that failed earlier and whose result was ignored.
    const bool written = std::fflush(page_) == 0 && std::ferror(page_) == 0;
    // Saved before fclose, which may change errno.
    const int code = errno;
    const bool closed = std::fclose(page_) == 0;
    // Cleared on success and failure alike, or close() would close the stream a second time.
    page_ = nullptr;
    if (!written || !closed) {
        error = pagePath + ": cannot write the printed copy of the report: " +
                (code != 0 ? std::strerror(code) : "write error");
        return false;
    }
    const std::string pdf = platform::pathInside(directory_, "report.pdf");
    const std::string log = platform::pathInside(directory_, "browser.log");
    const std::vector<std::string> args =
        pdfBrowserArguments(browser, fileUrl(pagePath), pdf,
                            platform::pathInside(directory_, "profile"), platform::runsAsRoot());
    platform::ProgramEnd end;
    // False means the run itself failed; how a started browser ended is told by `end`, examined
    // below.
    if (!platform::runProgram(args, log, browser.seconds, end, error)) {
        error = "--pdf: " + error + "; nothing is written";
        return false;
    }
    const std::string who = "--pdf: Chromium (" + browser.program + ") ";
    using How = platform::ProgramEnd::How;
    if (end.how == How::Interrupted) {
        std::string ignored;
        close(ignored);
        error = "interrupted while printing the PDF";
        return false;
    }
    // An exit code of 0 is not enough: the output must also begin as a PDF does. On success the
    // directory stays, since copyTo() reads from it.
    if (end.how == How::TimedOut)
        error = who + "was stopped after " + std::to_string(browser.seconds) +
                " s, its time limit (" + kSecondsVariable + ")";
    else if (end.how != How::Exited || end.code != 0)
        error = who + platform::describeEnd(end);
    else if (!looksLikePdf(pdf))
        error = who + "ended without writing a PDF";
    else
        return true;
    // Read while the directory still exists, as close() removes the log with it.
    const std::string message = lastMessage(log);
    if (!message.empty()) error += "; its last message: " + message;
    error += "; nothing is written";
    return false;
}

bool PdfPrint::copyTo(OutputSet &set, size_t index, std::string &error) {
    const std::string pdf = platform::pathInside(directory_, "report.pdf");
    std::FILE *file = platform::openForReading(pdf);
    if (file == nullptr) {
        error = pdf + ": cannot read the PDF: " + std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        // Asked before each block, so an interruption waits for one block at most. A PDF of 150000
        // bytes normally goes in blocks of 65536, 65536 and 18928.
        if (interrupted(error)) {
            ok = false;
            break;
        }
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        // Zero bytes mean either the end or a read error; ferror tells them apart, so a partial
        // copy is not taken for a whole one.
        if (got == 0) {
            if (std::ferror(file) != 0) {
                error = pdf + ": cannot read the PDF";
                ok = false;
            }
            break;
        }
        if (!set.append(index, buffer.data(), got, error)) {
            ok = false;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

// May be called repeatedly: each part is skipped once done. `error` is written only when the
// removal fails.
bool PdfPrint::close(std::string &error) {
    if (page_ != nullptr) std::fclose(page_);
    page_ = nullptr;
    bool removed = true;
    if (!directory_.empty()) {
        std::string reason;
        removed = platform::removeTree(directory_, reason);
        if (!removed)
            error = "the private directory of the PDF's printing, " + directory_ +
                    ", cannot be removed: " + reason;
        // Forgotten even when removal failed, so a later close() neither retries nor reports it
        // again; the message above already holds the path.
        directory_.clear();
    }
    // Last, because a held signal may end the process here, and by now the directory has been
    // dealt with.
    if (held_) {
        held_ = false;
        platform::releaseHandlers();
    }
    return removed;
}

} // namespace tool
