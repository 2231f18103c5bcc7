// The report printed to PDF through headless Chromium (report --pdf): the printed copy of the
// page written into a directory of the run's own (mode 0700, removed at the end), the browser
// started on it with an argument vector, a fresh profile in that directory, its background
// networking, updates and sync turned off and a time limit, and the PDF it writes read back
// into the run's outputs, which commit it as they commit every output: a run that fails
// leaves the target as it was.
#ifndef DAR_TOOLS_PDF_PRINT_H
#define DAR_TOOLS_PDF_PRINT_H

#include "files/output_file.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tool {

// The browser's time limit, in seconds, unless DAR4410_PDF_SECONDS sets another (1 to
// kPdfSecondsMost).
constexpr unsigned kPdfSecondsDefault = 300;
constexpr unsigned kPdfSecondsMost = 86400;

struct PdfBrowser {
    std::string program; // the path it is started by
    unsigned seconds = kPdfSecondsDefault;
};

// The browser and its time limit, from the environment: the program DAR4410_CHROMIUM names (a
// path, or a name looked for on PATH), else chromium, then chromium-browser, on PATH (on
// Windows only a program DAR4410_CHROMIUM names); DAR4410_PDF_SECONDS the limit, a whole
// number of seconds. False with `error`, the message to show.
bool findPdfBrowser(PdfBrowser &browser, std::string &error);

// The arguments the browser is started with to print `page` (a file: URL) to `pdf` with a
// fresh profile in `profile`: headless, no first-run, sync, component updates, background
// networking, extensions or crash reports, every host name unresolved (no request of the
// browser's own reaches the network); no header or footer on the pages; --no-sandbox only
// as root, where Chromium refuses to start without it.
std::vector<std::string> pdfBrowserArguments(const PdfBrowser &browser, const std::string &page,
                                             const std::string &pdf, const std::string &profile,
                                             bool asRoot);

// One print: open() makes the private directory (the cleanup signals are held back from then
// until the directory is gone, and checked as the work goes), append() writes the printed
// copy of the page there, print() runs the browser on it and checks what it wrote, copyTo()
// appends the PDF to an output of the run's set; close() (or the destructor) removes the
// directory and lets a held signal end the process.
class PdfPrint {
  public:
    PdfPrint() = default;
    ~PdfPrint();
    PdfPrint(const PdfPrint &) = delete;
    PdfPrint &operator=(const PdfPrint &) = delete;

    bool open(std::string &error);
    bool append(const char *data, size_t size, std::string &error);
    // False with `error` naming how the browser ended and its last message; the PDF is not
    // written.
    bool print(const PdfBrowser &browser, std::string &error);
    bool copyTo(OutputSet &set, size_t index, std::string &error);
    // False with `error` when the directory cannot be removed (it is named).
    bool close(std::string &error);

  private:
    std::string directory_; // empty: none
    std::FILE *page_ = nullptr;
    bool held_ = false;
    bool interrupted(std::string &error);
};

} // namespace tool

#endif
