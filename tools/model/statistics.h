// Statistics of a batch's results by cable and category: for each group of files (the same
// fibre.cable and the same fibre category; files without either form groups of their own,
// and two categories are never averaged together) the count, extremes with the fibre at
// each, mean, sample standard deviation and percentiles of lambda0, S0, the dispersion and
// total dispersion at each level wavelength and the RMS residual, the process performance
// index against the group's limits, the count of each verdict, and the fibres that fail,
// are marginal or have no verdict. The values are the library's answers as the run has them;
// only the accumulation is the analyzer's.
//
// The mean and the sum of squared deviations are Welford's update (each value moves the mean
// by its deviation over the count, and the sum by the product of its deviations from the old
// and the new mean), which does not lose the digits that the sum of squares minus the squared
// sum loses when the spread is small against the values (lambda0 1312.2 nm +- 0.4). The
// percentiles need the values themselves, which each statistic keeps, or a long batch's log
// (ValueLog) keeps for it until they are settled.
#ifndef DAR_TOOLS_MODEL_STATISTICS_H
#define DAR_TOOLS_MODEL_STATISTICS_H

#include "model/limits.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tool {

// The limits a quantity is held to, for its process performance index: a lower and an upper
// bound, either or both.
struct LimitBounds {
    bool hasLow = false, hasHigh = false;
    double low = 0.0, high = 0.0;
    bool any() const { return hasLow || hasHigh; }
};

struct StatisticsLevel {
    double wavelengthNm = 0.0;
    double dispersion = 0.0; // ps/(nm km)
    double total = 0.0;      // ps/nm
    LimitBounds dispersionLimits;
};

// What one file gives the statistics.
struct StatisticsSample {
    bool hasCable = false;
    std::string cable;
    // The fibre's category, as the check that held it names it (--check auto) or as the file
    // gives it; empty: none.
    std::string category;
    std::string fibre; // the fibre's identifier, else the file's name: who holds an extreme
    // Every step succeeded and the fit is determined by the measurement: only then do the
    // values enter (a failed analysis or a five-term fit of four points counts as a file).
    bool analysed = false;
    bool checked = false;
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false; // a check's verdict is marginal
    // Why the fibre is no clean pass, in words (the limit that decided, or why there is no
    // verdict); empty for a clean pass or a file not checked.
    std::string reason;
    double lambda0 = 0.0, s0 = 0.0, rms = 0.0;
    LimitBounds lambda0Limits, s0Limits;
    std::vector<StatisticsLevel> levels;
};

// The percentiles every output gives.
struct Percentiles {
    double p5 = 0.0, p50 = 0.0, p95 = 0.0;
};

// Where a batch's statistics keep their values when memory should not grow with the files
// (a long batch: a scratch file of run/'s): each value as it comes, under its statistic's
// number, given back for a range of numbers at a time.
class ValueLog {
  public:
    virtual ~ValueLog() = default;
    virtual void keep(size_t statistic, double value) = 0;
    // Appends the values of the statistics numbered `first` up to `last` (excluded) to
    // values[n - first], each in the order they came. False with `error` (a failed keep()
    // among them).
    virtual bool values(size_t first, size_t last, std::vector<std::vector<double>> &values,
                        std::string &error) = 0;
};

// One quantity's statistics.
struct RunningStatistic {
    size_t count = 0;
    double mean = 0.0;
    double squares = 0.0; // the sum of squared deviations from the mean
    double minimum = 0.0, maximum = 0.0;
    std::string minimumFibre, maximumFibre; // the first fibre to reach each extreme
    std::vector<double> values;             // in the order they came, unless `log` keeps them
    ValueLog *log = nullptr;                // the log of the values, under `number`
    size_t number = 0;
    Percentiles logged; // the percentiles of the values `log` kept (BatchStatistics::settle)
    void add(double value, const std::string &fibre);
    // The sample standard deviation (divided by count - 1): defined from two values on.
    bool hasDeviation() const { return count >= 2; }
    double deviation() const;
    // The p-th quantile, 0 <= p <= 1 (the 5th percentile is 0.05), by linear interpolation
    // between the sorted values: with h = (n - 1) p, x[floor h] + (h - floor h)
    // (x[floor h + 1] - x[floor h]) (NumPy's percentile method "linear", the seventh of
    // Hyndman and Fan's list). Defined from one value on.
    double quantile(double p) const;
    // The 5th, 50th and 95th percentiles, by quantile()'s rule.
    Percentiles percentiles() const;
};

// The 5th, 50th and 95th percentiles of `values`, by RunningStatistic::quantile's rule.
Percentiles percentilesOf(std::vector<double> values);

// The process performance index of a quantity against its limits: min(USL - mean,
// mean - LSL) / (3 s), s the sample standard deviation, over the limits there are (one-sided
// where only one is). False where it is undefined: no limit, fewer than two values, or s 0.
bool performanceIndex(const RunningStatistic &statistic, const LimitBounds &limits, double &ppk);

struct LevelStatistics {
    double wavelengthNm = 0.0;
    RunningStatistic dispersion, total;
    LimitBounds dispersionLimits;
};

// A fibre that fails, is marginal or has no verdict, as a certificate names it.
struct NotedFibre {
    std::string fibre;
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false;
    std::string reason;
    // Its values, where analysed, for the marks of the strip plots.
    bool analysed = false;
    double lambda0 = 0.0, s0 = 0.0;
    std::vector<StatisticsLevel> levels;
};

// One group: a cable and a category.
struct CableStatistics {
    bool hasCable = false;
    std::string cable;
    bool hasCategory = false;
    std::string category;
    size_t files = 0, analysed = 0;
    // Verdicts, when the run holds results against limits; a file not read counts as not
    // evaluated, as in the summary's total. `marginal` counts the passes and failures that
    // are marginal, among `pass` and `fail`.
    size_t pass = 0, fail = 0, undecided = 0, modelDependent = 0, notEvaluated = 0;
    size_t marginal = 0;
    RunningStatistic lambda0, s0, rms;
    LimitBounds lambda0Limits, s0Limits; // the first file's that has any
    std::vector<LevelStatistics> levels; // ascending by wavelength, the union of the files'
    std::vector<NotedFibre> noted;       // in the order the files came
};

class BatchStatistics {
  public:
    // With a `log`, the values wait there instead of in memory, and settle() must be called
    // once every sample is in, before the statistics are written.
    explicit BatchStatistics(bool checked = false, ValueLog *log = nullptr)
        : checked_(checked), log_(log) {}
    void add(const StatisticsSample &sample);
    // The percentiles of every statistic from the log, reading at most `budget` values at a
    // time (one statistic of more alone). False with `error` when the log fails.
    bool settle(size_t budget, std::string &error);
    bool checked() const { return checked_; }
    // By cable name (byte order), the files without a cable last; within a cable by category
    // (byte order), the files without a category last.
    const std::vector<CableStatistics> &cables() const { return cables_; }
    size_t files() const;

  private:
    // A new statistic: its values to the log, if there is one, under the next number.
    RunningStatistic fresh();
    bool checked_;
    ValueLog *log_;
    size_t statistics_ = 0; // statistics made so far
    std::vector<CableStatistics> cables_;
};

} // namespace tool

#endif
