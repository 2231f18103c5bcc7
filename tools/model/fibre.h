// The members of a measurement file's `fibre` object: the one list that the reader, the
// simulated files and the JSON documents go by.
#ifndef DAR_TOOLS_MODEL_FIBRE_H
#define DAR_TOOLS_MODEL_FIBRE_H

#include "model/measurement.h"

#include <string>
#include <vector>

namespace tool {

struct FibreTextField {
    const char *key;                // the member's name in files and documents
    std::string FibreInfo::*member; // where the record holds it
    const char *label;              // the member in words, as the text report names it
};

// The text members that come first, in the order every document writes them: identifier,
// cable, operator, date, instrument.
const std::vector<FibreTextField> &fibreTextFields();

// Every member of `fibre`: the text members above, then temperatureC, notes and category.
const std::vector<const char *> &fibreKeys();

} // namespace tool

#endif
