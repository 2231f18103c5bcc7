#include "writers/report.h"

#include "dar4410_version.h"

namespace tool {

// The project's version, as the library's header carries it.
const char *analyzerVersion() {
    return DAR4410_VERSION_STRING;
}

} // namespace tool
