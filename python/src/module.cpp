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
#include "analysis/check.h"
#include "analysis/graph_size.h"
#include "analysis/names.h"
#include "analysis/units.h"
#include "cli/run.h"
#include "dar4410.h"
#include "files/input_file.h"
#include "reading/limits_file.h"
#include "reading/measurement.h"
#include "writers/printable.h"
#include "writers/report.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

std::mutex gLibrary;

// Runs `work` with the GIL released and the library's state to itself.
template <typename F> auto exclusive(F work) -> decltype(work()) {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(gLibrary);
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
    std::string check;
    std::string limitsName, limitsText, limitsCategory; // a limits file, when given
};

// The run's options, or false with the message of a limits file the analyzer refuses.
bool runOptions(const Options &in, tool::RunOptions &o, std::string &error) {
    o.command = in.command == "sa" ? tool::Command::Attenuation : tool::Command::Dispersion;
    o.aprox = in.aprox;
    o.graph = in.graph;
    o.axis = in.axis;
    o.scale = in.scale;
    o.at = in.at;
    o.check = in.check;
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
    const int32_t points = s.axisKind == AXIS_WAVELENGTH
                               ? 1 + a_WlenToPosition(tool::kWavelengthAxisEndNm)
                               : 1 + a_FreqToPosition(tool::kFrequencyAxisEndThz);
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

} // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The analyzer's reading, analysis and JSON writer over the DAR4410 library "
              "(internal; use the dar4410 package)";
    py::class_<Options>(m, "Options")
        .def(py::init<>())
        .def_readwrite("command", &Options::command)
        .def_readwrite("aprox", &Options::aprox)
        .def_readwrite("graph", &Options::graph)
        .def_readwrite("axis", &Options::axis)
        .def_readwrite("scale", &Options::scale)
        .def_readwrite("at", &Options::at)
        .def_readwrite("check", &Options::check)
        .def_readwrite("limits_name", &Options::limitsName)
        .def_readwrite("limits_text", &Options::limitsText)
        .def_readwrite("limits_category", &Options::limitsCategory);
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
    m.def("check_keys", &tool::checkKeys);
    m.def("version", &tool::analyzerVersion);
}
