// The measurement file's optional `fibre` object: what the engineer wrote about the fibre.
#ifndef DAR_TOOLS_FIBRE_H
#define DAR_TOOLS_FIBRE_H

#include "model/fibre.h"
#include "reading/json_fields.h"
#include "reading/measurement.h"

#include <string>
#include <vector>

namespace tool {

// Reads and checks `fibre`; throws FieldError naming the member.
FibreInfo readFibre(const Json &object);

// True when `text` is an ISO 8601 calendar date, YYYY-MM-DD, optionally followed by a time
// Thh:mm, Thh:mm:ss or Thh:mm:ss.fraction and a zone Z or +hh:mm / -hh:mm, every field in
// its calendar range (29 February only in a leap year).
bool isIsoDate(const std::string &text);

} // namespace tool

#endif
