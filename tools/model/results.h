// What an analysis returned: the exports' answers and what they published in the data
// library, one record for a dispersion run and one for an attenuation run, with the
// analyzer's own statistics over them (fit quality, the spread of the re-fits) and its
// warnings. analysis/ fills them; the writers, the checks and the summaries read them.
#ifndef DAR_TOOLS_MODEL_RESULTS_H
#define DAR_TOOLS_MODEL_RESULTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// The selections a dispersion run uses: the file's, overridden by the command line.
struct DispersionSettings {
    int aprox = 0;
    int graph = 1;
    int axisKind = 0;
    double scale = 0.0;             // per division, nm or THz
    std::vector<double> levelsAtNm; // wavelengths for levels and total dispersion
    // Wavelengths at which limits need the fitted curve (a band's 0.1 nm steps and
    // breakpoints, a limit's wavelength); evaluated apart from the levels, never shown as one.
    std::vector<double> limitSamplesAtNm;
    // Wavelengths at which the re-fits at half a marker step evaluate D, the slope and the
    // total dispersion, keeping each re-fit's values: where a check judges its limits, whose
    // +- it needs.
    std::vector<double> spreadAtNm;
    // The re-fits at half a marker step give D and the slope at each level as well (compare
    // and route need their +-; the other commands spare the calls).
    bool levelSpread = false;
};

struct StepFailure {
    std::string step;   // the export that returned -1, or that was not called
    std::string cause;  // in plain words
    bool called = true; // false: the analyzer refused the call, whose arguments were unsafe
};

// The graph array as the library filled it, with the axis value of each position.
struct GraphArray {
    std::vector<double> axisValue; // a_PositionToWlen / a_PositionToFreq of each position
    std::vector<double> value;
};

struct MeasuredRow {
    double wavelengthNm = 0.0; // the wavelength the library used: thousandths * 0.001
    bool takesPart = false;
    double relativeDelay = 0.0; // published by the fit, ps/km
    double fittedDelay = 0.0;   // a_CDCalcLevel, ps/km
    int position = 0;           // on the graph's axis
};

struct LevelRow {
    double wavelengthNm = 0.0;
    double delay = 0.0;      // ps/km
    double dispersion = 0.0; // ps/(nm km)
    double slope = 0.0;      // ps/(nm^2 km)
    double total = 0.0;      // ps/nm
};

// How well the fitted curve meets the measured delays at the wavelengths that take part
// (residual = relative delay - fitted delay, ps/km).
struct FitQuality {
    bool available = false; // false until the fit and its levels succeeded
    double rmsResidual = 0.0;
    double maxAbsResidual = 0.0;
};

// How far marker resolution moves the results: the library re-fitted with every marker
// moved by half a marker step either way (16 sign combinations), each combination's
// results from the exports. Low and high are the extremes over the re-fits that succeeded.
// The +- of each quantity is the largest distance of a re-fit from the nominal result,
// max(high - nominal, nominal - low).
struct ResolutionSpread {
    bool available = false;                   // false when no re-fit could be made
    std::string reason;                       // why not, when not available
    int fits = 0;                             // re-fits whose results entered the extremes, of 16
    double zeroLowNm = 0.0, zeroHighNm = 0.0; // zero-dispersion wavelength
    double slopeLow = 0.0, slopeHigh = 0.0;   // slope there, ps/(nm^2 km)
    std::vector<double> totalLow, totalHigh;  // total dispersion at each level wavelength
    double zeroPlusMinusNm = 0.0, slopePlusMinus = 0.0;
    std::vector<double> totalPlusMinus;
    // D and the slope at each level wavelength, when the settings ask for them (levelSpread);
    // empty otherwise.
    std::vector<double> dispersionPlusMinus, levelSlopePlusMinus;
    // Each re-fit's values at settings.spreadAtNm, in that order (delay left 0; total
    // dispersion for the nominal length), one vector per re-fit that entered the extremes.
    std::vector<std::vector<LevelRow>> refitSamples;
};

// Whether the fit describes the measurement: its RMS residual against the largest one that
// marker resolution, and a stated delay uncertainty, leave room for.
struct FitGate {
    // False where the residual tests nothing: the fit did not complete, or it has as many
    // coefficients as points and passes through them (or more, and is not determined).
    bool tested = false;
    double rmsPsPerKm = 0.0;
    double thresholdPsPerKm = 0.0;
    bool fromOption = false; // --max-rms set the threshold
    bool describes = true;
};

struct DispersionResult {
    DispersionSettings settings;
    double lengthKm = 0.0;
    double lengthFactor = 0.0;
    int reference = 0;
    int takingPart = 0;
    double rangeLowNm = 0.0, rangeHighNm = 0.0; // fitting range
    // Stages reached, in order; a failure stops the run.
    bool fitted = false, graphed = false, scaled = false, zeroFound = false, levelled = false;
    StepFailure failure; // step empty when everything succeeded
    MeasuredRow measured[4];
    int coefKind = 0;
    double coef[5] = {};
    double graphMax = 0.0, graphMin = 0.0; // published by a_CDMakeGraph
    GraphArray graph;
    double division = 0.0, offset = 0.0; // a_CDGetVertScale
    double zeroNm = 0.0;                 // a_CDGetZeroDispWavelen
    double zeroSlope = 0.0;              // a_CDCalcLevel at zeroNm
    int zeroPosition = 0;
    std::vector<LevelRow> levels;
    std::vector<LevelRow> limitSamples; // at settings.limitSamplesAtNm, in that order
    FitQuality quality;
    ResolutionSpread spread;
    std::vector<std::string> warnings;
};

// Whether the wavelengths that take part determine the curve: at least as many as the
// approximation has coefficients. With fewer, the library's fit still completes, but its
// coefficients (and the zero-dispersion wavelength, the slope and the residuals from them)
// are decided by rounding, not by the measurement.
bool fitDetermined(const DispersionResult &result);
// Exactly as many wavelengths as coefficients: the curve passes through the points, and its
// residuals are rounding, not a figure of the fit's quality.
bool fitThroughPoints(const DispersionResult &result);
// "4 wavelengths for 5 coefficients"
std::string fitPointsText(const DispersionResult &result);
// A level outside the fitting range (the wavelengths that take part): the curve is
// extrapolated there.
bool extrapolated(const DispersionResult &result, double wavelengthNm);

// Where a wavelength lies on the attenuation graph, by the data library's answer.
struct SaPosition {
    int32_t returned = 0; // dg_WavelenToPosition's 32-bit answer
    int16_t read = 0;     // its low 16 bits, signed: the position the library uses
    // On the graph: the answer itself lies in 0..450 (so the library reads it unchanged).
    bool onGraph() const { return returned >= 0 && returned <= 450; }
};

struct OutputRow {
    int32_t wavelengthNm = 0;
    SaPosition position;
    double attenuation = 0.0; // a_SACalcLevel at the output wavelength, dB/km
};

struct SaLevelRow {
    double wavelengthNm = 0.0;
    SaPosition position;
    double level = 0.0; // dB/km
};

struct AttenuationResult {
    std::vector<double> levelsAtNm;
    bool graphed = false, levelled = false;
    StepFailure failure;
    std::vector<OutputRow> outputs;
    double graphMax = 0.0, graphMin = 0.0; // published by a_SAMakeGraph
    std::vector<double> graph;             // the data library's 451 positions
    std::vector<SaLevelRow> levels;
    // The stand-in's position rule, for the graph's axis.
    double graphStartNm = 0.0, graphNmPerPosition = 1.0;
    // The measured attenuations, as the file gave them, and their positions, for the plot.
    double measuredNm[4] = {}, measuredDbPerKm[4] = {};
    SaPosition measuredPosition[4];
};

} // namespace tool

#endif
