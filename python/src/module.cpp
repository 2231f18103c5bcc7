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
#include "dar4410.h"
#include "files/input_file.h"
#include "model/names.h"
#include "model/units.h"
#include "model/version.h"
#include "reading/builtin_categories.h"
#include "reading/limits_file.h"
#include "reading/measurement.h"
#include "run/run.h"
#include "text/printable.h"
#include "vudu4410_sim.h"
#include "writers/report.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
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

// Runs `work` with the GIL released and the library's state to itself.
template <typename F> auto exclusive(F work) -> decltype(work()) {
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
    double scale = 0.0;
    std::vector<double> at;
    std::vector<std::string> checks;                    // built-in categories, or {"auto"}
    std::string limitsName, limitsText, limitsCategory; // a limits file, when given
    std::string decisionRule = "simple";                // simple or guarded
    double delayUncertaintyPs = 0.0, maxRmsPsPerKm = 0.0;
};

// The run's options, or false with the message of a limits file the analyzer refuses.
bool runOptions(const Options &in, tool::RunOptions &o, std::string &error) {
    o.command = in.command == "sa" ? tool::Command::Attenuation : tool::Command::Dispersion;
    o.aprox = in.aprox;
    o.graph = in.graph;
    o.axis = in.axis;
    o.scale = in.scale;
    o.at = in.at;
    o.builtIn = tool::builtInCategories();
    // Each name as the command line takes it (g655d, G.655.D), kept as its key.
    for (const std::string &name : in.checks) {
        const tool::Category *c = tool::findCategory(o.builtIn, name);
        if (name != tool::kCheckAuto && c == nullptr) {
            error = "check: \"" + tool::asciiShown(name) +
                    "\" is not a built-in category; one of " + tool::categoryNames(o.builtIn) +
                    " (or their keys, e.g. g652d), or auto";
            return false;
        }
        const std::string key = c == nullptr ? name : c->key;
        for (const std::string &seen : o.checks)
            if (seen == key) {
                error = "check: each category once (\"" + tool::asciiShown(name) +
                        "\" names one given before)";
                return false;
            }
        o.checks.push_back(key);
    }
    if (!tool::findDecisionRule(in.decisionRule, o.rules.rule)) {
        error = "decision_rule: \"" + tool::asciiShown(in.decisionRule) +
                "\" is not one of simple, guarded";
        return false;
    }
    o.rules.delayUncertaintyPs = in.delayUncertaintyPs;
    o.rules.maxRmsPsPerKm = in.maxRmsPsPerKm;
    if (!in.limitsName.empty()) {
        o.limits = in.limitsName;
        o.limitsCategory = in.limitsCategory;
        if (!tool::parseLimits(in.limitsName, in.limitsText, in.limitsCategory, o.limitsFile,
                               error))
            return false;
    }
    return true;
}

struct Analysis {
    std::string status; // ok, failed, invalid (the JSON's words)
    std::string error;  // the analyzer's message, when not ok
    std::string json;   // the document `dar4410 cd --json` / `sa --json` prints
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
        const tool::FileReport report = tool::analyzeText(name, text, o);
        a.status = tool::statusKey(report.status);
        a.error = report.error;
        a.json = tool::jsonReport(o.command, {report});
        return a;
    });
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

struct Graph {
    std::string status = "ok", error;
    std::unique_ptr<std::vector<double>> axis, value;
    std::string axisUnit, valueUnit, kind, axisKind;
};

// The dispersion graph under the run's selections: the library's fit and a_CDMakeGraph into
// a buffer of exactly the graph's points, which becomes the array.
Graph dispersionGraph(const std::string &name, const std::string &text, const tool::RunOptions &o) {
    Graph g;
    tool::Measurement m;
    if (!tool::parseMeasurement(name, text, tool::Section::Dispersion, m, g.error)) {
        g.status = "invalid";
        g.error = tool::fileError(name, g.error);
        return g;
    }
    const tool::DispersionSettings s = tool::dispersionSettings(m.dispersion, o);
    std::string problem = tool::dispersionWavelengthProblem(m.dispersion, s, o);
    if (problem.empty()) problem = tool::scaleProblem(s, o);
    if (!problem.empty()) {
        g.status = "invalid";
        g.error = problem;
        return g;
    }
    g.kind = tool::graphInfo(s.graph).key;
    g.valueUnit = tool::graphInfo(s.graph).unit;
    g.axisKind = tool::axisInfo(s.axisKind).key;
    g.axisUnit = tool::axisInfo(s.axisKind).unit;
    tool::loadDispersion(m.dispersion, s, m.dispersion.marker,
                         m.dispersion.lengthKm * tool::kLengthFactorPerKm);
    // The axis record first, with a scratch buffer: its point count is the library's
    // position of the axis' far end, plus one.
    CdGraphPos pos{};
    pos.axisKind = static_cast<int16_t>(s.axisKind);
    pos.scale = s.scale;
    double scratch[1] = {0.0};
    a_SetCdGraphDataPos(scratch, &pos);
    const double expected = tool::graphPointCount(s.axisKind, s.scale);
    const int32_t points = tool::boundPointCount(s.axisKind);
    bool failed = !(expected >= 1.0 && expected <= tool::kMaxGraphPoints) || points < 1 ||
                  points > tool::kMaxGraphPoints;
    if (!failed) {
        g.value.reset(new std::vector<double>(static_cast<size_t>(points), 0.0));
        a_SetCdGraphDataPos(g.value->data(), &pos);
        failed = a_CDCalcCoef() != DAR_OK || a_CDMakeGraph() != DAR_OK;
    }
    if (failed) {
        // The analyzer's own steps say which export failed and why.
        const tool::DispersionResult r = tool::runDispersionSteps(m.dispersion, s);
        g.status = "failed";
        g.error =
            r.failure.step.empty() ? "a_CDMakeGraph returned -1" : tool::failureText(r.failure);
        g.value.reset();
        return g;
    }
    g.axis.reset(new std::vector<double>());
    g.axis->reserve(static_cast<size_t>(points));
    for (int32_t p = 0; p < points; ++p) {
        const int16_t position = static_cast<int16_t>(p);
        g.axis->push_back(s.axisKind == AXIS_WAVELENGTH ? a_PositionToWlen(position)
                                                        : a_PositionToFreq(position));
    }
    // The library keeps the pointers it was given: nothing of this call stays bound (the
    // record is a local, the buffer becomes the array).
    a_SetCdGraphDataPos(nullptr, nullptr);
    return g;
}

// The attenuation graph: a_SAMakeGraph writes the data library's 451 positions, which the
// next call overwrites; the analyzer's run keeps them, and its copy becomes the array.
Graph attenuationGraph(const std::string &name, const std::string &text,
                       const tool::RunOptions &o) {
    Graph g;
    tool::Measurement m;
    if (!tool::parseMeasurement(name, text, tool::Section::Attenuation, m, g.error)) {
        g.status = "invalid";
        g.error = tool::fileError(name, g.error);
        return g;
    }
    const std::string problem = tool::attenuationLevelProblem(m.attenuation, o);
    if (!problem.empty()) {
        g.status = "invalid";
        g.error = problem;
        return g;
    }
    tool::AttenuationResult r =
        tool::runAttenuation(m.attenuation, tool::attenuationLevels(m.attenuation, o));
    if (!r.graphed) {
        g.status = "failed";
        g.error = tool::failureText(r.failure);
        return g;
    }
    g.kind = "attenuation";
    g.valueUnit = "dB/km";
    g.axisKind = "wavelength";
    g.axisUnit = "nm";
    g.axis.reset(new std::vector<double>());
    for (size_t p = 0; p < r.graph.size(); ++p)
        g.axis->push_back(r.graphStartNm + p * r.graphNmPerPosition);
    g.value.reset(new std::vector<double>(std::move(r.graph)));
    return g;
}

py::dict graph(const std::string &name, const std::string &text, const Options &in) {
    Graph g = exclusive([&] {
        tool::RunOptions o;
        std::string error;
        if (!runOptions(in, o, error)) {
            Graph bad;
            bad.status = "invalid";
            bad.error = error;
            return bad;
        }
        return o.command == tool::Command::Dispersion ? dispersionGraph(name, text, o)
                                                      : attenuationGraph(name, text, o);
    });
    py::dict d;
    d["status"] = g.status;
    d["error"] = g.error;
    if (g.status != "ok") return d;
    d["kind"] = g.kind;
    d["unit"] = g.valueUnit;
    d["axis_kind"] = g.axisKind;
    d["axis_unit"] = g.axisUnit;
    d["axis"] = arrayOver(std::move(g.axis));
    d["value"] = arrayOver(std::move(g.value));
    return d;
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
    m.def(
        "analyze",
        [](const std::string &name, const std::string &text, const Options &o) {
            const Analysis a = analyze(name, text, o);
            return py::make_tuple(a.status, a.error, py::bytes(a.json));
        },
        py::arg("name"), py::arg("text"), py::arg("options"),
        "(status, message, the JSON document the analyzer prints)");
    m.def("graph", &graph, py::arg("name"), py::arg("text"), py::arg("options"));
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
    defineLowLevel(m);
}
