/*
 * Gathers values as 16-byte records in memory, appends them to the scratch file in blocks, and
 * reads the whole log back to pick out a range of statistics. keep returns nothing, so a failed
 * write stays in error_ until values reports it.
 */
#include "run/value_log.h"

#include <cstdint>
#include <cstring>

namespace tool {

namespace {

constexpr size_t kRecord = 16;
// A multiple of kRecord (65536 / 16 = 4096 records), so a full read never splits a record.
constexpr size_t kPending = size_t{1} << 16;

uint64_t numberAt(const char *data) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return v;
}

} // namespace

bool ScratchValueLog::flush() {
    if (error_.empty() && !pending_.empty()) scratch_.write(pending_, error_);
    // Cleared even after a failure, so that memory stays bounded while later values are dropped.
    pending_.clear();
    return error_.empty();
}

void ScratchValueLog::keep(size_t statistic, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putNumber(pending_, statistic);
    putNumber(pending_, bits);
    if (pending_.size() >= kPending) flush();
}

bool ScratchValueLog::values(size_t first, size_t last, std::vector<std::vector<double>> &values,
                             std::string &error) {
    if (!flush() || !scratch_.rewind(error_)) {
        error = error_;
        return false;
    }
    std::vector<char> buffer(kPending);
    for (;;) {
        const size_t got = scratch_.read(buffer.data(), buffer.size(), error);
        if (got == 0) return error.empty();
        if (got % kRecord != 0) {
            error = "a scratch file of the statistics ended early";
            return false;
        }
        for (size_t at = 0; at < got; at += kRecord) {
            const uint64_t n = numberAt(&buffer[at]);
            // The range is half-open: for 3 to 5, statistic 4 goes to values[1] and 5 is skipped.
            // The caller provides at least last - first vectors.
            if (n < first || n >= last) continue;
            const uint64_t bits = numberAt(&buffer[at + 8]);
            double v = 0.0;
            std::memcpy(&v, &bits, sizeof v);
            values[n - first].push_back(v);
        }
    }
}

} // namespace tool
