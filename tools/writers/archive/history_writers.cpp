// A fibre's history: each measurement with its results and its changes from the first and
// the previous one, judged against their combined marker-resolution +- as compare judges.
#include "writers/archive/archive_writers.h"

#include "model/version.h"
#include "text/json_format.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/compare/compare_writers.h"
#include "writers/csv_cells.h"

#include <nlohmann/json.hpp>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// Formats through `f`, which must take exactly one double, and puts a plus before values above
// zero; zero gets no sign and a negative keeps printf's minus. The sign follows the value and not
// its rounded text, so 0.0004 through "%.3f" gives "+0.000".
std::string signedText(const char *f, double v) {
    const std::string text = format(f, v);
    return v > 0.0 ? "+" + text : text;
}

// Twelve characters are enough to tell files apart in the table; the JSON and the CSV write the
// whole hash. A shorter string comes back as it is, since substr clamps the count.
std::string shortHash(const std::string &sha256) {
    return sha256.substr(0, 12);
}

// Has three outcomes, tested in this order: nothing when there is no measurement to compare with,
// one line with the reason when the comparison failed, otherwise a heading and a line per compared
// quantity. `c` is read only in the last case.
std::string changesText(const char *which, bool has, const std::string &problem,
                        const Comparison &c) {
    if (!has) return "";
    if (!problem.empty())
        return "    " + std::string(which) + ": not compared: " + printable(problem) + "\n";
    std::string out = format("    %s:\n", which);
    for (const ComparedQuantity &q : c.quantities) {
        // One format serves both the change and its combined bound, so the two show the same
        // decimals. A quantity that is not resolved has "-" in place of the bound.
        const char *f = comparedFormat(q);
        out += format("      %-30s %13s  \xC2\xB1 %-11s %s\n", comparedLabel(q).c_str(),
                      signedText(f, q.change).c_str(),
                      q.resolved ? format(f, q.combinedPlusMinus).c_str() : "-", comparedWord(q));
    }
    return out;
}

// Null means there was no measurement to compare with. Otherwise `compared` and `reason` are both
// present, and `reason` is null exactly when the comparison succeeded, so a reader can tell the
// two cases apart.
Json changesJson(bool has, const std::string &problem, const Comparison &c) {
    if (!has) return Json();
    // The doubled braces matter: nlohmann takes a list made of pairs that start with a string as
    // an object.
    Json out = {{"compared", problem.empty()}};
    out["reason"] = problem.empty() ? Json() : Json(problem);
    addComparedQuantities(c, out);
    return out;
}

// An empty text becomes null, which keeps the key in the document.
Json optionalText(const std::string &text) {
    return text.empty() ? Json() : Json(text);
}

// The station a measurement was made at, as far as the archive knows it.
std::string station(const ArchivedAnalysis &a) {
    // The fibre's own instrument wins. Failing that, the job fields are searched in their stored
    // order, so whichever of the two names comes first is returned.
    if (!a.fibre.instrument.empty()) return a.fibre.instrument;
    for (const auto &field : a.jobFields)
        if (field.first == "instrument_serial_number" || field.first == "test_site")
            return field.second;
    return "";
}

} // namespace

std::string historyText(const History &h) {
    std::string out = "fibre " + printable(h.fibre) + ": " + std::to_string(h.entries.size()) +
                      (h.entries.size() == 1 ? " measurement" : " measurements") +
                      ", each change judged against the combined \xC2\xB1\n";
    // `i` counts from 0 and the printed number from 1, the same number that historyCsv puts in its
    // first column.
    for (size_t i = 0; i < h.entries.size(); ++i) {
        const HistoryEntry &e = h.entries[i];
        const ArchivedAnalysis &a = e.analysis;
        out += format("\n%zu. ", i + 1) +
               (a.fibre.date.empty() ? "undated" : printable(a.fibre.date)) + "  " +
               printable(a.path) + "  sha256 " + shortHash(a.sha256) + "  " + a.verdict + "\n";
        const std::string where = station(a);
        // The count of analyses is mentioned only above one. The cast makes the argument match
        // %lld whatever integer type the field has.
        out +=
            "    archived " + a.archivedAt + " by " + a.command + " (analyzer " +
            a.analyzerVersion + ")" + (where.empty() ? "" : ", station " + printable(where)) +
            (a.analysesOfMeasurement > 1 ? format(", this measurement analysed %lld times",
                                                  static_cast<long long>(a.analysesOfMeasurement))
                                         : "") +
            "\n";
        // An analysis that did not end "ok" gets its error here, and whatever results it has are
        // still listed below.
        if (a.status != "ok") out += "    " + a.status + ": " + printable(a.error) + "\n";
        for (const ArchivedResult &r : a.results) {
            // Other archived quantities are passed over; historyCsv applies the same filter, while
            // historyJson carries the whole archived result.
            if (r.quantity != "lambda0" && r.quantity != "s0" && r.quantity != "dispersion")
                continue;
            // Decimals by quantity: 1310.12345 as lambda0 prints as 1310.123, while s0 gets five
            // decimals and dispersion four. The value and its bound share the format.
            const char *f = r.quantity == "lambda0" ? "%.3f" : r.quantity == "s0" ? "%.5f" : "%.4f";
            const std::string name = r.atWavelength ? format("D at %.3f nm", r.wavelengthNm)
                                     : r.quantity == "lambda0" ? "lambda0"
                                                               : "S0";
            out += format("    %-30s %13s", name.c_str(), format(f, r.value).c_str()) +
                   (r.hasPlusMinus ? " \xC2\xB1 " + format(f, r.plusMinus) : "") + " " + r.unit +
                   "\n";
        }
        out += changesText("since the first", e.hasFirst, e.firstProblem, e.sinceFirst);
        // For the second measurement (i == 1) the previous one is the first, so this block would
        // repeat the one above; it starts with the third.
        if (i > 1)
            out += changesText("since the previous", e.hasPrevious, e.previousProblem,
                               e.sincePrevious);
    }
    return out;
}

// The keys come out in the order they are assigned here, because ordered_json keeps insertion
// order. Each entry's resultJson must be valid JSON: Json::parse throws otherwise and no document
// is returned.
std::string historyJson(const History &h) {
    Json doc;
    doc["analyzer"] = {{"name", "dar4410"}, {"version", analyzerVersion()}};
    doc["command"] = "history";
    doc["fibre"] = h.fibre;
    doc["delayUncertaintyPs"] = h.rules.delayUncertaintyPs;
    doc["combinedPlusMinus"] = "sum";
    Json entries = Json::array();
    for (const HistoryEntry &e : h.entries) {
        const ArchivedAnalysis &a = e.analysis;
        Json item;
        item["sha256"] = a.sha256;
        item["sizeBytes"] = a.sizeBytes;
        item["analyses"] = a.analysesOfMeasurement;
        item["archivedAt"] = a.archivedAt;
        item["command"] = a.command;
        item["analyzerVersion"] = a.analyzerVersion;
        item["libraryVersion"] = a.libraryVersion;
        item["file"] = a.path;
        item["date"] = optionalText(a.fibre.date);
        item["station"] = optionalText(station(a));
        item["status"] = a.status;
        item["verdict"] = a.verdict;
        // The file's object as `cd --json` wrote it when it was archived.
        item["result"] = Json::parse(a.resultJson);
        // Both comparisons are written for each entry, without the readable table's omission for
        // the second measurement.
        item["sinceFirst"] = changesJson(e.hasFirst, e.firstProblem, e.sinceFirst);
        item["sincePrevious"] = changesJson(e.hasPrevious, e.previousProblem, e.sincePrevious);
        entries.push_back(item);
    }
    doc["measurements"] = entries;
    return layoutJson(doc);
}

// Writes a row per kept result, not per measurement: one with lambda0, s0 and two dispersions
// takes four rows with the same number, and one with none of these quantities takes no row.
std::string historyCsv(const History &h) {
    std::string out = "measurement,date,sha256,file,quantity,wavelength_nm,value,plus_minus,"
                      "change_since_first,combined_plus_minus_since_first,word_since_first,"
                      "change_since_previous,combined_plus_minus_since_previous,"
                      "word_since_previous\n";
    for (size_t i = 0; i < h.entries.size(); ++i) {
        const HistoryEntry &e = h.entries[i];
        const ArchivedAnalysis &a = e.analysis;
        for (const ArchivedResult &r : a.results) {
            if (r.quantity != "lambda0" && r.quantity != "s0" && r.quantity != "dispersion")
                continue;
            // Yields exactly three fields (change, combined bound, word) so that the columns after
            // it stay in place; two bare commas stand for three empty fields. An unresolved
            // quantity leaves only the middle one empty.
            const auto change = [&](bool has, const std::string &problem, const Comparison &c) {
                if (!has || !problem.empty()) return std::string(",,");
                // The key alone decides for a quantity without a wavelength. Otherwise the
                // wavelengths must be equal as doubles, with no tolerance, which keeps dispersions
                // at different wavelengths apart.
                for (const ComparedQuantity &q : c.quantities)
                    if (q.key == (r.quantity == "s0" ? "s0" : r.quantity) &&
                        (!q.atWavelength || q.wavelengthNm == r.wavelengthNm))
                        return csvNumberField(q.change) + "," +
                               (q.resolved ? csvNumberField(q.combinedPlusMinus) : "") + "," +
                               csvTextField(comparedWord(q));
                return std::string(",,");
            };
            // Eight fields, then three for each comparison, make the header's fourteen; a new
            // column has to go into both in the same place. The quantity needs no quoting, as the
            // filter above lets through just three plain words.
            out += std::to_string(i + 1) + "," + csvTextField(a.fibre.date) + "," + a.sha256 + "," +
                   csvTextField(a.path) + "," + r.quantity + "," +
                   (r.atWavelength ? csvNumberField(r.wavelengthNm) : "") + "," +
                   csvNumberField(r.value) + "," +
                   (r.hasPlusMinus ? csvNumberField(r.plusMinus) : "") + "," +
                   change(e.hasFirst, e.firstProblem, e.sinceFirst) + "," +
                   change(e.hasPrevious, e.previousProblem, e.sincePrevious) + "\n";
        }
    }
    return out;
}

} // namespace tool
