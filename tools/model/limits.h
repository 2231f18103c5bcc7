// Limits a dispersion result is held against, and what holding it says: the categories
// (built in, or read from a customer's limits file), each limit's result and a file's
// verdict. analysis/check.h holds results against them; the writers show them.
#ifndef DAR_TOOLS_MODEL_LIMITS_H
#define DAR_TOOLS_MODEL_LIMITS_H

#include <string>
#include <vector>

namespace tool {

// What a limit, or a file's check, says: within the limit, outside it, or no verdict because
// the analysis failed or the fit does not determine the quantity.
// Marginal: the limit lies within the marker-resolution +- of the value (judged for lambda0
// and S0, the quantities with a +-), so marker resolution alone could change the verdict.
// NotChecked: no limits were held against the file (--check auto, and the file names no
// category or one without built-in limits); not a verdict, it never changes the exit status.
// NotChecked stays last: a batch worker's verdict is read back as any value up to it.
enum class Verdict { Pass, Fail, NotEvaluated, Marginal, NotChecked };
// "pass", "fail", "not evaluated", "marginal", "not checked": as the JSON and the summary
// CSV write it.
const char *verdictKey(Verdict verdict);

// The forms a limit takes, as a limits file (schemas/limits.schema.json) names them.
enum class LimitKind { Lambda0, S0, Dispersion, Slope, TotalDispersion, Band, MinAbsDispersion };

// A breakpoint of a band's curve: wavelength nm, dispersion coefficient ps/(nm km).
struct Breakpoint {
    double nm = 0.0;
    double value = 0.0;
};

// One limit: which quantity, its bounds, and where it applies.
struct Limit {
    LimitKind kind = LimitKind::Lambda0;
    std::string quantity; // the name the results carry, e.g. zeroDispersionWavelength
    std::string text;     // in words, with the unit
    bool hasMin = false, hasMax = false;
    double min = 0.0, max = 0.0;
    double wavelengthNm = 0.0;       // Dispersion, Slope, TotalDispersion
    double fromNm = 0.0, toNm = 0.0; // Band, MinAbsDispersion
    std::vector<Breakpoint> lower;   // Band: Dmin(lambda), empty when the band has none
    std::vector<Breakpoint> upper;   // Band: Dmax(lambda), empty when the band has none
    double minAbs = 0.0;             // MinAbsDispersion, ps/(nm km)
};

// A named set of limits a measurement is held against.
struct Category {
    std::string key;   // g652d
    std::string title; // ITU-T G.652.D
    std::vector<Limit> limits;
    std::string file; // the limits file it was read from; empty for a built-in category
    // Why no limits are held against the file, in words; empty when `limits` apply. A
    // category chosen by the file (--check auto) that has no built-in limits.
    std::string notChecked;
};

struct LimitResult {
    LimitKind kind = LimitKind::Lambda0;
    double wavelengthNm = 0.0; // a limit at a wavelength: where
    std::string quantity;      // zeroDispersionWavelength, zeroDispersionSlope
    std::string limit;         // in words, with the unit
    bool available = false;    // false when the run did not reach the value
    bool determined = true;    // false when the fit does not determine the value
    double value = 0.0;        // a band's: D at the worst wavelength
    // How far inside the limit the value lies (negative: outside by that much), in the
    // quantity's unit; for a band, the least over its wavelengths, at worstNm.
    double margin = 0.0;
    bool banded = false; // a band or |D| over a band: worstNm names where the margin is least
    double worstNm = 0.0;
    // A band's span and curves, as its limit gives them, for the graphs that draw it.
    double fromNm = 0.0, toNm = 0.0;
    std::vector<Breakpoint> lower, upper;
    double minAbs = 0.0;
    bool pass = false; // true only for Verdict::Pass
    Verdict verdict = Verdict::NotEvaluated;
};

struct CheckResult {
    // The limits file, for a customer's limits (whose outputs add each limit's margin and a
    // band's worst wavelength); empty for a built-in category.
    std::string limitsFile;
    std::string standard; // g652d
    std::string title;    // ITU-T G.652.D
    std::vector<LimitResult> limits;
    Verdict verdict = Verdict::NotEvaluated;
    std::string notEvaluated; // why, in words, when the verdict is NotEvaluated
    std::string notChecked;   // why, in words, when the verdict is NotChecked
};

// The overall verdict of a file's checks: the worst of those made, ranked as a check ranks
// its limits (fail, then not evaluated, then marginal, then pass); NotChecked when none was.
Verdict overallVerdict(const std::vector<CheckResult> &checks);
// A curve's value at nm, its breakpoints joined linearly (nm within the curve's span).
double curveAt(const std::vector<Breakpoint> &curve, double nm);
// A limit's quantity in words: "zero-dispersion wavelength", "D at 1550 nm".
std::string limitName(const LimitResult &limit);
// The unit of a limit's value and margin, and the printf format its value is shown with.
const char *limitUnit(LimitKind kind);
const char *limitFormat(LimitKind kind);
// True when every limit passes.
bool passes(const CheckResult &check);

} // namespace tool

#endif
