// The records of the archive (tools/archive/): what one analysed measurement file puts in it,
// and what a history or a query reads back. Plain records that the runs fill and the
// writers read; the archive's tables hold the same fields (docs/analyzer.md, "The archive").
#ifndef DAR_TOOLS_MODEL_ARCHIVE_H
#define DAR_TOOLS_MODEL_ARCHIVE_H

#include "model/comparison.h"
#include "model/file_report.h"
#include "model/job.h"
#include "model/limits.h"
#include "model/statistics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// One option of the run as the command line gave it (--aprox sellmeier5, --at 1310,1550).
struct ArchiveOption {
    std::string name, value;
};

// One result of a file with its +- (marker resolution, before any delay uncertainty widens
// it): lambda0, s0, rms, and at a wavelength delay, dispersion, slope, totalDispersion or
// attenuation.
struct ArchivedResult {
    std::string quantity;
    bool atWavelength = false;
    double wavelengthNm = 0.0;
    double value = 0.0;
    bool hasPlusMinus = false;
    double plusMinus = 0.0;
    std::string unit;
};

// What one file's analysis puts in the archive, in one transaction.
struct ArchiveEntry {
    std::string bytes;      // the measurement file as read
    std::string sha256;     // of `bytes`, lower-case hexadecimal
    std::string command;    // cd, sa, report, compare, route
    std::string archivedAt; // UTC, YYYY-MM-DDThh:mm:ssZ
    std::string analyzerVersion, libraryVersion;
    std::vector<ArchiveOption> options;
    Job job;
    CheckRules rules;
    bool attenuation = false; // an sa run: report.attenuation holds the results
    FileReport report;
    std::string resultJson; // the file's object as `cd --json` (or `sa --json`) writes it
    StatisticsSample statistics;
};

// One analysis as the archive holds it, with its measurement.
struct ArchivedAnalysis {
    int64_t id = 0, measurementId = 0;
    std::string sha256;
    int64_t sizeBytes = 0;
    int64_t analysesOfMeasurement = 0; // how often the archive holds this measurement analysed
    std::string archivedAt, command, path, analyzerVersion, libraryVersion;
    std::string description;
    FibreInfo fibre;
    std::string measuredDay; // fibre.date's calendar day, empty without a date
    std::string status, error, kind, approximation;
    int fitPoints = 0;
    bool spreadAvailable = false;
    std::string decisionRule;
    double delayUncertaintyPs = 0.0;
    bool checked = false;
    std::string verdict;
    std::string qualifiers; // comma-separated keys
    std::string resultJson;
    std::vector<ArchivedResult> results;
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> jobFields; // csv key, value
    StatisticsSample statistics;
};

// The filters of a query: each empty when not given; every one given must hold.
struct ArchiveFilter {
    std::string fibre;          // fibre.identifier, byte for byte
    std::string cable;          // fibre.cable
    std::string category;       // fibre.category, or the key or title of a check made
    std::string fromDay, toDay; // the measurement's calendar day, inclusive, YYYY-MM-DD
    std::string verdict;        // the file's verdict key: pass, fail, ...
    std::string station; // fibre.instrument, or the job's instrument serial number or test site
};

// One measurement of a fibre's history, with its changes from the first and from the
// previous measurement; a change not made says why (empty problem: compared).
struct HistoryEntry {
    ArchivedAnalysis analysis;
    bool hasFirst = false, hasPrevious = false; // not the first measurement
    std::string firstProblem, previousProblem;
    Comparison sinceFirst, sincePrevious;
};

// Every measurement of one fibre in the archive, in the order of their dates.
struct History {
    std::string fibre;
    CheckRules rules; // the delay uncertainty that widens each +- of the changes
    std::vector<HistoryEntry> entries;
};

} // namespace tool

#endif
