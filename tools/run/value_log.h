// The values of a batch's statistics in a scratch file (model/statistics.h's ValueLog), so
// that the percentiles of 10^5 files cost no memory while the batch goes: 16 bytes a value
// on the disk, the statistic's number and the value's bits.
#ifndef DAR_TOOLS_VALUE_LOG_H
#define DAR_TOOLS_VALUE_LOG_H

#include "model/statistics.h"
#include "run/scratch.h"

#include <string>
#include <vector>

namespace tool {

class ScratchValueLog : public ValueLog {
  public:
    // Beside `path` (the output the statistics go to), as Scratch::open places it.
    bool open(const std::string &path, std::string &error) { return scratch_.open(path, error); }
    void keep(size_t statistic, double value) override;
    // Once every value is kept.
    bool values(size_t first, size_t last, std::vector<std::vector<double>> &values,
                std::string &error) override;

  private:
    bool flush();
    Scratch scratch_;
    std::string pending_; // records not yet written
    std::string error_;   // the first write that failed
};

// Values a batch's statistics read back from their log at a time, when settled: 1 MiB, so
// that settling reads the log once for each MiB of values.
constexpr size_t kSettleValues = size_t{1} << 17;

} // namespace tool

#endif
