// The comparison as CSV (quoted as RFC 4180 says, lines ending in LF): one row per quantity,
// an empty cell where there is no value, the pair's warnings last.
#include "writers/compare/compare_writers.h"

#include "writers/csv_cells.h"

namespace tool {

namespace {

const char *const kHeading = "quantity,wavelength_nm,unit,earlier,later,change,earlier_plus_minus,"
                             "later_plus_minus,combined_plus_minus,word,tolerance,verdict";

// The pair's warnings joined by "; " in one cell, repeated on each of its rows, as the
// summary CSV's are: a row read alone still carries them.
std::string warningsCell(const CompareReport &r) {
    std::string joined;
    for (const std::string &w : r.warnings)
        joined += (joined.empty() ? "" : "; ") + w;
    return csvTextField(joined);
}

std::string cells(const ComparedQuantity &q) {
    std::string out = q.key + "," + (q.atWavelength ? csvWavelengthField(q.wavelengthNm) : "") +
                      "," + csvTextField(comparedUnit(q)) + "," + csvNumberField(q.earlier) + "," +
                      csvNumberField(q.later) + "," + csvNumberField(q.change) + ",";
    out += q.resolved
               ? csvNumberField(q.earlierPlusMinus) + "," + csvNumberField(q.laterPlusMinus) + "," +
                     csvNumberField(q.combinedPlusMinus)
               : std::string(",,");
    out += "," + csvTextField(comparedWord(q)) + ",";
    out += q.hasTolerance ? csvNumberField(q.tolerance) + "," + verdictKey(q.verdict) : ",";
    return out;
}

} // namespace

std::string compareCsv(const CompareReport &r) {
    std::string out = std::string(kHeading) + ",warnings\n";
    for (const ComparedQuantity &q : r.comparison.quantities)
        out += cells(q) + "," + warningsCell(r) + "\n";
    return out;
}

std::string compareCsvBatchHeading() {
    return std::string("fibre_identifier,earlier_file,later_file,") + kHeading +
           ",error,warnings\n";
}

std::string compareCsvBatchRows(const CompareReport &r) {
    const std::string head = csvTextField(r.earlier.fibre.identifier) + "," +
                             csvTextField(r.earlier.path) + "," + csvTextField(r.later.path) + ",";
    if (!r.error.empty()) return head + ",,,,,,,,,,,," + csvTextField(r.error) + ",\n";
    std::string out;
    for (const ComparedQuantity &q : r.comparison.quantities)
        out += head + cells(q) + ",," + warningsCell(r) + "\n";
    return out;
}

} // namespace tool
