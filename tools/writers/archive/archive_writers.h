// A fibre's history and a query's statistics and trends from the archive, in each output:
// a readable table, one JSON document (schemas/history.schema.json, query.schema.json),
// CSV, and for a query a page with a run chart per quantity.
#ifndef DAR_TOOLS_ARCHIVE_WRITERS_H
#define DAR_TOOLS_ARCHIVE_WRITERS_H

#include "model/archive.h"
#include "model/statistics.h"

#include <string>
#include <vector>

namespace tool {

std::string historyText(const History &history);
std::string historyJson(const History &history);
std::string historyCsv(const History &history);

// One quantity's values by measurement day, with the limits its files were held to.
struct TrendPoint {
    std::string day; // YYYY-MM-DD; points without a day are left out
    double value = 0.0;
    std::string fibre, sha256;
};
struct Trend {
    std::string quantity; // lambda0, s0, dispersion
    bool atWavelength = false;
    double wavelengthNm = 0.0;
    std::string label, unit;
    LimitBounds limits;             // the narrowest its points' files were held to
    std::vector<TrendPoint> points; // in day order, then archive order
};

// What a query found: the filters as given, the analyses it took, their statistics by
// cable and category, and the trends.
struct QueryResult {
    ArchiveFilter filter;
    size_t analyses = 0;
    BatchStatistics statistics;
    std::vector<Trend> trends;
};

std::string queryText(const QueryResult &query);
std::string queryJson(const QueryResult &query);
std::string queryCsv(const QueryResult &query);
std::string queryHtml(const QueryResult &query);

} // namespace tool

#endif
