// The measurement the analyzer holds: what a measurement file says, read and checked
// (reading/measurement.h), or made from a fibre model (simulate/). Plain records that every
// folder may use; the data library is loaded from them (analysis/).
#ifndef DAR_TOOLS_MODEL_MEASUREMENT_H
#define DAR_TOOLS_MODEL_MEASUREMENT_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct DispersionInput {
    bool present = false;
    double wavelengthNm[4] = {};           // as written in the file
    int32_t wavelengthThousandths[4] = {}; // the data library's integer form
    int32_t marker[4] = {};
    bool takesPart[4] = {};
    int32_t reference = 0;
    double lengthKm = 0.0;
    int aprox = 0;
    int graph = 1;
    int axisKind = 0;
    double scale = 0.0;             // per division, nm or THz; 0 when the file gives none
    std::vector<double> levelsAtNm; // empty: the four measured wavelengths
};

struct AttenuationInput {
    bool present = false;
    double measuredNm[4] = {};
    double attenuationDbPerKm[4] = {};
    std::vector<int32_t> outputNm;              // 1..100 whole nanometres
    std::vector<std::array<double, 4>> weights; // one row per output wavelength
    double graphStartNm = 1200.0;
    double graphNmPerPosition = 1.0;
    std::vector<double> levelsAtNm; // empty: the four measured wavelengths
};

// The optional `fibre` object: what the engineer wrote about the fibre measured. Shown in
// every report, JSON document and plot caption; never given to the library.
struct FibreInfo {
    bool present = false;
    std::string identifier, cable, operatorName, date, instrument, notes; // empty: not given
    std::string category; // the fibre's category, e.g. G.655.D; --check auto holds it to it
    bool hasTemperature = false;
    double temperatureC = 0.0;
};

struct Measurement {
    std::string path;
    std::string description;
    FibreInfo fibre;
    DispersionInput dispersion;
    AttenuationInput attenuation;
};

} // namespace tool

#endif
