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

} // namespace tool

#endif
