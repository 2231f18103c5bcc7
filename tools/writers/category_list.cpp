/*
 * Writes the categories it is given as readable text: for each its key and title, the source with
 * the parts that are not empty, and a line per limit, between a heading and a closing note on
 * checking and overriding the values.
 */
#include "writers/category_list.h"

#include "text/printable.h"
#include "text/text_format.h"

namespace tool {

namespace {

// A limit in words: "zero-dispersion wavelength: 1300 to 1324 nm".
std::string limitLine(const Limit &l) {
    // limitName takes a LimitResult, so one is filled with just the kind and wavelength.
    LimitResult named;
    named.kind = l.kind;
    named.wavelengthNm = l.wavelengthNm;
    return limitName(named) + ": " + l.text;
}

} // namespace

std::string categoryListText(const std::vector<Category> &categories) {
    std::string out = "built-in categories (limits/itu-t.json): --check KEY or NAME\n";
    for (const Category &c : categories) {
        // The key padded to eight columns and a space match the nine-space indent of the lines
        // below.
        out += format("\n%-8s %s\n", c.key.c_str(), printable(c.title).c_str());
        const LimitsSource &s = c.source;
        std::string source = printable(s.recommendation);
        if (!s.edition.empty()) source += " (" + printable(s.edition) + ")";
        if (!s.table.empty()) source += ", " + printable(s.table);
        out += "         source: " + source + "\n";
        if (!s.reference.empty()) out += "         values from " + printable(s.reference) + "\n";
        for (const Limit &l : c.limits)
            out += "         " + printable(limitLine(l)) + "\n";
    }
    return out + "\nA user holding the current edition of a recommendation should compare these "
                 "values with its table,\nand can override any category with --limits FILE "
                 "(the same form: schemas/limits.schema.json).\n";
}

} // namespace tool
