// The pieces that the HTML report's files share: escaped text, numbers shown rounded
// with their full value beside them for machines, names of fibres and units.
#ifndef DAR_TOOLS_REPORT_HTML_PARTS_H
#define DAR_TOOLS_REPORT_HTML_PARTS_H

#include "writers/report_html.h"

#include <string>

namespace tool {
namespace html {

// Text from files and the command line, escaped.
std::string text(const std::string &raw);
// A file's name or path escaped, with a line-break opportunity (<wbr>) after each / . - _
// in it: a narrow cell breaks it there and nowhere else (never inside a word, as an overflow
// rule would); the summary's descriptions likewise.
std::string fileText(const std::string &raw);
// A number rounded by `fmt` for the reader; -0 shows as 0.
std::string shown(const char *fmt, double value);
void appendShown(std::string &out, const char *fmt, double value);
// The attributes that carry a quantity's exact value: data-quantity and data-value, the
// value with 17 significant digits, which reads back to the same double.
std::string valueAttributes(const std::string &quantity, double value);
void appendValueAttributes(std::string &out, const char *quantity, double value);
// A table cell holding a number.
std::string valueCell(const std::string &quantity, const char *fmt, double value);
void appendValueCell(std::string &out, const char *quantity, const char *fmt, double value);
// A unit written with superscripts: ps/(nm^2 km) as ps/(nm² km).
std::string unit(const std::string &ascii);
// The fibre's name: its identifier, else the file's name.
std::string fibreName(const FileReport &file);
// The same escaped, a file's name with fileText's break opportunities.
std::string fibreNameText(const FileReport &file);
// A marker-resolution ± (ResolutionSpread's, as every output shows it): "± 0.367 nm",
// its value in data-quantity `quantity`.
std::string plusMinus(const std::string &quantity, const char *fmt, double value,
                      const std::string &unit);
void appendPlusMinus(std::string &out, const char *quantity, const char *fmt, double value,
                     const std::string &unit);
// The ± of the zero-dispersion wavelength, or words saying that it is not available.
std::string zeroSpread(const DispersionResult &result);
// The mark of a level outside the fitting range.
std::string extrapolatedMark();
// The RMS residual's cell: the value, marked where the curve passes through the points (a
// line under it, or with `brief` a word beside it, which keeps the summary's rows to their
// height: the cell does not wrap), words where the fit is not determined or the value not
// available.
std::string rmsCell(const DispersionResult &result, bool brief = false);
// A verdict in a table cell: its word, and its qualifiers on a line under it, so that the
// tables keep to the printed page: "pass" and "(marginal, extrapolated)"; `brief` (the
// summary's columns, whose heading says so) "(marg., extrap.)".
std::string cellVerdict(Verdict verdict, const Qualifiers &qualifiers, bool brief);
// A verdict's class in the page's colours: pass, a marginal pass or no clear verdict
// (undecided, model-dependent) marginal, fail, no verdict na.
const char *verdictClass(Verdict verdict, const Qualifiers &qualifiers);
// The qualifiers as an attribute, " data-qualifiers=\"marginal extrapolated\"", or "".
std::string qualifierAttribute(const Qualifiers &qualifiers);
// The run's limits in words: the categories (a list's titles), or one category's limits, or
// "none (run without --check)"; escaped.
std::string runLimitsText(const ReportHeader &header);
// The decision rule in words, with the delay uncertainty when one was stated; escaped.
std::string runRuleText(const ReportHeader &header);
// The job's fields that it gives, as a table of two pairs a row; escaped.
std::string jobTable(const Job &job);
// A certificate for each cable of the run (the groups of one cable together), each a printed
// page: the job, the limits and decision rule, the verdict counts, the statistics of the
// quantities the limits bound, the fibres that fail, are marginal or have no verdict with
// the reason, and a sign-off block in print.
std::string certificatesHtml(const ReportHeader &header, const BatchStatistics &statistics);
// An element id for the file at `index` (0-based) with a suffix.
std::string anchor(size_t index, const char *suffix = "");

// The page's parts.
std::string fibreSection(const ReportEntry &entry, size_t index, size_t count);
// The graphs of a dispersion measurement; the residual and slope graphs a quarter of the
// page's width where a band's zoomed graph takes the other quarter beside them.
void delayChart(std::string &out, const ReportEntry &entry, const std::string &id);
void residualChart(std::string &out, const ReportEntry &entry, const std::string &id, bool quarter);
void dispersionChart(std::string &out, const ReportEntry &entry, const std::string &id);
void slopeChart(std::string &out, const ReportEntry &entry, const std::string &id, bool quarter);
// A band limit's span of a check, zoomed on a graph of its own.
struct BandZoom {
    const CheckResult *check;
    double fromNm, toNm;
};
// The spans of the band limits of the file's checks, each check's once; none where the run
// did not reach the samples the checks judged.
std::vector<BandZoom> bandZooms(const ReportEntry &entry);
// A band's zoomed graph, a quarter of the page's width.
void bandChart(std::string &out, const ReportEntry &entry, const BandZoom &zoom,
               const std::string &id);
void attenuationChart(std::string &out, const ReportEntry &entry, const std::string &id);

} // namespace html
} // namespace tool

#endif
