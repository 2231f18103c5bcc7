// The graph of a run drawn as an SVG document, the way the instrument draws it.
#ifndef DAR_TOOLS_PLOT_H
#define DAR_TOOLS_PLOT_H

#include "writers/report.h"

#include <string>

namespace tool {

std::string svgPlot(Command command, const FileReport &file);

} // namespace tool

#endif
