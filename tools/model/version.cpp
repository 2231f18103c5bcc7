#include "model/version.h"

#include "dar4410_version.h"

namespace tool {

const char *analyzerVersion() {
    return DAR4410_VERSION_STRING;
}

} // namespace tool
