// Output files written whole or not at all: each goes to a temporary file beside its
// target, synced to the disk, and only when every one is complete (and the standard
// output written) are they renamed into place, and their directories synced.
#ifndef DAR_TOOLS_OUTPUT_FILE_H
#define DAR_TOOLS_OUTPUT_FILE_H

#include <string>
#include <vector>

namespace tool {

// The path that names the standard output (as an output) or input (as an input).
constexpr const char *kStandardStream = "-";

struct OutputFile {
    std::string path; // kStandardStream: the standard output
    std::string content;
    std::string label; // what it holds, for messages: "the report", "the graph CSV"
};

// An input of the run that no output may replace, with what it is, for messages: "the
// measurement file", "the file list", "the limits file", "the route file".
struct InputFile {
    std::string path; // kStandardStream: the standard input
    std::string label;
};

// The inputs of a run, given one at a time, so that the checks hold no input's record (a
// batch's list may name 10^5 files): rewind, then next until it returns false.
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual bool rewind(std::string &error) = 0;
    // The next input; false at the end (`error` empty) or on an error.
    virtual bool next(InputFile &input, std::string &error) = 0;
};

// The inputs of a vector, in its order.
class InputVector : public InputSource {
  public:
    explicit InputVector(const std::vector<InputFile> &inputs) : inputs_(inputs) {}
    bool rewind(std::string &) override {
        at_ = 0;
        return true;
    }
    bool next(InputFile &input, std::string &) override {
        if (at_ >= inputs_.size()) return false;
        input = inputs_[at_++];
        return true;
    }

  private:
    const std::vector<InputFile> &inputs_;
    size_t at_ = 0;
};

// Refuses, before anything is written: an output that is a directory, a device, a FIFO or a
// socket; one that is one of `inputs` (the standard input among them); two outputs that are one
// file, or that both go to the standard output; a standard output that takes an output and is one
// of the inputs or the list; a file the caller may not replace as a shell redirect would (not
// writable, a sticky directory's file of another user) or a directory it may not create a file in.
// Files are compared by identity, after following links, not by spelling. On refusal returns false
// with `error` naming the path.
bool checkOutputs(const std::vector<OutputFile> &files, InputSource &inputs, std::string &error);
bool checkOutputs(const std::vector<OutputFile> &files, const std::vector<InputFile> &inputs,
                  std::string &error);

// Checks again, then writes every output. An existing target keeps its permission bits,
// and its owner and group where the process may set them; a symbolic link keeps pointing
// where it did, and its target is replaced. On failure returns false with `error` naming
// the path, and no temporary file is left (one that cannot be removed is named). Should a
// rename fail after earlier ones succeeded, those targets are put back from the second
// names kept for them; the message says so, and names any that could not be.
bool writeOutputs(const std::vector<OutputFile> &files, InputSource &inputs, std::string &error);
bool writeOutputs(const std::vector<OutputFile> &files, const std::vector<InputFile> &inputs,
                  std::string &error);

// A set of outputs written as a run goes (a batch writes each file's rows as they are made)
// and committed together. open() plans as checkOutputs does and creates every file's
// temporary; append() adds to one output (the standard output is written at once); commit()
// syncs and closes the temporaries, flushes the standard output, renames every temporary
// into place and syncs their directories. Until commit succeeds no target is replaced;
// an OutputSet destroyed or abandoned before that removes its temporaries.
class OutputSet {
  public:
    OutputSet();
    ~OutputSet();
    OutputSet(const OutputSet &) = delete;
    OutputSet &operator=(const OutputSet &) = delete;

    // `files` give path and label; their content is ignored. False with `error`.
    bool open(const std::vector<OutputFile> &files, InputSource &inputs, std::string &error);
    bool open(const std::vector<OutputFile> &files, const std::vector<InputFile> &inputs,
              std::string &error) {
        InputVector source(inputs);
        return open(files, source, error);
    }
    // Appends to output `index` (in the order given to open).
    bool append(size_t index, const char *data, size_t size, std::string &error);
    bool append(size_t index, const std::string &text, std::string &error) {
        return append(index, text.data(), text.size(), error);
    }
    bool commit(std::string &error);
    // Removes every temporary; no target is touched. One that cannot be removed is named on
    // stderr (the failures of append and commit name theirs in their `error`).
    void abandon();

  private:
    struct State;
    State *state_;
};

// Writes `text` to the standard output and flushes it; false with `error` when the
// stream refuses it (a full disk, a closed descriptor).
bool writeStandardOutput(const std::string &text, std::string &error);

// From now on, what the outputs would write to the standard output is dropped (--quiet);
// outputs to files are written as ever.
void discardStandardOutput();

} // namespace tool

#endif
