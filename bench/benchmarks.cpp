// The benchmarks: every export under every approximation kind, the dispersion graphs at
// 451 and 2251 points (and 301 on a frequency axis), the five-term zero-dispersion
// search, the attenuation graph at 100 output wavelengths and a whole analysis. Each
// graph and search benchmark has a floor beside it (floors.h); before timing, a floor is
// checked to give the library's results bit for bit, so that it does the same work.
#include "benchmarks.h"

#include "floors.h"
#include "measurement.h"
#include "scalar_copy.h"

#include "dar4410.h"
#include "dispersion/decade.h"
#include "vudu4410_sim.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using benchmark::State;

const char *const kKindNames[3] = {"S3", "Q", "S5"};
const char *const kQuantityNames[3] = {"delay", "disp", "slope"};

// The largest graph: 2251 points at 10 nm per division.
double libraryGraph[2251];
double floorGraph[2251];
double scalarGraph[2251];

struct Axis {
    const char *name;
    CdGraphPos pos;
    int points;
};
const Axis kAxes[] = {
    {"451", {AXIS_WAVELENGTH, {}, 50.0}, 451},
    {"2251", {AXIS_WAVELENGTH, {}, 10.0}, 2251},
    {"f301", {AXIS_FREQUENCY, {}, 10.0}, 301},
};
CdGraphPos boundAxis;

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename F> void registerBenchmark(const std::string &name, F fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kNanosecond);
}

// ---- Dispersion graphs -----------------------------------------------------------------

void prepareGraph(int kind, int quantity, const Axis &axis) {
    measurement::fit(measurement::SingleMode, kind);
    vsim_state()->graph = CD_GRAPH_DELAY + quantity;
    boundAxis = axis.pos;
    a_SetCdGraphDataPos(libraryGraph, &boundAxis);
}

void registerGraphs() {
    const bool scalarCopy = scalarCopyExports().makeGraph != nullptr;
    for (int kind = 0; kind < 3; ++kind) {
        for (int q = 0; q < 3; ++q) {
            for (const Axis &axis : kAxes) {
                const std::string name = std::string("CDMakeGraph/") + kKindNames[kind] + "/" +
                                         kQuantityNames[q] + "/" + axis.name;
                registerBenchmark(name, [kind, q, &axis](State &state) {
                    prepareGraph(kind, q, axis);
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(a_CDMakeGraph());
                        benchmark::ClobberMemory();
                    }
                    state.counters["points"] = axis.points;
                });
                // The same graph through the copy of the library on its scalar path, fitted
                // from the same data: the vector path is to be no slower than it.
                if (scalarCopy) {
                    registerBenchmark(name + "/scalar", [kind, q, &axis](State &state) {
                        prepareGraph(kind, q, axis);
                        const AnalysisExports &copy = scalarCopyExports();
                        if (copy.calcCoef() != 0 || a_CDMakeGraph() != 0)
                            return state.SkipWithError("fit or graph failed");
                        copy.setCdGraphDataPos(scalarGraph, &boundAxis);
                        if (copy.makeGraph() != 0 || std::memcmp(libraryGraph, scalarGraph,
                                                                 axis.points * sizeof(double)) != 0)
                            return state.SkipWithError("scalar path differs from the library's");
                        for (auto _ : state) {
                            benchmark::DoNotOptimize(copy.makeGraph());
                            benchmark::ClobberMemory();
                        }
                        state.counters["points"] = axis.points;
                    });
                }
                registerBenchmark(name + "/floor", [kind, q, &axis](State &state) {
                    prepareGraph(kind, q, axis);
                    if (a_CDMakeGraph() != 0) return state.SkipWithError("graph failed");
                    // The library's, before the floor publishes its own.
                    const double published[2] = {vsim_state()->cdMax, vsim_state()->cdMin};
                    const floors::Coefficients k = measurement::stored();
                    const auto quantity = static_cast<floors::Quantity>(q);
                    double max, min;
                    floors::graph(kind, quantity, k, axis.pos, axis.points, floorGraph, &max, &min);
                    if (std::memcmp(libraryGraph, floorGraph, axis.points * sizeof(double)) != 0)
                        return state.SkipWithError("floor differs from the library's graph");
                    if (!sameBits(max, published[0]) || !sameBits(min, published[1]))
                        return state.SkipWithError("floor's extremes differ from the published");
                    for (auto _ : state) {
                        floors::graph(kind, quantity, k, axis.pos, axis.points, floorGraph, &max,
                                      &min);
                        benchmark::DoNotOptimize(max);
                        benchmark::DoNotOptimize(min);
                        benchmark::ClobberMemory();
                    }
                    state.counters["points"] = axis.points;
                });
            }
        }
    }
}

// ---- Zero-dispersion wavelength ----------------------------------------------------------

struct SearchCase {
    const char *name;
    measurement::Fibre fibre;
};
const SearchCase kSearches[] = {
    {"fitted", measurement::SingleMode},
    {"late", measurement::LateZero},
    {"none", measurement::Flat},
};

void registerZeroDispersion() {
    for (int kind = 0; kind < 3; ++kind) {
        const std::string name = std::string("CDGetZeroDispWavelen/") + kKindNames[kind];
        if (kind != APROX_SELLMEIER5) {
            registerBenchmark(name, [kind](State &state) {
                measurement::fit(measurement::SingleMode, kind);
                double wavelength;
                for (auto _ : state)
                    benchmark::DoNotOptimize(a_CDGetZeroDispWavelen(&wavelength));
            });
            continue;
        }
        for (const SearchCase &c : kSearches) {
            registerBenchmark(name + "/" + c.name, [c](State &state) {
                measurement::fit(c.fibre, APROX_SELLMEIER5);
                double wavelength;
                const int32_t before = vsim_log_count();
                const int32_t status = a_CDGetZeroDispWavelen(&wavelength);
                // The kind, one reading of it per evaluation, and the publication if found.
                state.counters["evaluations"] = vsim_log_count() - before - (status == 0 ? 2 : 1);
                for (auto _ : state)
                    benchmark::DoNotOptimize(a_CDGetZeroDispWavelen(&wavelength));
            });
            registerBenchmark(name + "/" + c.name + "/floor", [c](State &state) {
                measurement::fit(c.fibre, APROX_SELLMEIER5);
                double wavelength = 0.0, result;
                const int32_t status = a_CDGetZeroDispWavelen(&wavelength);
                const floors::Coefficients k = measurement::stored();
                const int32_t before = vsim_log_count();
                a_CDGetZeroDispWavelen(&wavelength);
                const int32_t libraryEvaluations =
                    vsim_log_count() - before - (status == 0 ? 2 : 1);
                const int evaluations = floors::search(k, &result);
                if (status == 0 ? std::memcmp(&wavelength, &result, sizeof result) != 0
                                : result == result)
                    return state.SkipWithError("floor differs from the library's search");
                if (evaluations != libraryEvaluations)
                    return state.SkipWithError("floor evaluates the curve a different number "
                                               "of times than the library's search");
                state.counters["evaluations"] = evaluations;
                for (auto _ : state) {
                    benchmark::DoNotOptimize(floors::search(k, &result));
                    benchmark::DoNotOptimize(result);
                }
            });
        }
    }
}

// ---- Attenuation graph ---------------------------------------------------------------------

void registerAttenuation() {
    for (int count : {1, 100}) {
        const std::string name = "SAMakeGraph/" + std::to_string(count);
        registerBenchmark(name, [count](State &state) {
            measurement::setAttenuation(count);
            for (auto _ : state)
                benchmark::DoNotOptimize(a_SAMakeGraph());
        });
        registerBenchmark(name + "/floor", [count](State &state) {
            measurement::setAttenuation(count);
            if (a_SAMakeGraph() != 0) return state.SkipWithError("graph failed");
            double library[VSIM_SA_POSITIONS];
            std::memcpy(library, vsim_state()->saGraph, sizeof library);
            const double max = vsim_state()->saMax, min = vsim_state()->saMin;
            floors::attenuationGraph();
            if (std::memcmp(library, vsim_state()->saGraph, sizeof library) != 0)
                return state.SkipWithError("floor differs from the library's graph");
            if (!sameBits(max, vsim_state()->saMax) || !sameBits(min, vsim_state()->saMin))
                return state.SkipWithError("floor's extremes differ from the published");
            for (auto _ : state) {
                floors::attenuationGraph();
                benchmark::ClobberMemory();
            }
        });
    }
    registerBenchmark("SACalcLevel", [](State &state) {
        measurement::setAttenuation(100);
        a_SAMakeGraph();
        double level;
        for (auto _ : state)
            benchmark::DoNotOptimize(a_SACalcLevel(1550.0, &level));
    });
}

// ---- The other exports, under each kind ------------------------------------------------------

// The delay graph of the single-mode fibre under `kind`, whose scale is then proposed.
void prepareVertScale(int kind) {
    measurement::fit(measurement::SingleMode, kind);
    vsim_state()->graph = CD_GRAPH_DELAY;
    boundAxis = kAxes[0].pos;
    a_SetCdGraphDataPos(libraryGraph, &boundAxis);
    a_CDMakeGraph();
}

// What the vertical-scale floor is given: the fit's delay range (every wavelength takes
// part, so it is that of the published delays) and the decade of the widened range, from
// the rounded logarithm (exact enough away from a power of ten; the floor's bit-for-bit
// check would catch a wrong one).
floors::VertScaleFit vertScaleFit() {
    const VsimState &s = *vsim_state();
    floors::VertScaleFit fit{s.delays[0], s.delays[0], 0};
    for (double d : s.delays) {
        if (d < fit.delayMin) fit.delayMin = d;
        if (d > fit.delayMax) fit.delayMax = d;
    }
    const double maximum = s.cdMax < fit.delayMax ? fit.delayMax : s.cdMax;
    const double minimum = s.cdMin > fit.delayMin ? fit.delayMin : s.cdMin;
    const double logarithm = std::log10((maximum - minimum) * 0.2);
    fit.decade =
        static_cast<int32_t>(logarithm >= 0.0 ? std::floor(logarithm) : std::ceil(logarithm));
    return fit;
}

// The exact decade alone, over doubles of every binary exponent in turn.
void registerDecade() {
    registerBenchmark("Decade", [](State &state) {
        static double values[1024];
        uint64_t bits = 0x9E3779B97F4A7C15u;
        for (double &v : values) {
            bits = bits * 6364136223846793005u + 1442695040888963407u;
            const uint64_t positive = bits >> 1;
            std::memcpy(&v, &positive, sizeof v);
            if (!(v < HUGE_VAL)) v = 1.0;
        }
        size_t i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(dar::exactDecade(values[i]));
            i = (i + 1) & 1023;
        }
    });
}

void registerPointExports() {
    for (int kind = 0; kind < 3; ++kind) {
        const std::string suffix = std::string("/") + kKindNames[kind];
        registerBenchmark("CDCalcCoef" + suffix, [kind](State &state) {
            measurement::fit(measurement::SingleMode, kind);
            for (auto _ : state)
                benchmark::DoNotOptimize(a_CDCalcCoef());
        });
        registerBenchmark("CDCalcLevel" + suffix, [kind](State &state) {
            measurement::fit(measurement::SingleMode, kind);
            double d, s, t;
            for (auto _ : state) {
                benchmark::DoNotOptimize(a_CDCalcLevel(1550.0, &d, &s, &t));
                benchmark::DoNotOptimize(s);
            }
        });
        registerBenchmark("CDGetCoef" + suffix, [kind](State &state) {
            measurement::fit(measurement::SingleMode, kind);
            double coef[5];
            for (auto _ : state) {
                benchmark::DoNotOptimize(a_CDGetCoef(coef));
                benchmark::ClobberMemory();
            }
        });
        registerBenchmark("CDGetTotalDispersion" + suffix, [kind](State &state) {
            measurement::fit(measurement::SingleMode, kind);
            double total;
            for (auto _ : state)
                benchmark::DoNotOptimize(a_CDGetTotalDispersion(1550.0, &total));
        });
        registerBenchmark("CDGetVertScale" + suffix, [kind](State &state) {
            prepareVertScale(kind);
            double division, offset;
            for (auto _ : state)
                benchmark::DoNotOptimize(a_CDGetVertScale(&division, &offset));
        });
        registerBenchmark("CDGetVertScale" + suffix + "/floor", [kind](State &state) {
            prepareVertScale(kind);
            const floors::VertScaleFit fit = vertScaleFit();
            double division, offset, floorDivision, floorOffset;
            a_CDGetVertScale(&division, &offset);
            floors::vertScale(fit, &floorDivision, &floorOffset);
            if (std::memcmp(&division, &floorDivision, sizeof division) != 0 ||
                std::memcmp(&offset, &floorOffset, sizeof offset) != 0)
                return state.SkipWithError("floor differs from the library's vertical scale");
            for (auto _ : state) {
                floors::vertScale(fit, &floorDivision, &floorOffset);
                benchmark::ClobberMemory();
            }
        });
    }
}

void registerConversions() {
    registerBenchmark("SetCdGraphDataPos", [](State &state) {
        for (auto _ : state) {
            a_SetCdGraphDataPos(libraryGraph, &boundAxis);
            benchmark::ClobberMemory();
        }
    });
    for (const Axis &axis : {kAxes[0], kAxes[2]}) {
        const std::string suffix =
            axis.pos.axisKind == AXIS_WAVELENGTH ? "/wavelength" : "/frequency";
        registerBenchmark("PositionToWlen" + suffix, [axis](State &state) {
            boundAxis = axis.pos;
            a_SetCdGraphDataPos(libraryGraph, &boundAxis);
            int16_t p = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(a_PositionToWlen(p));
                p = static_cast<int16_t>((p + 1) & 511);
            }
        });
        registerBenchmark("PositionToFreq" + suffix, [axis](State &state) {
            boundAxis = axis.pos;
            a_SetCdGraphDataPos(libraryGraph, &boundAxis);
            int16_t p = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(a_PositionToFreq(p));
                p = static_cast<int16_t>((p + 1) & 511);
            }
        });
    }
    registerBenchmark("WlenToPosition", [](State &state) {
        double l = 1550.0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(l);
            benchmark::DoNotOptimize(a_WlenToPosition(l));
        }
    });
    registerBenchmark("FreqToPosition", [](State &state) {
        double f = 193.4;
        for (auto _ : state) {
            benchmark::DoNotOptimize(f);
            benchmark::DoNotOptimize(a_FreqToPosition(f));
        }
    });
    registerBenchmark("WlenToFreq", [](State &state) {
        double l = 1550.0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(l);
            benchmark::DoNotOptimize(a_WlenToFreq(l, 3));
        }
    });
    registerBenchmark("FreqToWlen", [](State &state) {
        double f = 193.1;
        for (auto _ : state) {
            benchmark::DoNotOptimize(f);
            benchmark::DoNotOptimize(a_FreqToWlen(f, 2));
        }
    });
}

// ---- A whole analysis ------------------------------------------------------------------------

// The three-term analysis at 2251 points: the fit, the dispersion graph, the vertical
// scale, the zero-dispersion wavelength and a level, through `library`.
void analyzeAt2251(State &state, const AnalysisExports &library) {
    measurement::fit(measurement::SingleMode, APROX_SELLMEIER3);
    vsim_state()->graph = CD_GRAPH_DISPERSION;
    boundAxis = kAxes[1].pos;
    library.setCdGraphDataPos(libraryGraph, &boundAxis);
    double division, offset, zero, d, s, t;
    for (auto _ : state) {
        library.calcCoef();
        library.makeGraph();
        library.getVertScale(&division, &offset);
        library.getZeroDispWavelen(&zero);
        library.calcLevel(1550.0, &d, &s, &t);
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
    }
}

void registerAnalysis() {
    registerBenchmark("Analysis/S3/2251",
                      [](State &state) { analyzeAt2251(state, shippedExports()); });
    if (scalarCopyExports().calcCoef != nullptr) {
        registerBenchmark("Analysis/S3/2251/scalar",
                          [](State &state) { analyzeAt2251(state, scalarCopyExports()); });
    }
    for (int kind = 0; kind < 3; ++kind) {
        registerBenchmark(std::string("Analysis/") + kKindNames[kind], [kind](State &state) {
            measurement::fit(measurement::SingleMode, kind);
            vsim_state()->graph = CD_GRAPH_DISPERSION;
            boundAxis = kAxes[0].pos;
            a_SetCdGraphDataPos(libraryGraph, &boundAxis);
            const double at[4] = {1310.0, 1490.0, 1550.0, 1625.0};
            double division, offset, zero, total, d, s, t;
            for (auto _ : state) {
                a_CDCalcCoef();
                a_CDMakeGraph();
                a_CDGetVertScale(&division, &offset);
                a_CDGetZeroDispWavelen(&zero);
                for (double l : at)
                    a_CDCalcLevel(l, &d, &s, &t);
                a_CDGetTotalDispersion(1550.0, &total);
                benchmark::DoNotOptimize(s);
                benchmark::ClobberMemory();
            }
        });
    }
}

} // namespace

void registerBenchmarks() {
    registerGraphs();
    registerZeroDispersion();
    registerAttenuation();
    registerPointExports();
    registerDecade();
    registerConversions();
    registerAnalysis();
}
