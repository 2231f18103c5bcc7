#include "writers/report.h"

namespace tool {

// DAR4410_TOOL_VERSION is the CMake project's version (tools/CMakeLists.txt).
const char *analyzerVersion() {
    return DAR4410_TOOL_VERSION;
}

} // namespace tool
