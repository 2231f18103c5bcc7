// Every colour the analyzer draws or prints with, named by what it means: the graphs' (SVG,
// --plot and the report's figures), the report's keys to them, its verdict cells and its
// page. One meaning has one colour, and one colour one meaning, in every output; this is the
// one place a colour is written (tests/tools/writers/palette_test.py holds the writers to
// it), and the report's style sheet takes them as custom properties (--curve, ...).
#ifndef DAR_TOOLS_PALETTE_H
#define DAR_TOOLS_PALETTE_H

namespace tool {
namespace palette {

// On the graphs.
// The fitted curve and what is read off it: its levels, a batch's values of it.
constexpr const char *kCurve = "#1f5fbf";
// Measured points, and the residuals at them.
constexpr const char *kMeasured = "#6a3d9a";
// The zero-dispersion wavelength.
constexpr const char *kZeroDispersion = "#2ca02c";
// A limit: its curves, lines and bars, and the ring of the value judged against it.
constexpr const char *kLimit = "#b35c00";
// A value outside its limit: its ring, and the FAIL verdict.
constexpr const char *kFailure = "#c62828";
// The stretches where the curve is extrapolated (outside the fitting range; the attenuation
// graph's, held flat by the library), with the edge of the key's sample and their label.
constexpr const char *kExtrapolated = "#e8e8e8";
constexpr const char *kExtrapolatedEdge = "#b0b0b0";
constexpr const char *kExtrapolatedText = "#606060";
// The tint of a band of wavelengths a budget is held over (the route's C and L bands).
constexpr const char *kBand = "#e3edf9";

// Verdicts, in the report's cells: a pass, and a verdict the +- or the model could turn
// (marginal, undecided, model-dependent; warnings too) in its ink on its ground.
constexpr const char *kPass = "#14632a";
constexpr const char *kMarginal = "#7a4a00";
constexpr const char *kMarginalGround = "#fff3cd";

// The neutral parts: text, paper, frame, grid and rules.
constexpr const char *kInk = "#111";
constexpr const char *kPaper = "white";
constexpr const char *kFrame = "black";
constexpr const char *kGrid = "#d0d0d0";
constexpr const char *kZeroLine = "#808080";
constexpr const char *kRule = "#bbb";              // table borders; a strip plot's divisions
constexpr const char *kRuleLight = "#ddd";         // a strip plot's rows
constexpr const char *kQuiet = "#555";             // small print, notes, what is not available
constexpr const char *kCaption = "#333";           // a figure's key
constexpr const char *kUnavailable = "#999";       // the frame of a graph not drawn
constexpr const char *kHeaderGround = "#eef2f8";   // table headings
constexpr const char *kNotesGround = "#fafafa";    // the summary's line of notes
constexpr const char *kSelectedGround = "#f3f7ff"; // the run's own approximation

// The colours by the names the report's style sheet gives them, as custom properties.
struct NamedColour {
    const char *name, *colour;
};
constexpr NamedColour kNamed[] = {
    {"curve", kCurve},
    {"measured", kMeasured},
    {"zero-dispersion", kZeroDispersion},
    {"limit", kLimit},
    {"failure", kFailure},
    {"extrapolated", kExtrapolated},
    {"extrapolated-edge", kExtrapolatedEdge},
    {"extrapolated-text", kExtrapolatedText},
    {"band", kBand},
    {"pass", kPass},
    {"marginal", kMarginal},
    {"marginal-ground", kMarginalGround},
    {"ink", kInk},
    {"paper", kPaper},
    {"frame", kFrame},
    {"grid", kGrid},
    {"zero-line", kZeroLine},
    {"rule", kRule},
    {"rule-light", kRuleLight},
    {"quiet", kQuiet},
    {"caption", kCaption},
    {"unavailable", kUnavailable},
    {"header-ground", kHeaderGround},
    {"notes-ground", kNotesGround},
    {"selected-ground", kSelectedGround},
};

} // namespace palette
} // namespace tool

#endif
