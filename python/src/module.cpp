// dar4410._core: the analyzer's own reading, analysis and JSON writer (dar4410_tool) and the
// library's graph export, for the Python package around it (python/dar4410/__init__.py).
//
// The library and the stand-in data library keep their state per process (the bound graph
// buffer and axis record, the fit's coefficients, the data library's selections and
// markers): one analysis must run from loading the data library to its last export before
// another begins. Every entry point below therefore takes one module mutex, and holds it
// with Python's global interpreter lock released, so that other Python threads run while
// the library works; no Python object is touched while the lock is released, and the GIL
// is never requested while the mutex is held.
#include "analysis/analysis.h"
#include "analysis/categories.h"
#include "analysis/check.h"
#include "analysis/graph_size.h"
#include "analysis/statistics.h"
#include "dar4410.h"
#include "files/input_file.h"
#include "model/names.h"
#include "model/units.h"
#include "model/version.h"
#include "reading/builtin_categories.h"
#include "reading/limits_file.h"
#include "reading/measurement.h"
#include "run/option_rules.h"
#include "run/run.h"
#include "text/printable.h"
#include "vudu4410_sim.h"
#include "writers/chart.h"
#include "writers/report.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace py = pybind11;

namespace {

// The library's lock. Recursive: a thread inside dar4410.lowlevel.session() holds it across
// its calls, and each call takes it again. Made of a plain mutex and its holder rather than
// a std::recursive_mutex, so that the child of a fork can release what its one thread took
// before the fork: a recursive pthread mutex records its holder by the kernel's thread id,
// which the child's thread does not share, and refuses to be released there.
class LibraryLock {
  public:
    void lock() {
        if (holder_.load() == std::this_thread::get_id()) {
            ++depth_;
            return;
        }
        mutex_.lock();
        holder_.store(std::this_thread::get_id());
        depth_ = 1;
    }
    void unlock() {
        if (--depth_ > 0) return;
        holder_.store(std::thread::id());
        mutex_.unlock();
    }

  private:
    std::mutex mutex_;
    // Only the holder writes it; another thread reads an id that is never its own.
    std::atomic<std::thread::id> holder_{std::thread::id()};
    int depth_ = 0; // the holder's
};
LibraryLock gLibrary;

// The run whose own fit the library's coefficient store holds (a Run's id), so that its next
// graph needs no new fit; 0 when nobody knows. Read and written under gLibrary.
uint64_t gFitOwner = 0;

// Runs `work` with the GIL released and the library's state to itself. Whatever `work` does
// to the library may replace the coefficients, so no run owns the fit afterwards.
template <typename F> auto exclusive(F work) -> decltype(work()) {
    py::gil_scoped_release release;
    std::lock_guard<LibraryLock> lock(gLibrary);
    gFitOwner = 0;
    return work();
}

// The same for a graph, which keeps track of the fit itself.
template <typename F> auto exclusiveGraph(F work) -> decltype(work()) {
    py::gil_scoped_release release;
    std::lock_guard<LibraryLock> lock(gLibrary);
    return work();
}

// A float64 array over `values`, which the array keeps alive as its base object: the
// numbers stay where they were written, no copy is made.
py::array_t<double> arrayOver(std::unique_ptr<std::vector<double>> values) {
    std::vector<double> *owned = values.release();
    py::capsule base(owned, [](void *p) { delete static_cast<std::vector<double> *>(p); });
    return py::array_t<double>({static_cast<py::ssize_t>(owned->size())}, {sizeof(double)},
                               owned->data(), base);
}

// The options of a `cd` or `sa` run, as the command line gives them (empty: the file's).
struct Options {
    std::string command; // "cd" or "sa"
    std::string aprox, graph, axis;
    std::optional<double> scale; // none: the file's
    std::vector<double> at;
    std::vector<std::string> checks;                         // built-in categories, or {"auto"}
    std::string limitsName, limitsText, limitsCategory;      // a limits file, when given
    std::string decisionRule = "simple";                     // simple or guarded
    std::optional<double> delayUncertaintyPs, maxRmsPsPerKm; // none: the analyzer's defaults
};

// The run's options, or false with the message of a limits file the analyzer refuses.
bool runOptions(const Options &in, tool::RunOptions &o, std::string &error) {
    o.command = in.command == "sa" ? tool::Command::Attenuation : tool::Command::Dispersion;
    o.aprox = in.aprox;
    o.graph = in.graph;
    o.axis = in.axis;
    o.scale = in.scale.value_or(0.0);
    o.at = in.at;
    o.builtIn = tool::builtInCategories();
    // The command line's rules, each stated once (run/option_rules.h).
    if (in.scale)
        error = tool::valueProblem("scale", *in.scale, "nm or THz per division", tool::kScaleRange);
    if (error.empty()) error = tool::levelWavelengthsProblem(in.at);
    if (error.empty() && in.delayUncertaintyPs)
        error = tool::valueProblem("delay_uncertainty", *in.delayUncertaintyPs, "ps",
                                   tool::kDelayUncertaintyRange);
    if (error.empty() && in.maxRmsPsPerKm)
        error = tool::valueProblem("max_rms", *in.maxRmsPsPerKm, "ps/km", tool::kMaxRmsRange);
    if (error.empty() && !tool::checkKeys(in.checks, o.builtIn, false, o.checks, error))
        error = "check: " + error;
    if (!error.empty()) return false;
    if (!tool::findDecisionRule(in.decisionRule, o.rules.rule)) {
        error = "decision_rule: \"" + tool::asciiShown(in.decisionRule) +
                "\" is not one of simple, guarded";
        return false;
    }
    o.rules.delayUncertaintyPs = in.delayUncertaintyPs.value_or(0.0);
    o.rules.maxRmsPsPerKm = in.maxRmsPsPerKm.value_or(0.0);
    if (!in.limitsName.empty()) {
        o.limits = in.limitsName;
        o.limitsCategory = in.limitsCategory;
        if (!tool::parseLimits(in.limitsName, in.limitsText, in.limitsCategory, o.limitsFile,
                               error))
            return false;
    }
    return true;
}

// A cell count of one CSV line's part, its quoted fields' commas not counted.
size_t csvCellCount(const std::string &cells) {
    size_t count = 1;
    bool quoted = false;
    for (char c : cells) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) ++count;
    }
    return count;
}

// One analysis as the result keeps it: the analyzer's record of the file, what a graph
// under other selections needs (the measurement, read again at the first such graph only),
// and the analysis' own graph, which costs nothing to give again.
struct Run {
    uint64_t id = 0;
    tool::Command command = tool::Command::Dispersion;
    std::string name, text;
    // The run's selections as the options gave them (empty, 0: the file's).
    std::string aprox, graph, axis;
    double scale = 0.0;
    tool::FileReport report;
    tool::RunOptions options;      // for the summary CSV's limit columns
    tool::RunOptions graphOptions; // a graph's selections, under gLibrary
    bool read = false;
    tool::Measurement measurement;
};

std::atomic<uint64_t> gNextRun{1};

// What a run gives Python: its status, the failed export as a field of its own, the JSON
// document and the run.
struct Analysis {
    std::string status; // ok, failed, invalid (the JSON's words)
    std::string error;  // the analyzer's message, when not ok
    std::string step;   // the export that returned -1 (or was not called), when failed
    std::string json;   // the document `dar4410 cd --json` / `sa --json` prints
    std::shared_ptr<Run> run;
};

Analysis analyze(const std::string &name, const std::string &text, const Options &in) {
    return exclusive([&] {
        Analysis a;
        tool::RunOptions o;
        if (!runOptions(in, o, a.error)) {
            // As the analyzer shows it: the message names the limits file.
            a.status = "invalid";
            a.error = tool::printable(a.error);
            return a;
        }
        auto run = std::make_shared<Run>();
        run->id = gNextRun++;
        run->command = o.command;
        run->name = name;
        run->text = text;
        run->aprox = in.aprox;
        run->graph = in.graph;
        run->axis = in.axis;
        run->scale = in.scale.value_or(0.0);
        run->report = tool::analyzeText(name, text, o);
        tool::FileReport &report = run->report;
        a.status = tool::statusKey(report.status);
        a.error = report.error;
        if (report.status == tool::Status::Failed)
            a.step = o.command == tool::Command::Dispersion ? report.dispersion.failure.step
                                                            : report.attenuation.failure.step;
        a.json = tool::jsonReport(o.command, {report});
        // What only the checks needed: the curve at every wavelength of the bands and the
        // re-fits' samples, the largest part of a checked record.
        tool::DispersionResult &r = report.dispersion;
        r.limitSamples = {};
        r.settings.limitSamplesAtNm = {};
        r.settings.spreadAtNm = {};
        r.spread.refitSamples = {};
        run->options = std::move(o);
        if (report.status != tool::Status::Invalid) a.run = run;
        return a;
    });
}

// The summary CSV's heading and row of the run by the analyzer's writer, the heading over
// the file's own levels: (heading, row, cells before the levels, the level wavelengths,
// cells per level, whether the statistics by cable take the file's values). Made when asked
// for (a DataFrame, a pickle), not with every analysis.
py::tuple runSummary(Run &run) {
    std::string heading, row;
    std::vector<double> levels;
    size_t headCells = 0, levelCells = 0;
    bool analysed = false;
    exclusive([&] {
        const tool::FileReport &report = run.report;
        const std::vector<tool::Category> categories = tool::csvCategories(run.options);
        const tool::CsvRow csv = tool::summaryCsvRow(run.command, report, categories);
        for (const auto &level : csv.levels)
            if (std::find(levels.begin(), levels.end(), level.first) == levels.end())
                levels.push_back(level.first);
        std::sort(levels.begin(), levels.end());
        heading = tool::summaryCsvHeading(run.command, levels, categories);
        row = tool::summaryCsvLine(csv, levels);
        headCells = csvCellCount(csv.head);
        levelCells = csv.levelCells;
        analysed = run.command == tool::Command::Dispersion &&
                   tool::statisticsSample(report, report.status == tool::Status::Ok).analysed;
    });
    return py::make_tuple(heading, row, headCells, levels, levelCells, analysed);
}

// The file's text, or the analyzer's message about why it cannot be read.
py::tuple readFile(const std::string &path, bool limits) {
    std::string text, error;
    const tool::InputKind kind = limits ? tool::InputKind::Limits : tool::InputKind::Measurement;
    const bool ok = exclusive([&] { return tool::readInput(path, text, error, kind); });
    if (!ok) return py::make_tuple(false, py::str(tool::fileError(path, error)));
    return py::make_tuple(true, py::bytes(text));
}

// Empty when the analyzer accepts the measurement for `section` (cd, sa or either).
std::string validate(const std::string &name, const std::string &text, const std::string &section) {
    return exclusive([&] {
        tool::Measurement m;
        std::string error;
        const tool::Section s = section == "cd"   ? tool::Section::Dispersion
                                : section == "sa" ? tool::Section::Attenuation
                                                  : tool::Section::Either;
        if (tool::parseMeasurement(name, text, s, m, error)) return std::string();
        return tool::fileError(name, error);
    });
}

py::array_t<double> readOnly(py::array_t<double> a) {
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

// A read-only view of `values`, kept alive by `owner` (the Run that holds them).
py::array_t<double> viewOf(const std::vector<double> &values, py::handle owner) {
    py::array_t<double> a({static_cast<py::ssize_t>(values.size())}, {sizeof(double)},
                          values.data(), owner);
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

// The positions' wavelengths or frequencies of the last axes drawn: they depend on the
// axis record alone, and converting every position costs more than a graph without powers.
struct AxisValues {
    int16_t axisKind = 0;
    double scale = 0.0;
    std::shared_ptr<const std::vector<double>> values;
};
std::vector<AxisValues> gAxes; // under gLibrary, the most recent last
constexpr size_t kAxesKept = 8;

// The kept values of the axis (kind, scale), null when they are not kept.
std::shared_ptr<const std::vector<double>> keptAxis(int axisKind, double scale) {
    for (size_t i = 0; i < gAxes.size(); ++i)
        if (gAxes[i].axisKind == axisKind &&
            std::memcmp(&gAxes[i].scale, &scale, sizeof scale) == 0) {
            std::rotate(gAxes.begin() + i, gAxes.begin() + i + 1, gAxes.end());
            return gAxes.back().values;
        }
    return nullptr;
}

void keepAxis(int axisKind, double scale, std::shared_ptr<const std::vector<double>> values) {
    if (gAxes.size() == kAxesKept) gAxes.erase(gAxes.begin());
    gAxes.push_back({static_cast<int16_t>(axisKind), scale, std::move(values)});
}

py::array_t<double> arrayOfShared(std::shared_ptr<const std::vector<double>> values) {
    auto *owner = new std::shared_ptr<const std::vector<double>>(std::move(values));
    py::capsule base(owner, [](void *p) {
        delete static_cast<std::shared_ptr<const std::vector<double>> *>(p);
    });
    py::array_t<double> a({static_cast<py::ssize_t>((*owner)->size())}, {sizeof(double)},
                          (*owner)->data(), base);
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

struct GraphOut {
    std::string status = "ok", error, step;
    std::unique_ptr<std::vector<double>> value;
    std::shared_ptr<const std::vector<double>> axis;
    int graph = 0, axisKind = 0;
};

// The dispersion graph of `run` under `s`, by the analyzer's own graph step; the fit is made
// again only when the library's coefficients are no longer the run's own (another analysis,
// graph or low-level call came in between).
GraphOut drawDispersion(Run &run, const tool::DispersionSettings &s) {
    GraphOut g;
    g.graph = s.graph;
    g.axisKind = s.axisKind;
    g.axis = keptAxis(s.axisKind, s.scale);
    std::shared_ptr<std::vector<double>> axis;
    if (!g.axis) axis = std::make_shared<std::vector<double>>();
    g.value.reset(new std::vector<double>());
    tool::StepFailure failure;
    const bool drawn = tool::drawDispersionGraph(run.measurement.dispersion, s, gFitOwner == run.id,
                                                 *g.value, axis.get(), failure);
    gFitOwner = drawn ? run.id : 0;
    if (!drawn) {
        g.status = "failed";
        g.step = failure.step;
        g.error = failure.cause.empty() ? "a_CDMakeGraph returned -1" : tool::failureText(failure);
        g.value.reset();
        return g;
    }
    if (axis) {
        keepAxis(s.axisKind, s.scale, axis);
        g.axis = axis;
    }
    return g;
}

// What a graph gives Python: (status, message, failed export) when it is not made, else
// ("ok", kind, unit, axis kind, axis unit, axis, value).
py::tuple graphFailure(const std::string &status, const std::string &error,
                       const std::string &step) {
    return py::make_tuple(status, error, step);
}

py::tuple dispersionGraphTuple(int graph, int axisKind, py::array_t<double> axis,
                               py::array_t<double> value) {
    return py::make_tuple("ok", tool::graphInfo(graph).key, tool::graphInfo(graph).unit,
                          tool::axisInfo(axisKind).key, tool::axisInfo(axisKind).unit, axis, value);
}

// The graph of `self` (a Run): the analysis' own when no selection is given or the
// selections come to the analysis' own, else drawn under them.
py::tuple runGraph(py::object self, const std::string &kind, const std::string &axis,
                   std::optional<double> givenScale) {
    Run &run = self.cast<Run &>();
    // "refused": an option the command line would refuse, in its words.
    if (givenScale) {
        const std::string problem =
            tool::valueProblem("scale", *givenScale, "nm or THz per division", tool::kScaleRange);
        if (!problem.empty()) return graphFailure("refused", problem, "");
    }
    const double scale = givenScale.value_or(0.0);
    const tool::FileReport &report = run.report;
    if (run.command == tool::Command::Attenuation) {
        const tool::AttenuationResult &r = report.attenuation;
        if (!r.graphed) return graphFailure("failed", report.error, r.failure.step);
        // The stand-in's rule for the positions' wavelengths, as the analyzer's --csv writes
        // them.
        std::unique_ptr<std::vector<double>> wavelengths(new std::vector<double>());
        for (size_t p = 0; p < r.graph.size(); ++p)
            wavelengths->push_back(r.graphStartNm + p * r.graphNmPerPosition);
        return py::make_tuple("ok", "attenuation", "dB/km", "wavelength", "nm",
                              arrayOfShared(std::move(wavelengths)), viewOf(r.graph, self));
    }
    const tool::DispersionResult &own = report.dispersion;
    GraphOut g;
    bool ownGraph = true;
    if (!kind.empty() || !axis.empty() || scale > 0.0)
        g = exclusiveGraph([&] {
            GraphOut out;
            if (!run.read) {
                if (!tool::parseMeasurement(run.name, run.text, tool::Section::Dispersion,
                                            run.measurement, out.error)) {
                    out.status = "invalid";
                    out.error = tool::fileError(run.name, out.error);
                    return out;
                }
                run.read = true;
            }
            // Kept from graph to graph: a run's options are costlier to make than its graph.
            tool::RunOptions &o = run.graphOptions;
            o.aprox = run.aprox;
            o.graph = kind.empty() ? run.graph : kind;
            o.axis = axis.empty() ? run.axis : axis;
            o.scale = scale > 0.0 ? scale : run.scale;
            const tool::DispersionSettings chosen =
                tool::dispersionSettings(run.measurement.dispersion, o);
            out.error = tool::scaleProblem(chosen, o);
            if (!out.error.empty()) {
                out.status = "invalid";
                return out;
            }
            ownGraph = chosen.graph == own.settings.graph &&
                       chosen.axisKind == own.settings.axisKind &&
                       std::memcmp(&chosen.scale, &own.settings.scale, sizeof chosen.scale) == 0;
            if (ownGraph) return out;
            // Of the analysis' settings only the graph's change.
            tool::DispersionSettings s = own.settings;
            s.graph = chosen.graph;
            s.axisKind = chosen.axisKind;
            s.scale = chosen.scale;
            return drawDispersion(run, s);
        });
    if (g.status != "ok") return graphFailure(g.status, g.error, g.step);
    if (ownGraph) {
        if (!own.graphed)
            return graphFailure(tool::statusKey(report.status), report.error, own.failure.step);
        return dispersionGraphTuple(own.settings.graph, own.settings.axisKind,
                                    viewOf(own.graph.axisValue, self),
                                    viewOf(own.graph.value, self));
    }
    return dispersionGraphTuple(g.graph, g.axisKind, arrayOfShared(std::move(g.axis)),
                                readOnly(arrayOver(std::move(g.value))));
}

// Each check's bands as arrays, in the order of the JSON's checks and their limits: for a
// band kind the wavelengths it is judged at and, where it bounds D between two curves, the
// lower and upper bound there (NaN where it has none); None for a limit at one value.
py::list runBandCurves(py::object self) {
    Run &run = self.cast<Run &>();
    py::list checks;
    for (const tool::CheckResult &c : run.report.checks) {
        py::list limits;
        for (const tool::LimitResult &l : c.limits) {
            if (!tool::bandKind(l.kind)) {
                limits.append(py::none());
                continue;
            }
            tool::Limit limit;
            limit.kind = l.kind;
            limit.fromNm = l.fromNm;
            limit.toNm = l.toNm;
            limit.lower = l.lower;
            limit.upper = l.upper;
            std::unique_ptr<std::vector<double>> nm(
                new std::vector<double>(tool::bandWavelengths(limit)));
            std::unique_ptr<std::vector<double>> lower(new std::vector<double>());
            std::unique_ptr<std::vector<double>> upper(new std::vector<double>());
            for (double wl : *nm) {
                double low = NAN, high = NAN;
                if (l.kind == tool::LimitKind::Band) {
                    if (!l.lower.empty()) low = tool::curveAt(l.lower, wl);
                    if (!l.upper.empty()) high = tool::curveAt(l.upper, wl);
                } else if (l.kind == tool::LimitKind::MaxAbsDispersion) {
                    low = -l.maxAbs;
                    high = l.maxAbs;
                }
                lower->push_back(low);
                upper->push_back(high);
            }
            limits.append(py::make_tuple(arrayOver(std::move(nm)), arrayOver(std::move(lower)),
                                         arrayOver(std::move(upper))));
        }
        checks.append(limits);
    }
    return checks;
}

// The run's graph as --plot draws it, for a notebook's inline view: the clip path named
// for the run, so that several drawings on one page keep their own.
std::string runSvg(Run &run) {
    return exclusive([&] {
        const tool::FileReport &f = run.report;
        tool::Plot plot = run.command == tool::Command::Dispersion ? tool::dispersionChart(f)
                                                                   : tool::attenuationChart(f);
        const std::string id = std::to_string(run.id);
        plot.clipId = "dar4410-plot-" + id;
        std::string svg = tool::drawChart(plot);
        // The legend's group is named too; no other part refers to it.
        const std::string legend = "<g id=\"legend\">";
        const size_t at = svg.find(legend);
        if (at != std::string::npos)
            svg.replace(at, legend.size(), "<g id=\"dar4410-legend-" + id + "\">");
        return svg;
    });
}

bool runGraphed(const Run &run) {
    return run.command == tool::Command::Dispersion ? run.report.dispersion.graphed
                                                    : run.report.attenuation.graphed;
}

// ---- The exports one by one, against the stand-in data library --------------------------

// The binding of dar4410.lowlevel.bind_graph: the record and the buffer the library keeps
// pointers to, alive until the next binding (and the buffer while an array shows it).
CdGraphPos gBoundPos{};
std::shared_ptr<std::vector<double>> gBoundBuffer;

py::array_t<double> arrayShared(const std::shared_ptr<std::vector<double>> &values) {
    auto *owner = new std::shared_ptr<std::vector<double>>(values);
    py::capsule base(
        owner, [](void *p) { delete static_cast<std::shared_ptr<std::vector<double>> *>(p); });
    return py::array_t<double>({static_cast<py::ssize_t>(values->size())}, {sizeof(double)},
                               values->data(), base);
}

// Binds a new record and a buffer of exactly the points a_CDMakeGraph writes for it (one
// when the library would refuse the scale), so that no scale lets it write past the end.
py::array_t<double> bindGraph(int16_t axisKind, double scale) {
    std::shared_ptr<std::vector<double>> buffer = exclusive([&] {
        gBoundPos = CdGraphPos{};
        gBoundPos.axisKind = axisKind;
        gBoundPos.scale = scale;
        double scratch[1] = {0.0};
        a_SetCdGraphDataPos(scratch, &gBoundPos);
        const double expected = tool::graphPointCount(axisKind, scale);
        int32_t points = tool::boundPointCount(axisKind);
        if (!(expected >= 1.0 && expected <= tool::kMaxGraphPoints) || points < 1 ||
            points > tool::kMaxGraphPoints)
            points = 1;
        auto made = std::make_shared<std::vector<double>>(static_cast<size_t>(points), 0.0);
        gBoundBuffer = made;
        a_SetCdGraphDataPos(gBoundBuffer->data(), &gBoundPos);
        return made;
    });
    return arrayShared(buffer);
}

void unbindGraph() {
    exclusive([] {
        a_SetCdGraphDataPos(nullptr, nullptr);
        gBoundBuffer.reset();
    });
}

template <size_t N, typename T> py::list listOf(const T (&values)[N]) {
    py::list out;
    for (const T &v : values)
        out.append(v);
    return out;
}

py::dict simState() {
    VsimState copy = exclusive([] { return *vsim_state(); });
    py::dict d;
    d["aprox"] = copy.aprox;
    d["graph"] = copy.graph;
    d["wavelenNo"] = copy.wavelenNo;
    d["wavelength"] = listOf(copy.wavelength);
    d["marker"] = listOf(copy.marker);
    d["mark"] = listOf(copy.mark);
    d["lengthFactor"] = copy.lengthFactor;
    d["attenuation"] = listOf(copy.attenuation);
    d["saStartNm"] = copy.saStartNm;
    d["saNmPerPosition"] = copy.saNmPerPosition;
    d["cdMax"] = copy.cdMax;
    d["cdMin"] = copy.cdMin;
    d["delays"] = listOf(copy.delays);
    d["delaysStored"] = copy.delaysStored;
    d["cdMaxMinStored"] = copy.cdMaxMinStored;
    d["zeroDisp"] = copy.zeroDisp;
    d["zeroDispStored"] = copy.zeroDispStored;
    d["totalDisp"] = copy.totalDisp;
    d["totalDispStored"] = copy.totalDispStored;
    d["saMax"] = copy.saMax;
    d["saMin"] = copy.saMin;
    d["saMaxMinStored"] = copy.saMaxMinStored;
    std::unique_ptr<std::vector<double>> graph(
        new std::vector<double>(copy.saGraph, copy.saGraph + VSIM_SA_POSITIONS));
    d["saGraph"] = arrayOver(std::move(graph));
    return d;
}

// Sets the data library's answers by their names in VsimState.
void simSet(const py::dict &fields) {
    // Converted with the GIL held (a wrong type raises here), applied under the lock.
    std::vector<std::pair<std::string, py::object>> items;
    for (auto item : fields)
        items.emplace_back(py::cast<std::string>(item.first),
                           py::reinterpret_borrow<py::object>(item.second));
    struct Int {
        int32_t *target;
        int32_t value;
    };
    struct Dbl {
        double *target;
        double value;
    };
    std::vector<Int> ints;
    std::vector<Dbl> doubles;
    VsimState *sim = vsim_state();
    for (const auto &item : items) {
        const std::string &name = item.first;
        try {
            const auto four = [&](auto *target) {
                using T = std::remove_pointer_t<decltype(target)>;
                const auto values = py::cast<std::array<T, 4>>(item.second);
                for (int n = 0; n < 4; ++n) {
                    if constexpr (std::is_same_v<T, int32_t>)
                        ints.push_back({target + n, values[n]});
                    else
                        doubles.push_back({target + n, values[n]});
                }
            };
            if (name == "aprox")
                ints.push_back({&sim->aprox, py::cast<int32_t>(item.second)});
            else if (name == "graph")
                ints.push_back({&sim->graph, py::cast<int32_t>(item.second)});
            else if (name == "wavelenNo")
                ints.push_back({&sim->wavelenNo, py::cast<int32_t>(item.second)});
            else if (name == "wavelength")
                four(sim->wavelength);
            else if (name == "marker")
                four(sim->marker);
            else if (name == "mark")
                four(sim->mark);
            else if (name == "lengthFactor")
                doubles.push_back({&sim->lengthFactor, py::cast<double>(item.second)});
            else if (name == "attenuation")
                four(sim->attenuation);
            else if (name == "saStartNm")
                doubles.push_back({&sim->saStartNm, py::cast<double>(item.second)});
            else if (name == "saNmPerPosition")
                doubles.push_back({&sim->saNmPerPosition, py::cast<double>(item.second)});
            else
                throw py::key_error("the data library has no answer named '" + name +
                                    "' (aprox, graph, wavelenNo, wavelength, marker, mark, "
                                    "lengthFactor, attenuation, saStartNm, saNmPerPosition)");
        } catch (const py::cast_error &) {
            throw py::type_error(
                name + ": " +
                (name == "lengthFactor" || name == "saStartNm" || name == "saNmPerPosition"
                     ? "a number"
                 : name == "attenuation" ? "four numbers"
                 : name == "wavelength" || name == "marker" || name == "mark"
                     ? "four 32-bit integers"
                     : "a 32-bit integer"));
        }
    }
    exclusive([&] {
        for (const Int &i : ints)
            *i.target = i.value;
        for (const Dbl &d : doubles)
            *d.target = d.value;
    });
}

void simSaOutputs(const std::vector<int32_t> &wavelengthsNm,
                  const std::vector<std::array<double, 4>> &weights, int16_t count) {
    if (wavelengthsNm.size() > VSIM_SA_MAX_WAVELENGTHS || weights.size() > VSIM_SA_MAX_WAVELENGTHS)
        throw py::value_error("the data library holds at most 100 output wavelengths");
    exclusive([&] {
        vsim_sa_set_count(count);
        for (size_t i = 0; i < wavelengthsNm.size(); ++i)
            vsim_sa_set_wavelength(static_cast<int32_t>(i), wavelengthsNm[i]);
        for (size_t i = 0; i < weights.size(); ++i)
            for (int k = 0; k < 4; ++k)
                vsim_sa_set_weight(k, static_cast<int32_t>(i), weights[i][k]);
    });
}

void defineLowLevel(py::module_ &m) {
    py::module_ low = m.def_submodule("lowlevel", "The exports one by one (internal)");
    // Sessions this thread holds: an exit without an entry unlocks nothing.
    static thread_local int sessions = 0;
    low.def("session_enter", [] {
        py::gil_scoped_release release;
        gLibrary.lock();
        ++sessions;
    });
    low.def("session_exit", [] {
        if (sessions == 0) throw py::value_error("no lowlevel session is open in this thread");
        --sessions;
        gLibrary.unlock();
    });
    low.def("reset", [] { exclusive([] { vsim_reset(); }); });
    low.def("set", &simSet);
    low.def("set_sa_outputs", &simSaOutputs);
    low.def("state", &simState);
    low.def("bind_graph", &bindGraph);
    low.def("unbind_graph", &unbindGraph);
    // The conversions under the header's parameter names, so that help() and an editor
    // show them; an int16_t argument out of its range is a TypeError, never truncated.
    low.def(
        "a_WlenToPosition", [](double v) { return exclusive([&] { return a_WlenToPosition(v); }); },
        py::arg("wavelength_nm"), "The graph position of a wavelength (nm) on the bound axis.");
    low.def(
        "a_FreqToPosition", [](double v) { return exclusive([&] { return a_FreqToPosition(v); }); },
        py::arg("frequency_thz"), "The graph position of a frequency (THz) on the bound axis.");
    low.def(
        "a_PositionToWlen",
        [](int16_t p) { return exclusive([&] { return a_PositionToWlen(p); }); },
        py::arg("position"), "The wavelength (nm) of a graph position on the bound axis.");
    low.def(
        "a_PositionToFreq",
        [](int16_t p) { return exclusive([&] { return a_PositionToFreq(p); }); },
        py::arg("position"), "The frequency (THz) of a graph position on the bound axis.");
    low.def(
        "a_WlenToFreq",
        [](double v, int16_t d) { return exclusive([&] { return a_WlenToFreq(v, d); }); },
        py::arg("wavelength_nm"), py::arg("digits"),
        "The frequency (THz) of a wavelength (nm), rounded to `digits` decimals.");
    low.def(
        "a_FreqToWlen",
        [](double v, int16_t d) { return exclusive([&] { return a_FreqToWlen(v, d); }); },
        py::arg("frequency_thz"), py::arg("digits"),
        "The wavelength (nm) of a frequency (THz), rounded to `digits` decimals.");
    low.def("a_CDCalcCoef", [] { return exclusive([] { return a_CDCalcCoef(); }); });
    low.def("a_CDCalcLevel", [](double wl) {
        double delay = 0.0, dispersion = 0.0, slope = 0.0;
        const int32_t r = exclusive([&] { return a_CDCalcLevel(wl, &delay, &dispersion, &slope); });
        return py::make_tuple(r, delay, dispersion, slope);
    });
    low.def("a_CDMakeGraph", [] { return exclusive([] { return a_CDMakeGraph(); }); });
    low.def("a_CDGetCoef", [] {
        double coef[5] = {};
        const int32_t r = exclusive([&] { return a_CDGetCoef(coef); });
        return py::make_tuple(r, listOf(coef));
    });
    low.def("a_CDGetZeroDispWavelen", [] {
        double wl = 0.0;
        const int32_t r = exclusive([&] { return a_CDGetZeroDispWavelen(&wl); });
        return py::make_tuple(r, wl);
    });
    low.def("a_CDGetTotalDispersion", [](double wl) {
        double total = 0.0;
        const int32_t r = exclusive([&] { return a_CDGetTotalDispersion(wl, &total); });
        return py::make_tuple(r, total);
    });
    low.def("a_CDGetVertScale", [] {
        double division = 0.0, offset = 0.0;
        const int32_t r = exclusive([&] { return a_CDGetVertScale(&division, &offset); });
        return py::make_tuple(r, division, offset);
    });
    low.def("a_SAMakeGraph", [] { return exclusive([] { return a_SAMakeGraph(); }); });
    low.def("a_SACalcLevel", [](double wl) {
        double level = 0.0;
        const int32_t r = exclusive([&] { return a_SACalcLevel(wl, &level); });
        return py::make_tuple(r, level);
    });
}

} // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The analyzer's reading, analysis and JSON writer over the DAR4410 library "
              "(internal; use the dar4410 package)";
    // A fork takes the library's lock first (waiting, with the GIL released, for a call or a
    // lowlevel session of another thread to end) and both processes release it after: the
    // child's one thread is the one that holds it, so the child never inherits a lock held
    // by a thread it does not have.
    m.def("before_fork", [] {
        py::gil_scoped_release release;
        gLibrary.lock();
    });
    m.def("after_fork", [] { gLibrary.unlock(); });
    py::class_<Options>(m, "Options")
        .def(py::init<>())
        .def_readwrite("command", &Options::command)
        .def_readwrite("aprox", &Options::aprox)
        .def_readwrite("graph", &Options::graph)
        .def_readwrite("axis", &Options::axis)
        .def_readwrite("scale", &Options::scale)
        .def_readwrite("at", &Options::at)
        .def_readwrite("checks", &Options::checks)
        .def_readwrite("limits_name", &Options::limitsName)
        .def_readwrite("limits_text", &Options::limitsText)
        .def_readwrite("limits_category", &Options::limitsCategory)
        .def_readwrite("decision_rule", &Options::decisionRule)
        .def_readwrite("delay_uncertainty_ps", &Options::delayUncertaintyPs)
        .def_readwrite("max_rms_ps_per_km", &Options::maxRmsPsPerKm);
    m.def("read_file", &readFile, py::arg("path"), py::arg("limits") = false,
          "(True, bytes) or (False, the analyzer's message)");
    m.def("validate", &validate, py::arg("name"), py::arg("text"), py::arg("section"),
          "The analyzer's message about the measurement, empty when it is accepted");
    py::class_<Run, std::shared_ptr<Run>>(m, "Run")
        .def("graph", &runGraph, py::arg("kind"), py::arg("axis"), py::arg("scale"),
             "The graph under these selections (empty, 0: the analysis' own)")
        .def("band_curves", &runBandCurves)
        .def("summary", &runSummary)
        .def("svg", &runSvg)
        .def("graphed", &runGraphed);
    m.def(
        "analyze",
        [](const std::string &name, const std::string &text, const Options &o) {
            const Analysis a = analyze(name, text, o);
            py::object run = a.run ? py::cast(a.run) : py::none();
            return py::make_tuple(a.status, a.error, a.step, py::bytes(a.json), run);
        },
        py::arg("name"), py::arg("text"), py::arg("options"),
        "(status, message, failed export, the JSON document the analyzer prints, the run)");
    m.def("aprox_keys", &tool::aproxKeys);
    m.def("graph_keys", &tool::graphKeys);
    m.def("axis_keys", &tool::axisKeys);
    m.def("check_keys", [] {
        std::vector<std::string> keys;
        for (const tool::Category &c : tool::builtInCategories())
            keys.push_back(c.key);
        return keys;
    });
    m.def("version", &tool::analyzerVersion);
    m.attr("jobs_range") = py::make_tuple(tool::kMinJobs, tool::kMaxJobs);
    defineLowLevel(m);
}
