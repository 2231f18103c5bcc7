// The analyzer's version, which --version and every JSON document give.
#ifndef DAR_TOOLS_MODEL_VERSION_H
#define DAR_TOOLS_MODEL_VERSION_H

namespace tool {

// The project's version, as the library's header carries it.
const char *analyzerVersion();

} // namespace tool

#endif
