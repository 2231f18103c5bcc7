#include "cli/version.h"

namespace tool {

const char *analyzerVersion() {
    return DAR_TOOL_VERSION;
}

} // namespace tool
