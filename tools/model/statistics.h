// Statistics of a batch's results by cable: for each cable (the measurement files' fibre.cable,
// the files without one in a group of their own) the count, extremes with the fibre at each,
// mean and sample standard deviation of lambda0, S0, the dispersion and total dispersion at
// each level wavelength and the RMS residual, and the count of each verdict. The values are
// the library's answers as the run has them; only the accumulation is the analyzer's.
//
// A batch streams, so the statistics are running sums, never the list of values: the mean and
// the sum of squared deviations by Welford's update (each value moves the mean by its
// deviation over the count, and the sum by the product of its deviations from the old and the
// new mean), which does not lose the digits that the sum of squares minus the squared sum
// loses when the spread is small against the values (lambda0 1312.2 nm +- 0.4).
#ifndef DAR_TOOLS_MODEL_STATISTICS_H
#define DAR_TOOLS_MODEL_STATISTICS_H

#include "model/limits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tool {

struct StatisticsLevel {
    double wavelengthNm = 0.0;
    double dispersion = 0.0; // ps/(nm km)
    double total = 0.0;      // ps/nm
};

// What one file gives the statistics.
struct StatisticsSample {
    bool hasCable = false;
    std::string cable;
    std::string fibre; // the fibre's identifier, else the file's name: who holds an extreme
    // Every step succeeded and the fit is determined by the measurement: only then do the
    // values enter (a failed analysis or a five-term fit of four points counts as a file).
    bool analysed = false;
    bool checked = false;
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false; // a check's verdict is marginal
    double lambda0 = 0.0, s0 = 0.0, rms = 0.0;
    std::vector<StatisticsLevel> levels;
};

// One quantity's running statistics.
struct RunningStatistic {
    size_t count = 0;
    double mean = 0.0;
    double squares = 0.0; // the sum of squared deviations from the mean
    double minimum = 0.0, maximum = 0.0;
    std::string minimumFibre, maximumFibre; // the first fibre to reach each extreme
    void add(double value, const std::string &fibre);
    // The sample standard deviation (divided by count - 1): defined from two values on.
    bool hasDeviation() const { return count >= 2; }
    double deviation() const;
};

struct LevelStatistics {
    double wavelengthNm = 0.0;
    RunningStatistic dispersion, total;
};

struct CableStatistics {
    bool hasCable = false;
    std::string cable;
    size_t files = 0, analysed = 0;
    // Verdicts, when the run holds results against limits; a file not read counts as not
    // evaluated, as in the summary's total. `marginal` counts the passes and failures that
    // are marginal, among `pass` and `fail`.
    size_t pass = 0, fail = 0, undecided = 0, modelDependent = 0, notEvaluated = 0;
    size_t marginal = 0;
    RunningStatistic lambda0, s0, rms;
    std::vector<LevelStatistics> levels; // ascending by wavelength, the union of the files'
};

class BatchStatistics {
  public:
    explicit BatchStatistics(bool checked = false) : checked_(checked) {}
    void add(const StatisticsSample &sample);
    bool checked() const { return checked_; }
    // By cable name (byte order), the files without a cable last.
    const std::vector<CableStatistics> &cables() const { return cables_; }
    size_t files() const;

  private:
    bool checked_;
    std::vector<CableStatistics> cables_;
};

} // namespace tool

#endif
