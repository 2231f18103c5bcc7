// The analyzer's version: the project's, as CMake knows it.
#ifndef DAR_TOOLS_VERSION_H
#define DAR_TOOLS_VERSION_H

namespace tool {

const char *analyzerVersion();

} // namespace tool

#endif
