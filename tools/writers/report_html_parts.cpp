#include "writers/report_html_parts.h"

#include "text/text_format.h"
#include "writers/markup_escape.h"

#include <cstring>
#include <string>

namespace tool {
namespace html {

std::string text(const std::string &raw) {
    return escapeMarkup(raw);
}

std::string fileText(const std::string &raw) {
    // The references escaping writes hold none of the four characters.
    const std::string escaped = escapeMarkup(raw);
    std::string out;
    out.reserve(escaped.size() + escaped.size() / 4);
    for (char c : escaped) {
        out += c;
        if (c == '/' || c == '.' || c == '-' || c == '_') out += "<wbr>";
    }
    return out;
}

std::string shown(const char *fmt, double value) {
    std::string out;
    appendShown(out, fmt, value);
    return out;
}

void appendShown(std::string &out, const char *fmt, double value) {
    const size_t from = out.size();
    appendFormat(out, fmt, value);
    // A value that rounds to zero shows without a sign.
    if (out.size() > from && out[from] == '-' &&
        out.find_first_not_of("-0.", from) == std::string::npos)
        out.erase(from, 1);
}

namespace {

// The pieces below for a quantity or unit named by a literal or by a string.
template <typename Text> void attributes(std::string &out, const Text &quantity, double value) {
    out += " data-quantity=\"";
    appendEscapedMarkup(out, quantity);
    out += "\" data-value=\"";
    appendGeneral(out, value, 17);
    out += '"';
}

template <typename Text>
void cell(std::string &out, const Text &quantity, const char *fmt, double value) {
    out += "<td class=\"num\"";
    attributes(out, quantity, value);
    out += '>';
    appendShown(out, fmt, value);
    out += "</td>";
}

template <typename Text>
void spread(std::string &out, const Text &quantity, const char *fmt, double value,
            const std::string &unitText) {
    out += "<span";
    attributes(out, quantity, value);
    out += ">\xC2\xB1 ";
    appendShown(out, fmt, value);
    if (!unitText.empty()) {
        out += ' ';
        out += unit(unitText);
    }
    out += "</span>";
}

} // namespace

std::string valueAttributes(const std::string &quantity, double value) {
    std::string out;
    attributes(out, quantity, value);
    return out;
}

void appendValueAttributes(std::string &out, const char *quantity, double value) {
    attributes(out, quantity, value);
}

std::string valueCell(const std::string &quantity, const char *fmt, double value) {
    std::string out;
    cell(out, quantity, fmt, value);
    return out;
}

void appendValueCell(std::string &out, const char *quantity, const char *fmt, double value) {
    cell(out, quantity, fmt, value);
}

std::string unit(const std::string &ascii) {
    // Exponents as they occur in units and formulas: ^2, ^4, ^-2, ^-4.
    static const char *const kPlain[] = {"^-2", "^-4", "^2", "^4"};
    static const char *const kSuperscript[] = {"\xE2\x81\xBB\xC2\xB2", "\xE2\x81\xBB\xE2\x81\xB4",
                                               "\xC2\xB2", "\xE2\x81\xB4"};
    std::string out;
    for (size_t at = 0; at < ascii.size();) {
        size_t k = ascii[at] == '^' ? 0 : 4; // every exponent starts with '^'
        while (k < 4 && ascii.compare(at, std::strlen(kPlain[k]), kPlain[k]) != 0)
            ++k;
        if (k < 4) {
            out += kSuperscript[k];
            at += std::strlen(kPlain[k]);
        } else {
            out += ascii[at++];
        }
    }
    return text(out);
}

std::string fibreName(const FileReport &file) {
    if (!file.fibre.identifier.empty()) return file.fibre.identifier;
    const size_t slash = file.path.find_last_of('/');
    return slash == std::string::npos ? file.path : file.path.substr(slash + 1);
}

std::string fibreNameText(const FileReport &file) {
    return file.fibre.identifier.empty() ? fileText(fibreName(file)) : text(file.fibre.identifier);
}

std::string plusMinus(const std::string &quantity, const char *fmt, double value,
                      const std::string &unitText) {
    std::string out;
    spread(out, quantity, fmt, value, unitText);
    return out;
}

void appendPlusMinus(std::string &out, const char *quantity, const char *fmt, double value,
                     const std::string &unitText) {
    spread(out, quantity, fmt, value, unitText);
}

std::string zeroSpread(const DispersionResult &r) {
    if (!r.spread.available) return "\xC2\xB1 not available";
    return plusMinus("markerResolution.zeroDispersionWavelength", "%.3f", r.spread.zeroPlusMinusNm,
                     "nm");
}

std::string extrapolatedMark() {
    return " <span class=\"small\" data-quantity=\"extrapolated\">extrapolated</span>";
}

std::string rmsCell(const DispersionResult &r, bool brief) {
    if (!r.quality.available) return "<td class=\"na\">not available</td>";
    if (!fitDetermined(r))
        return "<td class=\"na\" data-quantity=\"notDetermined\">not determined (" +
               fitPointsText(r) + ")</td>";
    if (!fitThroughPoints(r)) return valueCell("rmsResidual", "%.3f", r.quality.rmsResidual);
    return "<td class=\"num\"" + valueAttributes("rmsResidual", r.quality.rmsResidual) + ">" +
           shown("%.3f", r.quality.rmsResidual) +
           (brief ? "<span class=\"small\" data-quantity=\"throughThePoints\"> exact</span>"
                  : "<span class=\"spread\" data-quantity=\"throughThePoints\">through the "
                    "points</span>") +
           "</td>";
}

std::string anchor(size_t index, const char *suffix) {
    return format("fibre-%zu%s", index + 1, suffix);
}

std::string cellVerdict(Verdict v, const Qualifiers &q, bool brief) {
    std::string keys;
    for (const std::string &k : qualifierKeys(q))
        keys += (keys.empty() ? "" : ", ") + (!brief                ? k
                                              : k == "extrapolated" ? std::string("extrap.")
                                                                    : std::string("marg."));
    const bool shown = !keys.empty() && v != Verdict::NotEvaluated && v != Verdict::NotChecked;
    return text(verdictText(v)) + (shown ? "<span class=\"note\">(" + keys + ")</span>" : "");
}

const char *verdictClass(Verdict v, const Qualifiers &q) {
    switch (v) {
    case Verdict::Pass:
        return q.marginal ? "marginal" : "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::Undecided:
    case Verdict::ModelDependent:
        return "marginal";
    default:
        return "na";
    }
}

std::string qualifierAttribute(const Qualifiers &q) {
    std::string keys;
    for (const std::string &k : qualifierKeys(q))
        keys += (keys.empty() ? "" : " ") + k;
    return keys.empty() ? "" : " data-qualifiers=\"" + keys + "\"";
}

} // namespace html
} // namespace tool
