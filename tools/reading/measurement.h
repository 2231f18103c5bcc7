// A measurement file, read and checked: what the analyzer loads into the data library.
// The format is JSON (docs/measurement-format.md, schemas/measurement.schema.json).
#ifndef DAR_TOOLS_MEASUREMENT_H
#define DAR_TOOLS_MEASUREMENT_H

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

// Which section the command needs; Either: at least one of the two (the report).
enum class Section { Dispersion, Attenuation, Either };

// Checks the text of a measurement (files/input_file.h reads it); `name` is used in
// messages. On failure returns false with `error` naming the file and the field (or the
// parse position) and what was wrong.
bool parseMeasurement(const std::string &name, const std::string &text, Section needed,
                      Measurement &out, std::string &error);

} // namespace tool

#endif
