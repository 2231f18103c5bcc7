// Limits a dispersion result is held against, and what holding it says: the categories
// (built in, or read from a customer's limits file), the decision rule that turns a value,
// its limit and its +- into a verdict, each limit's result and a file's verdict.
// analysis/check.h holds results against them; the writers show them.
#ifndef DAR_TOOLS_MODEL_LIMITS_H
#define DAR_TOOLS_MODEL_LIMITS_H

#include <string>
#include <utility>
#include <vector>

namespace tool {

// What a limit, a check or a file says:
// - Pass, Fail: the decision rule decided (a qualifier may say it was close: marginal);
// - Undecided: the guarded rule could not decide, the limit lying within the value's +-;
// - ModelDependent: the fits that describe the measurement give different verdicts;
// - NotEvaluated: no verdict, because the analysis failed, the fit does not determine or
//   does not describe the measurement, or the value is not a finite number;
// - NotChecked: no limits were held against the file (--check auto, and the file names no
//   category or one without built-in limits); not a verdict, it never changes the exit
//   status.
// NotChecked stays last: a batch worker's verdict is read back as any value up to it.
enum class Verdict { Pass, Fail, Undecided, ModelDependent, NotEvaluated, NotChecked };
// "pass", "fail", "undecided", "model-dependent", "not evaluated", "not checked": as the
// JSON and the CSV files write it.
const char *verdictKey(Verdict verdict);
// The verdicts ranked, worst highest: fail, not evaluated, model-dependent, undecided, pass,
// not checked. A check's verdict is the worst of its limits', a file's the worst of its
// checks'.
int verdictRank(Verdict verdict);
Verdict worseVerdict(Verdict a, Verdict b);
// The exit-status meaning of a verdict: a failure (3), no clear verdict (4), or neither.
bool failing(Verdict verdict);
bool withoutClearVerdict(Verdict verdict);

// What a verdict carries besides itself.
struct Qualifiers {
    // The limit lies within the value's +- (marker resolution, widened by a stated delay
    // uncertainty): marker resolution alone could turn the verdict.
    bool marginal = false;
    // The value was judged outside the fitting range, where the curve is extrapolated.
    bool extrapolated = false;
};
// "marginal", "extrapolated", in that order, those that hold.
std::vector<std::string> qualifierKeys(const Qualifiers &qualifiers);
// A verdict in words, as every readable output writes it: "pass", "FAIL", "undecided",
// "model-dependent", "not evaluated", "not checked", with its qualifiers in brackets:
// "pass (marginal)", "FAIL (marginal, extrapolated)". The one place that chooses the word
// for a failure.
std::string verdictText(Verdict verdict, const Qualifiers &qualifiers = {});
// The same for a tolerance on a change or a budget on a total, whose failure is "EXCEEDED":
// "pass", "EXCEEDED (marginal)", "undecided".
std::string toleranceVerdictText(Verdict verdict, bool marginal);

// How a measured value, its limit and its +- become a verdict (the decision rule a
// conformity statement names, ILAC-G8:09/2019 and ISO 14253-1:2017).
enum class DecisionRule {
    // The measured value decides: pass inside (or on) the limit, fail outside; "marginal"
    // qualifies a verdict whose limit lies within the +-.
    Simple,
    // Pass only inside by more than the +-, fail only outside by more than the +-;
    // otherwise undecided.
    Guarded,
};
const char *decisionRuleKey(DecisionRule rule); // simple, guarded
// The rule stated in one sentence, for the reports.
const char *decisionRuleText(DecisionRule rule);
// The rule whose key is `key`; false when none is.
bool findDecisionRule(const std::string &key, DecisionRule &rule);

struct Decision {
    Verdict verdict = Verdict::NotEvaluated;
    bool marginal = false;
};
// The rule applied to a margin (how far inside the limit the value lies, negative outside)
// and the value's +-; `plusMinusKnown` false when the re-fits gave none, which the simple
// rule does without and the guarded rule cannot decide without. A margin that is not a
// number gives no verdict.
Decision decide(DecisionRule rule, double margin, double plusMinus, bool plusMinusKnown);

// How a run judges, beyond the limits themselves.
struct CheckRules {
    DecisionRule rule = DecisionRule::Simple;
    // The instrument's own bound on each measured one-way group delay, ps (--delay-
    // uncertainty): added to half a marker step in every +- and in the fit's threshold.
    double delayUncertaintyPs = 0.0;
    // The largest RMS residual, ps/km, at which a fit describes the measurement
    // (--max-rms); 0: derived from the marker resolution.
    double maxRmsPsPerKm = 0.0;
};

// The forms a limit takes, as a limits file (schemas/limits.schema.json) names them.
enum class LimitKind {
    Lambda0,
    S0,
    Dispersion,
    Slope,
    TotalDispersion,
    Band,             // D between curves over a band
    MinAbsDispersion, // |D| at least a value over a band
    MaxAbsDispersion, // |D| at most a value over a band
    DispersionSpread, // D of one sign over a band, Dmax - Dmin at most a value
};
// A limit over a band of wavelengths (judged at its worst wavelength), not at one value.
bool bandKind(LimitKind kind);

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
    double fromNm = 0.0, toNm = 0.0; // the band kinds
    std::vector<Breakpoint> lower;   // Band: Dmin(lambda), empty when the band has none
    std::vector<Breakpoint> upper;   // Band: Dmax(lambda), empty when the band has none
    double minAbs = 0.0;             // MinAbsDispersion, ps/(nm km)
    double maxAbs = 0.0;             // MaxAbsDispersion, ps/(nm km)
    double maxSpread = 0.0;          // DispersionSpread, ps/(nm km)
};

// Where a category's values come from, as its limits file names it.
struct LimitsSource {
    std::string recommendation, edition, table, url, reference, note;
};

// A named set of limits a measurement is held against.
struct Category {
    std::string key;   // g652d; a customer's category: its name
    std::string title; // ITU-T G.652.D
    std::vector<Limit> limits;
    std::string file; // the limits file it was read from; empty for a built-in category
    // Why no limits are held against the file, in words; empty when `limits` apply. A
    // category chosen by the file (--check auto) that has no built-in limits.
    std::string notChecked;
    LimitsSource source;
};

// A limit's verdict under one fit that describes the measurement, where several do.
struct ModelVerdict {
    std::string aprox; // sellmeier3, quadratic, sellmeier5
    double value = 0.0;
    double margin = 0.0;
    Verdict verdict = Verdict::NotEvaluated;
};

struct LimitResult {
    LimitKind kind = LimitKind::Lambda0;
    double wavelengthNm = 0.0; // a limit at a wavelength: where
    std::string quantity;      // zeroDispersionWavelength, zeroDispersionSlope
    std::string limit;         // in words, with the unit
    bool available = false;    // false when the run did not reach the value
    bool determined = true;    // false when the fit does not determine the value
    // The judged value: the quantity, or over a band D (|D| for the |D| kinds, Dmax - Dmin
    // for a spread) at the worst wavelength.
    double value = 0.0;
    // Its +-: marker resolution (the re-fits at half a marker step), widened by a stated
    // delay uncertainty; plusMinusKnown false when the re-fits gave none.
    double plusMinus = 0.0;
    bool plusMinusKnown = false;
    // How far inside the limit the value lies (negative: outside by that much), in the
    // quantity's unit; for a band, the least over its wavelengths, at worstNm.
    double margin = 0.0;
    bool banded = false; // a band kind: worstNm names where the margin is least
    double worstNm = 0.0;
    // Why the limit has no verdict (a value that is not a finite number); empty otherwise.
    std::string notEvaluated;
    // A band's span and curves, as its limit gives them, for the graphs that draw it.
    double fromNm = 0.0, toNm = 0.0;
    std::vector<Breakpoint> lower, upper;
    double minAbs = 0.0, maxAbs = 0.0, maxSpread = 0.0;
    // Bounds of a limit at one value, for the graphs and the outputs.
    bool hasMin = false, hasMax = false;
    double min = 0.0, max = 0.0;
    // The parts of the judged wavelengths that lie outside the fitting range, ascending
    // (a limit at one wavelength: that wavelength twice).
    std::vector<std::pair<double, double>> extrapolatedParts;
    // The verdict under each fit that describes the measurement, the run's own first, when
    // others were compared.
    std::vector<ModelVerdict> models;
    Qualifiers qualifiers;
    Verdict verdict = Verdict::NotEvaluated;
};

struct CheckResult {
    // The limits file, for a customer's limits; empty for a built-in category.
    std::string limitsFile;
    std::string standard; // g652d
    std::string title;    // ITU-T G.652.D
    LimitsSource source;
    CheckRules rules;
    std::vector<LimitResult> limits;
    Verdict verdict = Verdict::NotEvaluated;
    Qualifiers qualifiers;    // any limit's
    std::string notEvaluated; // why, in words, when the verdict is NotEvaluated
    std::string notChecked;   // why, in words, when the verdict is NotChecked
};

// The overall verdict of a file's checks: the worst of those made (verdictRank);
// NotChecked when none was.
Verdict overallVerdict(const std::vector<CheckResult> &checks);
// Every qualifier of the checks that have a verdict.
Qualifiers overallQualifiers(const std::vector<CheckResult> &checks);
// Where a band kind is evaluated: every 0.1 nm from fromNm (fromNm + k/10), toNm, and each
// breakpoint of its curves; ascending, each once. Empty for a limit at one value.
std::vector<double> bandWavelengths(const Limit &limit);
// The most evaluations a category may ask for: the wavelengths of its bands and its limits
// at one value, summed over its limits, so that a file cannot ask for millions of points.
constexpr size_t kMaxLimitEvaluations = 20000;
// The evaluations a limit asks for: its band's wavelengths, or 1.
size_t limitEvaluations(const Limit &limit);
// A curve's value at nm, its breakpoints joined linearly (nm within the curve's span).
double curveAt(const std::vector<Breakpoint> &curve, double nm);
// A limit's quantity in words: "zero-dispersion wavelength", "D at 1550 nm".
std::string limitName(const LimitResult &limit);
// The unit of a limit's value and margin, and the printf format its value is shown with.
const char *limitUnit(LimitKind kind);
const char *limitFormat(LimitKind kind);
// A limit's kind as a limits file names it: lambda0, s0, ..., dispersionSpread.
const char *limitKindKey(LimitKind kind);
// A limit's result on one line, for the fibres a certificate names: "zero-dispersion
// wavelength 1326.624 nm (1300 to 1324 nm): FAIL, margin -2.624".
std::string limitResultLine(const LimitResult &limit);
// Why a file's checks give no clean pass, in words, each check that does not after its
// title ("ITU-T G.652.D: zero-dispersion wavelength ..."), joined by "; "; empty for a
// clean pass (or no check).
std::string checksReason(const std::vector<CheckResult> &checks);
// True when the check passes (a marginal pass included).
bool passes(const CheckResult &check);

} // namespace tool

#endif
