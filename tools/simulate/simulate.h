// `dar4410 simulate`: a measurement file from a physical fibre model, the markers made
// by inverting the fit's marker-to-delay conversion and rounding to the marker
// resolution.
#ifndef DAR_TOOLS_SIMULATE_H
#define DAR_TOOLS_SIMULATE_H

#include "model/measurement.h"

#include <string>
#include <vector>

namespace tool {

struct SimulateOptions {
    std::string measure = "cd"; // cd, sa or both: which sections to write
    std::string description;
    FibreInfo fibre; // written as the file's `fibre` object when any member is given
    // Dispersion: the fibre and how it is measured.
    double lambda0Nm = 1312.0;
    double slope = 0.088; // at lambda0, ps/(nm^2 km)
    double lengthKm = 25.0;
    double groupIndex = 1.4677; // at the reference wavelength; sets the absolute markers
    std::vector<double> wavelengthsNm = {1310.0, 1490.0, 1550.0, 1625.0};
    std::vector<int> takesPart = {1, 1, 1, 1};
    int reference = 0;
    int markerStep = 1; // marker resolution in marker steps of 50.03 ps
    std::string aprox = "sellmeier3", graph = "delay", axis = "wavelength";
    double scale = 0.0; // 0: not written, the analyzer's default
    // Attenuation: measured wavelengths and the output grid.
    std::vector<double> saWavelengthsNm = {1310.0, 1383.0, 1550.0, 1625.0};
    int saFromNm = 1260, saToNm = 1650, saStepNm = 5;
};

// The measurement file's text, or "" with `error` set.
std::string simulateMeasurement(const SimulateOptions &options, std::string &error);

} // namespace tool

#endif
