// libFuzzer harness of the analyzer's other readers: limits files and route files. An input
// is one byte choosing the reader (bit 0: route file; bit 1, for a limits file: pick the
// category "Example cable requirements" by name rather than the file's only one) followed by
// the file's text (seeds: limits/itu-t.json, limits/examples/, a route file written by
// scripts/test-fuzz.sh; fuzz/side_files.dict holds both schemas' keys). Beyond crashes and
// sanitizer reports it fails on an exception that escapes, on a refusal without a message
// naming the file, and on an accepted file that breaks a rule the reader promises: a limit's
// min above its max, a wavelength outside where fibres are measured, a category asking for
// more than kMaxLimitEvaluations evaluations, a band with curves out of order, the band's
// sample wavelengths not ascending; a route without spans, with a span file named
// twice or empty, or with a length outside a measurement file's bounds.
#include "analysis/check.h"
#include "model/units.h"
#include "model/wavelengths.h"
#include "reading/limits_file.h"
#include "reading/route_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tool;

constexpr const char *kName = "side.json";

[[noreturn]] void fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "side files fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool ascending(const std::vector<Breakpoint> &curve) {
    for (size_t i = 1; i < curve.size(); ++i)
        if (!(curve[i - 1].nm < curve[i].nm)) return false;
    return true;
}

void checkCategory(const Category &c) {
    size_t evaluations = 0;
    for (const Limit &l : c.limits) {
        evaluations += limitEvaluations(l);
        if (l.hasMin && l.hasMax && !(l.min <= l.max)) fail("a limit", "min above max");
        if (l.kind == LimitKind::Lambda0 &&
            ((l.hasMin && !plausibleNm(l.min)) || (l.hasMax && !plausibleNm(l.max))))
            fail("a lambda0 limit", "a bound outside where fibres are measured");
        if (!bandKind(l.kind)) {
            if (l.kind != LimitKind::Lambda0 && l.kind != LimitKind::S0 &&
                !plausibleNm(l.wavelengthNm))
                fail("a limit at a wavelength", "outside where fibres are measured");
            continue;
        }
        if (!(l.fromNm < l.toNm) || !plausibleNm(l.fromNm) || !plausibleNm(l.toNm))
            fail("a band", "its span is empty, reversed or outside where fibres are measured");
        if (!ascending(l.lower) || !ascending(l.upper)) fail("a band", "a curve out of order");
        const std::vector<double> at = bandWavelengths(l);
        for (size_t i = 1; i < at.size(); ++i)
            if (!(at[i - 1] < at[i])) fail("a band's wavelengths", "not strictly ascending");
    }
    if (evaluations > kMaxLimitEvaluations) fail("a category", "more evaluations than allowed");
    // Holding a result that reached nothing against the category gives no verdict, whatever
    // its limits.
    const CheckResult check = checkAgainst(c, DispersionResult{});
    if (check.verdict != Verdict::NotEvaluated) fail("a check", "a verdict on no result");
    (void)limitSampleWavelengths(c);
}

void checkRoute(const std::vector<RouteFileSpan> &spans) {
    if (spans.empty()) fail("a route", "no span");
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].file.empty()) fail("a route", "a span without a file");
        for (size_t k = 0; k < i; ++k)
            if (spans[k].file == spans[i].file) fail("a route", "a span file named twice");
        if (spans[i].hasLength &&
            !(spans[i].lengthKm >= kMinLengthKm && spans[i].lengthKm <= kMaxLengthKm))
            fail("a route", "a length outside a measurement file's bounds");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string error;
    try {
        bool accepted = false;
        if ((data[0] & 1) != 0) {
            std::vector<RouteFileSpan> spans;
            accepted = parseRouteFile(
                kName, text, [](const std::string &file) { return file; }, spans, error);
            if (accepted) checkRoute(spans);
        } else {
            Category category;
            const std::string name = (data[0] & 2) != 0 ? "example cable requirements" : "";
            accepted = parseLimits(kName, text, name, category, error);
            if (accepted) checkCategory(category);
        }
        if (!accepted && error.find(kName) == std::string::npos)
            fail("a refusal", "its message does not name the file: " + error);
    } catch (const std::exception &e) {
        fail("an exception escaped", e.what());
    }
    return 0;
}
