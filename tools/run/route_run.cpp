/*
 * Analyses a route's spans in order, adds up their dispersion and holds the total against the
 * budgets. runRoute gathers the spans from the command line or a route file, passes each one's
 * text to analyseSpanText, then has routeOfSpans build the total from the stored results. Order
 * matters: when no levels are given, the first span sets those of all the later ones. The report,
 * CSV and graph are written only after every span and the total have succeeded, and the budgets'
 * verdict then decides the exit status.
 */
#include "run/route_run.h"

#include "analysis/analysis.h"
#include "analysis/route.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/platform.h"
#include "model/names.h"
#include "model/route.h"
#include "reading/measurement.h"
#include "reading/route_file.h"
#include "run/archive_run.h"
#include "text/decimal.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/route/route_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tool {

// `levels` is both input and output: empty on the first call it takes that span's levels, and on
// later calls it overrides theirs. Input that is refused gives kExitBadInput, an analysis that
// fails gives kExitFailed. Every message is made printable here, so the caller prints it as it is.
int analyseSpanText(const RouteFileSpan &named, const std::string &text, const RunOptions &o,
                    const std::vector<double> &samplesNm, std::vector<double> &levels,
                    RouteSpan &span, std::string &error) {
    const std::string &path = named.file;
    Measurement m;
    span.report.path = path;
    if (!parseMeasurement(path, text, Section::Dispersion, m, error)) {
        error = printable(error);
        return kExitBadInput;
    }
    span.report.fibre = std::move(m.fibre);
    // Must come before the input is copied and the settings are derived, so that both see the
    // route file's length. Without one, the measurement's own length stands.
    if (named.hasLength) m.dispersion.lengthKm = named.lengthKm;
    // The input and settings are kept with the span because routeOfSpans analyses it a second
    // time.
    span.input = m.dispersion;
    span.settings = dispersionSettings(m.dispersion, o);
    std::string problem = dispersionWavelengthProblem(m.dispersion, span.settings, o);
    if (problem.empty()) problem = scaleProblem(span.settings, o);
    if (!problem.empty()) {
        error = printable(path) + ": " + printable(problem);
        return kExitBadInput;
    }
    // The later spans at the first one's levels.
    if (levels.empty())
        levels = span.settings.levelsAtNm;
    else
        span.settings.levelsAtNm = levels;
    span.settings.limitSamplesAtNm = samplesNm;
    span.report.dispersion = runDispersionSteps(span.input, span.settings);
    // A failed step is recorded but does not return yet: the archive below is to receive the
    // failed span's report too.
    if (!span.report.dispersion.failure.step.empty()) {
        span.report.status = Status::Failed;
        span.report.error = failureText(span.report.dispersion.failure);
    }
    // The archive keeps the whole fibre record; of it the route keeps only what its outputs
    // show: a span costs its analysis and its identifier, not its notes.
    archiveFileNow(o, "route", span.report, text, false, kExitOk);
    FibreInfo shown;
    shown.present = span.report.fibre.present;
    shown.identifier = span.report.fibre.identifier;
    // Swapped, not assigned: an assignment would keep the notes' buffers' capacity.
    std::swap(span.report.fibre, shown);
    if (span.report.dispersion.failure.step.empty()) return kExitOk;
    error = printable(path) + ": " + span.report.error;
    return kExitFailed;
}

std::vector<DispersionResult> spanResults(const std::vector<RouteSpan> &spans) {
    std::vector<DispersionResult> results;
    for (const RouteSpan &s : spans)
        results.push_back(s.report.dispersion);
    return results;
}

// Fills report.route and appends to report.spans, so the report should come in without spans. The
// first problem found is the one reported: a message from routeProblem is kept, as the budget
// checks set `error` only while it is empty.
bool routeOfSpans(const std::vector<RouteSpan> &spans, const RouteOptions &r,
                  const std::vector<double> &levels, RouteReport &report, std::string &error) {
    const std::vector<DispersionResult> results = spanResults(spans);
    std::vector<std::string> names;
    for (const RouteSpan &s : spans)
        names.push_back(printable(s.report.path));
    error = routeProblem(results, names);
    std::vector<RouteBudget> budgets;
    for (const KeyedNumber &k : r.budgets) {
        RouteBudget b;
        b.key = k.key;
        b.maximum = k.value;
        // A band budget keeps its key and has no wavelength to parse; any other key must be a
        // number that budgetKeyProblem accepts.
        b.band = k.key == "c" || k.key == "l";
        if (!b.band) parseDecimal(k.key, b.wavelengthNm);
        for (const RouteBudget &earlier : budgets)
            if (error.empty() && earlier.band == b.band && earlier.key == b.key &&
                earlier.wavelengthNm == b.wavelengthNm)
                error = "--max-total: " + k.key + " is given twice";
        // The match with a level is exact. With levels 1310 and 1550, a budget at 1625 is refused,
        // while c and l need no level.
        if (error.empty() && !b.band &&
            std::find(levels.begin(), levels.end(), b.wavelengthNm) == levels.end())
            error = "--max-total: " + k.key +
                    " nm is not a level of the route (choose the levels with --at)";
        budgets.push_back(b);
    }
    if (!error.empty()) return false;
    // Accumulated before the second analysis, because the extremes' wavelengths are read from this
    // result.
    report.route = accumulateRoute(results);
    // Each span again at the levels and the bands' extremes, with its re-fits at half a
    // marker step, for the +- there.
    std::vector<double> at = levels;
    // An extreme that falls on a level is not added again, so each wavelength is evaluated once.
    for (double nm : routeExtremeWavelengths(report.route))
        if (std::find(at.begin(), at.end(), nm) == at.end()) at.push_back(nm);
    std::vector<DispersionResult> refitted;
    for (const RouteSpan &s : spans) {
        // Works on a copy, so the span keeps the settings of its first analysis. The curve samples
        // are dropped, since only the spread is wanted from this run.
        DispersionSettings settings = s.settings;
        settings.levelsAtNm = at;
        settings.limitSamplesAtNm.clear();
        settings.levelSpread = true;
        refitted.push_back(runDispersion(s.input, settings));
        report.spans.push_back(s.report);
        // Only the spread is taken from the second run; the other values in the report stay those
        // of the first analysis, which the total was added up from.
        report.spans.back().dispersion.spread = refitted.back().spread;
    }
    // The +- goes in before judging, as a budget lying within it can be left undecided.
    addRoutePlusMinus(report.route, refitted);
    judgeRoute(report.route, budgets, r.run.rules);
    return true;
}

// Accepts c, l or a finite number above 0 without spaces: 1550 passes, while 0 and -5 are refused.
std::string budgetKeyProblem(const std::string &key) {
    double nm = 0.0;
    if (key == "c" || key == "l" ||
        (parseDecimal(key, nm) && std::isfinite(nm) && nm > 0.0 &&
         key.find(' ') == std::string::npos))
        return "";
    return "unknown place \"" + key +
           "\"; expected c (the C band), l (the L band) or a level wavelength in nm (1550)";
}

int runRoute(const RouteOptions &r) {
    // A copy, because a route file's spans are added to its file list below.
    RunOptions o = r.run;
    // The spans: the command line's files at their own lengths, or the route file's.
    std::vector<RouteFileSpan> named;
    std::string error;
    if (r.routeFile.empty()) {
        if (o.files.empty()) {
            std::fprintf(stderr, "dar4410: route: name the spans' files, or a route file with "
                                 "--route-file\n");
            return kExitBadInput;
        }
        if (o.files.size() > kMaxRouteSpans) {
            std::fprintf(stderr,
                         "dar4410: route: %zu spans; a route has at most %zu, on the command "
                         "line as in a route file\n",
                         o.files.size(), kMaxRouteSpans);
            return kExitBadInput;
        }
        // No length is set, so analyseSpanText leaves the one in the measurement file.
        for (const std::string &f : o.files)
            named.push_back({f, false, 0.0});
    } else {
        std::string text;
        // Span names in the route file are resolved by pathBeside against the route file's own
        // path, not taken as they stand.
        if (!readInput(r.routeFile, text, error, InputKind::Route) ||
            !parseRouteFile(
                r.routeFile, text,
                [&](const std::string &file) { return pathBeside(r.routeFile, file); }, named,
                error)) {
            std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
            return kExitBadInput;
        }
        // One measurement under two names ("a.json", "./a.json", a link) is named twice too.
        std::vector<platform::NodeInfo> nodes(named.size());
        for (size_t i = 0; i < named.size() && error.empty(); ++i) {
            std::string reason;
            // A file that cannot be inspected is passed over here; reading it later decides
            // whether the run goes on.
            if (!platform::inspect(named[i].file, nodes[i], reason)) continue;
            // Each span is compared with the earlier ones only, so a pair is met once and the
            // message names the later span first.
            for (size_t k = 0; k < i && error.empty(); ++k)
                if (nodes[i].kind != platform::NodeKind::Absent &&
                    nodes[k].kind != platform::NodeKind::Absent && nodes[i].id == nodes[k].id)
                    error = r.routeFile + ": spans[" + std::to_string(i) +
                            "].file: the file of spans[" + std::to_string(k) +
                            "] again, by another name; each span's measurement once";
        }
        if (!error.empty()) {
            std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
            return kExitBadInput;
        }
        // From here both ways of naming spans look alike: runInputs gets the files from o in
        // either case.
        for (const RouteFileSpan &s : named)
            o.files.push_back(s.file);
    }
    // Only paths and labels at this point, for the check made before any measurement is read; the
    // contents follow in `written`.
    std::vector<OutputFile> outputs{
        {o.output.empty() ? kStandardStream : o.output, "", "the route's report"}};
    if (!o.csv.empty()) outputs.push_back({o.csv, "", "the route CSV"});
    if (!o.plot.empty()) outputs.push_back({o.plot, "", "the route's graph"});
    std::vector<InputFile> inputs = runInputs(o);
    if (!r.routeFile.empty()) inputs.push_back({r.routeFile, "the route file"});
    if (!checkBeforeReading(inputs, outputs) || !openRunArchive(o)) return kExitBadInput;
    // Sized from o.files but indexed together with `named`, so both must hold the same spans in
    // the same order.
    std::vector<RouteSpan> spans(o.files.size());
    std::vector<double> levels = o.at; // the route's: --at's, else the first span's
    const std::vector<double> samplesNm = routeSampleWavelengths(!o.plot.empty());
    for (size_t i = 0; i < spans.size(); ++i) {
        std::string text;
        if (!readInput(named[i].file, text, error)) {
            std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
            return kExitBadInput;
        }
        // The first span that is refused or fails ends the run with its own status, since a total
        // lacking a span would not be the route's.
        const int status = analyseSpanText(named[i], text, o, samplesNm, levels, spans[i], error);
        if (status != kExitOk) {
            std::fprintf(stderr, "dar4410: %s\n", error.c_str());
            return status;
        }
    }
    RouteReport report;
    report.routeFile = r.routeFile;
    // One flag per span, in span order, telling whether its length came from the route file.
    for (const RouteFileSpan &s : named)
        report.lengthFromRouteFile.push_back(s.hasLength);
    if (!routeOfSpans(spans, r, levels, report, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    std::vector<OutputFile> written{
        {outputs[0].path, o.json ? routeJson(report) : routeText(report), outputs[0].label}};
    if (!o.csv.empty()) written.push_back({o.csv, routeCsv(report), "the route CSV"});
    // The graph's totals are added up from the first analyses, which hold the curve samples; the
    // second ones were run without them.
    if (!o.plot.empty())
        written.push_back(
            {o.plot, routePlot(report, routeGraphTotals(spanResults(spans))), "the route's graph"});
    // The outputs are written before the verdict is looked at, so a route that exceeds a budget
    // still leaves its report.
    if (!writeOutputs(written, inputs, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    // Without budgets there is nothing to judge, and the run succeeds whatever the total.
    if (r.budgets.empty()) return kExitOk;
    if (failing(report.route.verdict)) {
        std::fprintf(stderr, "dar4410: the route's total dispersion exceeds a budget\n");
        return kExitCheckFailed;
    }
    if (withoutClearVerdict(report.route.verdict)) {
        std::fprintf(stderr, "dar4410: a budget is undecided: it lies within the \u00b1 of the "
                             "route's total dispersion (--decision-rule guarded)\n");
        return kExitNotEvaluated;
    }
    return kExitOk;
}

} // namespace tool
