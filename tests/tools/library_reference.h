// The library's own answers for a measurement file, obtained in this process by setting
// the stand-in data library from the file (wavelengths in thousandths of a nanometre,
// length factor = length in km * 100000) and calling the exports directly.
#ifndef DAR_TESTS_LIBRARY_REFERENCE_H
#define DAR_TESTS_LIBRARY_REFERENCE_H

#include <nlohmann/json.hpp>

#include <array>
#include <vector>

struct DispersionReference {
    int fit = 0, graphStatus = 0, zeroStatus = 0;
    double coef[5] = {};
    int coefKind = 0;
    double delays[4] = {};
    std::vector<double> graph; // the points the library wrote
    double max = 0.0, min = 0.0, division = 0.0, offset = 0.0;
    double zero = 0.0, zeroSlope = 0.0;
    std::vector<std::array<double, 4>> levels; // delay, dispersion, slope, total
};

// `file` is a measurement document; the selections are given explicitly.
DispersionReference libraryDispersion(const nlohmann::json &file, int aprox, int graph,
                                      int axisKind, double scale, const std::vector<double> &at);

struct AttenuationReference {
    int status = 0;
    double max = 0.0, min = 0.0;
    std::vector<double> graph;   // 451 positions
    std::vector<double> outputs; // a_SACalcLevel at each output wavelength
    std::vector<double> levels;  // a_SACalcLevel at `at`
};

AttenuationReference libraryAttenuation(const nlohmann::json &file, const std::vector<double> &at);

#endif
