// Scratch files: what an output needs from every file before its first byte (a summary's
// column widths, a page whose summary stands before its sections), kept on the disk as a run
// goes and copied into the output at its end, so that memory does not grow with the files.
#ifndef DAR_TOOLS_SCRATCH_H
#define DAR_TOOLS_SCRATCH_H

#include "files/output_file.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tool {

// A 64-bit little-endian number, as the batch's records and their lengths are written.
void putNumber(std::string &out, uint64_t v);

// A nameless file of the run's own (platform::openScratch): nothing is left behind on any
// way out.
class Scratch {
  public:
    Scratch() = default;
    ~Scratch();
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    // Beside `path` (the output it serves), in the temporary folder for the standard output.
    bool open(const std::string &path, std::string &error);
    bool write(const std::string &data, std::string &error);
    // `record` after its length, for readRecord.
    bool writeRecord(const std::string &record, std::string &error);
    // Back to the start, for reading what was written.
    bool rewind(std::string &error);
    // Up to `size` bytes; 0 at the end.
    size_t read(char *data, size_t size, std::string &error);
    // False at the end (error empty) or on an error.
    bool readRecord(std::string &record, std::string &error);

  private:
    std::FILE *file_ = nullptr;
};

// Where an output goes a piece at a time: an output of a set, or the printed copy for a PDF.
// False after it has set its error.
using Sink = std::function<bool(const char *, size_t)>;

// Copies a scratch file's bytes to `sink`.
bool copyScratch(Scratch &scratch, const Sink &sink, std::string &error);
// Copies a scratch file's bytes to output `index` of `set`.
bool copyScratch(Scratch &scratch, OutputSet &set, size_t index, std::string &error);

} // namespace tool

#endif
