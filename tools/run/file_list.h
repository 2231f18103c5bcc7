// The measurement files of a run: those named on the command line, then those of a list,
// one path a line, from a file or from stdin (--files-from).
#ifndef DAR_TOOLS_FILE_LIST_H
#define DAR_TOOLS_FILE_LIST_H

#include "files/output_file.h"
#include "run/scratch.h"

#include <string>
#include <vector>

namespace tool {

// Appends the paths that `listPath` names ("-": stdin), one a line, read with the inputs'
// size limit; a leading UTF-8 byte-order mark and a CR before each line end are dropped,
// empty lines are skipped, nothing else is trimmed (a path may hold spaces). On failure
// returns false with `error` naming the list.
bool readFileList(const std::string &listPath, std::vector<std::string> &paths, std::string &error);

// A run's measurement files in order, the command line's first. A list's paths wait in a
// scratch file while the run goes, so that a list of any length holds no memory: a run
// reads them in order, as often as it needs, from the start (rewind, then next).
class FileList {
  public:
    // The files `named` on the command line, then those of `listPath` (none when empty).
    // False with `error`: the list cannot be read, or names no file and neither does the
    // command line, or the standard input is both the list and a file.
    bool open(const std::vector<std::string> &named, const std::string &listPath,
              std::string &error);
    size_t size() const { return named_.size() + listed_; }
    // How many of the files are "-", the standard input.
    size_t standardInputs() const { return standardInputs_; }
    bool rewind(std::string &error);
    // The next file's path; false at the end (`error` empty) or on an error.
    bool next(std::string &path, std::string &error);

  private:
    std::vector<std::string> named_;
    Scratch listFile_;
    size_t listed_ = 0;
    size_t standardInputs_ = 0;
    size_t at_ = 0; // files given since the last rewind
};

// Every input of a run of `files` that no output may replace, in the order the checks name
// them: the measurement files, then the list that named them, the limits file and the job
// file of `options`.
class RunInputSource : public InputSource {
  public:
    RunInputSource(FileList &files, const std::vector<InputFile> &others)
        : files_(files), others_(others) {}
    bool rewind(std::string &error) override;
    bool next(InputFile &input, std::string &error) override;

  private:
    FileList &files_;
    const std::vector<InputFile> &others_;
    size_t other_ = 0;
    bool filesDone_ = false;
};

} // namespace tool

#endif
