// The comparison as CSV (quoted as RFC 4180 says, lines ending in LF): one row per quantity,
// an empty cell where there is no value.
#include "writers/compare/compare_writers.h"

#include "writers/csv_cells.h"

namespace tool {

std::string compareCsv(const CompareReport &r) {
    std::string out = "quantity,wavelength_nm,unit,earlier,later,change,earlier_plus_minus,"
                      "later_plus_minus,combined_plus_minus,word,tolerance,verdict\n";
    for (const ComparedQuantity &q : r.comparison.quantities) {
        out += q.key + "," + (q.atWavelength ? csvWavelengthField(q.wavelengthNm) : "") + "," +
               csvTextField(comparedUnit(q)) + "," + csvNumberField(q.earlier) + "," +
               csvNumberField(q.later) + "," + csvNumberField(q.change) + ",";
        out += q.resolved
                   ? csvNumberField(q.earlierPlusMinus) + "," + csvNumberField(q.laterPlusMinus) +
                         "," + csvNumberField(q.combinedPlusMinus)
                   : std::string(",,");
        out += "," + csvTextField(comparedWord(q)) + ",";
        out += q.hasTolerance ? csvNumberField(q.tolerance) + "," + verdictKey(q.verdict) : ",";
        out += "\n";
    }
    return out;
}

} // namespace tool
