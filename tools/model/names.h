// Names, formulas and units of the selections the analyzer offers: approximation kind,
// graph quantity and horizontal axis, as they appear in files, options and reports.
#ifndef DAR_TOOLS_NAMES_H
#define DAR_TOOLS_NAMES_H

#include <string>
#include <vector>

namespace tool {

struct AproxInfo {
    const char *key;      // in files and options: sellmeier3, quadratic, sellmeier5
    int code;             // APROX_*
    const char *title;    // three-term Sellmeier, ...
    const char *formula;  // the curve in the layout of a_CDGetCoef
    int coefficients;     // terms of the curve
    const char *names[5]; // a_CDGetCoef elements, in order
    const char *units[5]; // unit of each element
};

struct GraphInfo {
    const char *key; // delay, dispersion, slope
    int code;        // CD_GRAPH_*
    const char *title;
    const char *unit;
    const char *csvColumn;
};

struct AxisInfo {
    const char *key;  // wavelength, frequency
    int code;         // AXIS_*
    const char *unit; // of the axis values: nm or THz
    const char *csvColumn;
};

const AproxInfo *findAprox(const std::string &key);
const AproxInfo &aproxInfo(int code);
const GraphInfo *findGraph(const std::string &key);
const GraphInfo &graphInfo(int code);
const AxisInfo *findAxis(const std::string &key);
const AxisInfo &axisInfo(int code);

// The keys of each table, for option checks and messages.
std::vector<std::string> aproxKeys();
std::vector<std::string> graphKeys();
std::vector<std::string> axisKeys();
// "a, b or c"
std::string oneOf(const std::vector<std::string> &keys);

} // namespace tool

#endif
