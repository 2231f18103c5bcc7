// A measurement file, read and checked: what the analyzer loads into the data library.
// The format is JSON (docs/measurement-format.md, schemas/measurement.schema.json).
#ifndef DAR_TOOLS_MEASUREMENT_H
#define DAR_TOOLS_MEASUREMENT_H

#include "model/measurement.h"

#include <string>

namespace tool {

// Which section the command needs; Either: at least one of the two (the report).
enum class Section { Dispersion, Attenuation, Either };

// Checks the text of a measurement (files/input_file.h reads it); `name` is used in
// messages. On failure returns false with `error` naming the file and the field (or the
// parse position) and what was wrong.
bool parseMeasurement(const std::string &name, const std::string &text, Section needed,
                      Measurement &out, std::string &error);

} // namespace tool

#endif
