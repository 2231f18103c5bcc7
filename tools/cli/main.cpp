// dar4410: the command-line analyzer. It plays the instrument application's part:
// loads a measurement file into the stand-in data library, calls the analysis library's
// exports in the application's order and reports what they return.
//
//   dar4410 cd FILE...        chromatic dispersion
//   dar4410 sa FILE...        spectral attenuation
//   dar4410 simulate [...]    a measurement file from a fibre model
#include "analysis/check.h"
#include "analysis/names.h"
#include "cli/run.h"
#include "files/output_file.h"
#include "simulate/simulate.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>

namespace {

using namespace tool;

// A finite number above 0 ("nan" and "inf" convert, and pass CLI11's own range checks).
const CLI::Validator kPositive(
    [](std::string &text) -> std::string {
        double v = 0.0;
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || !(v > 0.0))
            return "expected a finite number above 0, got " + text;
        return "";
    },
    "POSITIVE");

void addOutputs(CLI::App &cmd, RunOptions &o) {
    cmd.add_flag("--json", o.json, "one JSON document, one object per file");
    cmd.add_option("-o,--output", o.output, "write the report to PATH instead of stdout");
    cmd.add_option("--csv", o.csv, "write the graph array to PATH: position, axis value, value");
    cmd.add_option("--plot", o.plot, "draw the graph into PATH as SVG");
}

void addAt(CLI::App &cmd, RunOptions &o, const char *what) {
    cmd.add_option("--at", o.at, what)
        ->delimiter(',')
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(kPositive);
}

void addSimulate(CLI::App &app, SimulateOptions &s, std::string &output) {
    CLI::App *sim = app.add_subcommand("simulate", "write a measurement file from a fibre model");
    sim->add_option("--measure", s.measure, "sections to write: cd, sa or both")
        ->check(CLI::IsMember({"cd", "sa", "both"}))
        ->capture_default_str();
    sim->add_option("--description", s.description, "the file's description");
    sim->add_option("--lambda0", s.lambda0Nm, "zero-dispersion wavelength, nm")
        ->check(kPositive)
        ->capture_default_str();
    sim->add_option("--slope", s.slope, "dispersion slope at lambda0, ps/(nm^2 km)")
        ->check(kPositive)
        ->capture_default_str();
    sim->add_option("--length", s.lengthKm, "fibre length, km")
        ->check(kPositive & CLI::Range(0.0, 10000.0))
        ->capture_default_str();
    sim->add_option("--group-index", s.groupIndex, "group index at the reference wavelength")
        ->check(CLI::Range(1.0, 3.0))
        ->capture_default_str();
    sim->add_option("--wavelengths", s.wavelengthsNm, "the four measurement wavelengths, nm")
        ->delimiter(',')
        ->expected(4)
        ->check(kPositive & CLI::Range(0.0, 2147483.0));
    sim->add_option("--takes-part", s.takesPart, "four flags, 1 when the wavelength takes part")
        ->delimiter(',')
        ->expected(4)
        ->check(CLI::IsMember({0, 1}));
    sim->add_option("--reference", s.reference, "reference wavelength number, 0 to 3")
        ->check(CLI::Range(0, 3))
        ->capture_default_str();
    sim->add_option("--marker-step", s.markerStep,
                    "marker resolution in steps of 50.0346 ps of group delay")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    sim->add_option("--aprox,--approximation", s.aprox, "approximation written into the file")
        ->check(CLI::IsMember(aproxKeys()))
        ->capture_default_str();
    sim->add_option("--graph", s.graph, "graph written into the file")
        ->check(CLI::IsMember(graphKeys()))
        ->capture_default_str();
    sim->add_option("--axis", s.axis, "axis written into the file")
        ->check(CLI::IsMember(axisKeys()))
        ->capture_default_str();
    sim->add_option("--scale", s.scale, "scale written into the file, per division")
        ->check(kPositive);
    sim->add_option("--sa-wavelengths", s.saWavelengthsNm, "the four attenuation wavelengths, nm")
        ->delimiter(',')
        ->expected(4)
        ->check(kPositive & CLI::Range(0.0, 100000.0));
    sim->add_option("--sa-from", s.saFromNm, "first output wavelength, nm")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    sim->add_option("--sa-to", s.saToNm, "last output wavelength, nm")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    sim->add_option("--sa-step", s.saStepNm, "output wavelength step, nm")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    sim->add_option("-o,--output", output, "write the file to PATH instead of stdout");
}

int runSimulate(const SimulateOptions &s, const std::string &output) {
    const int outputs = s.saToNm >= s.saFromNm ? (s.saToNm - s.saFromNm) / s.saStepNm + 1 : 0;
    if (s.measure != "cd" && (outputs < 1 || outputs > 100)) {
        std::fprintf(stderr,
                     "dar4410: simulate: --sa-from, --sa-to and --sa-step give %d output "
                     "wavelengths; the attenuation record holds 1 to 100\n",
                     outputs);
        return kExitBadInput;
    }
    std::string error;
    const std::string text = simulateMeasurement(s, error);
    if (text.empty()) {
        std::fprintf(stderr, "dar4410: simulate: %s\n", error.c_str());
        return kExitBadInput;
    }
    if (!writeOutputs({{output.empty() ? kStandardStream : output, text, "the measurement file"}},
                      {}, error)) {
        std::fprintf(stderr, "dar4410: %s\n", error.c_str());
        return kExitBadInput;
    }
    return kExitOk;
}

} // namespace

static int runCommandLine(int argc, char **argv) {
    CLI::App app{"dar4410: chromatic dispersion and spectral attenuation of four-wavelength "
                 "fibre measurements, through the DAR4410 analysis library"};
    app.require_subcommand(1);

    RunOptions cd;
    cd.command = Command::Dispersion;
    CLI::App *cdCmd = app.add_subcommand("cd", "chromatic dispersion of measurement files");
    cdCmd->add_option("files", cd.files, "measurement files")->required();
    cdCmd->add_option("--aprox,--approximation", cd.aprox, "approximation: " + oneOf(aproxKeys()))
        ->check(CLI::IsMember(aproxKeys()));
    cdCmd->add_option("--graph", cd.graph, "graph: " + oneOf(graphKeys()))
        ->check(CLI::IsMember(graphKeys()));
    cdCmd->add_option("--axis", cd.axis, "horizontal axis: " + oneOf(axisKeys()))
        ->check(CLI::IsMember(axisKeys()));
    cdCmd->add_option("--scale", cd.scale, "horizontal scale per division, nm or THz")
        ->check(kPositive);
    addAt(*cdCmd, cd, "wavelengths (nm) for levels and total dispersion, e.g. 1310,1550");
    cdCmd->add_option("--check", cd.check, "hold the results against a standard: g652d")
        ->check(CLI::IsMember(checkKeys()));
    addOutputs(*cdCmd, cd);

    RunOptions sa;
    sa.command = Command::Attenuation;
    CLI::App *saCmd = app.add_subcommand("sa", "spectral attenuation of measurement files");
    saCmd->add_option("files", sa.files, "measurement files")->required();
    addAt(*saCmd, sa, "wavelengths (nm) for attenuation levels, e.g. 1310,1550");
    addOutputs(*saCmd, sa);

    SimulateOptions simulate;
    std::string simulateOutput;
    addSimulate(app, simulate, simulateOutput);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        const int code = app.exit(e);
        // --help to a full disk or a closed stdout is a failure too.
        std::cout.flush();
        if (!std::cout) {
            std::fprintf(stderr, "dar4410: cannot write to the standard output\n");
            return kExitBadInput;
        }
        return code == 0 ? kExitOk : kExitBadInput;
    }
    if (cdCmd->parsed()) return runAnalysis(cd);
    if (saCmd->parsed()) return runAnalysis(sa);
    return runSimulate(simulate, simulateOutput);
}

int main(int argc, char **argv) {
    // Nothing escapes as an abort: an exception (memory exhausted, say) ends the run with a
    // message, after the temporaries of the outputs have been removed on the way out.
    try {
        return runCommandLine(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dar4410: %s\n", e.what());
        return kExitBadInput;
    }
}
