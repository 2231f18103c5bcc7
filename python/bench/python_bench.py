"""The Python module's cost, in one run (python/bench/python_bench.py ANALYZER EXAMPLE):
  1. one in-memory analysis, dar4410.analyze(measurement) and reading lambda0, against the
     same analysis per file in the analyzer's batch (`cd --json --files-from`, 10^3 copies);
  2. against a hand-written numpy script of the same analysis (three-term Sellmeier fit,
     lambda0, S0, levels, total dispersion, the 451-point delay graph, the 16 re-fits at
     half a marker step);
  3. analyze_many over 10^4 copies of the file with 1 and with 8 worker processes;
  4. result.graph() for each graph and axis against the library's own graph call, the
     export a_CDMakeGraph called from Python (dar4410.lowlevel, the measurement loaded and
     a buffer bound, so that nothing but the export runs): the analysis' own graph, another
     graph of the same result (the library still holding its fit), and one after another
     result's graph (a fit first), with the cost of calling an export that does nothing
     (a_WlenToFreq) for the share of the call itself.
Each in-process figure is the fastest of 5 repetitions of 1000 calls; the batches run once.
`python_bench.py ANALYZER EXAMPLE --graphs` runs part 4 alone.
"""
import itertools
import os
import subprocess
import sys
import tempfile
import time

import numpy

import dar4410

ANALYZER, EXAMPLE = sys.argv[1], sys.argv[2]
DELAY_PS_PER_STEP = 300.0 * 0.33356409519815206


def best_of(call, repeat=5, number=1000):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        for _ in range(number):
            call()
        best = min(best, (time.perf_counter() - start) / number)
    return best


def numpy_analysis(d, levels):
    """The same analysis written by hand in numpy."""
    nm = numpy.array(d["wavelengthsNm"], dtype=float)
    markers = numpy.array(d["markers"], dtype=float)
    length_factor = d["fibreLengthKm"] * 100000.0
    ref = d["referenceIndex"]
    grid = numpy.linspace(1250.0, 1700.0, 451)
    levels = numpy.array(levels, dtype=float)

    def fit(m):
        delay = m * DELAY_PS_PER_STEP
        relative = (delay - delay[ref]) / (length_factor * 0.00002)
        design = numpy.stack([numpy.ones_like(nm), nm ** 2, nm ** -2], axis=1)
        a, b, c = numpy.linalg.lstsq(design, relative, rcond=None)[0]
        zero = (c / b) ** 0.25
        return a, b, c, zero, 8.0 * b

    a, b, c, zero, s0 = fit(markers)
    dispersion = 2 * b * levels - 2 * c * levels ** -3
    total = dispersion * d["fibreLengthKm"]
    graph = a + b * grid ** 2 + c * grid ** -2
    spread = []
    for signs in itertools.product((-0.5, 0.5), repeat=4):
        _, b2, c2, zero2, s2 = fit(markers + numpy.array(signs))
        spread.append((zero2, s2, (2 * b2 * levels - 2 * c2 * levels ** -3) * d["fibreLengthKm"]))
    zeros = [z for z, _, _ in spread]
    return zero, s0, total, graph, max(max(zeros) - zero, zero - min(zeros))


def graphs():
    from dar4410 import lowlevel
    m = dar4410.read(EXAMPLE)
    d = m.to_dict()["dispersion"]
    # Two results of one file and fit: each graph of one after the other's needs a fit.
    result, other = dar4410.analyze(m), dar4410.analyze(m)
    kinds = {"delay": lowlevel.CD_GRAPH_DELAY, "dispersion": lowlevel.CD_GRAPH_DISPERSION,
             "slope": lowlevel.CD_GRAPH_SLOPE}
    axes = {"wavelength": (lowlevel.AXIS_WAVELENGTH, 50.0), "frequency": (lowlevel.AXIS_FREQUENCY, 10.0)}
    with lowlevel.session():
        lowlevel.reset()
        lowlevel.set(aprox=lowlevel.APROX_SELLMEIER3, wavelenNo=d["referenceIndex"],
                     wavelength=[int(round(nm * 1000)) for nm in d["wavelengthsNm"]],
                     marker=d["markers"], mark=[int(t) for t in d["takesPart"]],
                     lengthFactor=d["fibreLengthKm"] * 100000.0)
        lowlevel.a_CDCalcCoef()
        noop = best_of(lambda: lowlevel.a_WlenToFreq(1550.0, 6))
        library, fresh = {}, {}
        for kind, code in kinds.items():
            for axis, (axis_kind, scale) in axes.items():
                lowlevel.set(graph=code)
                lowlevel.bind_graph(axis_kind, scale)
                library[kind, axis] = best_of(lowlevel.a_CDMakeGraph)
                # A new array from the library: a buffer bound, then the export.
                fresh[kind, axis] = best_of(lambda: (lowlevel.bind_graph(axis_kind, scale),
                                                     lowlevel.a_CDMakeGraph()))
    print(f"an export that does nothing, from Python: {noop * 1e6:.2f} us")
    own = best_of(result.graph)
    print(f"result.graph(), the analysis' own (delay over wavelength): {own * 1e6:.2f} us, "
          f"{own / library['delay', 'wavelength']:.2f} x a_CDMakeGraph's "
          f"{library['delay', 'wavelength'] * 1e6:.2f} us")
    for (kind, axis), call in library.items():
        # A selection's first graph (the result's kept graphs forgotten before each call),
        # the fit held or after another result's; then the same graph asked for again.
        def first(r):
            r._graphs.clear()
            return r.graph(kind=kind, axis=axis)
        held = best_of(lambda: first(result))
        refit = best_of(lambda: (first(other), first(result))) / 2
        again = best_of(lambda: result.graph(kind=kind, axis=axis))
        print(f"result.graph(kind={kind!r}, axis={axis!r}): a_CDMakeGraph {call * 1e6:.2f} us "
              f"(with bind_graph {fresh[kind, axis] * 1e6:.2f} us); first, fit held "
              f"{held * 1e6:.2f} us ({held / call:.2f} x, {held / fresh[kind, axis]:.2f} x with "
              f"bind_graph), after another result's {refit * 1e6:.2f} us ({refit / call:.2f} x); "
              f"again {again * 1e6:.2f} us ({again / call:.2f} x)")


def main():
    if "--graphs" in sys.argv[3:]:
        graphs()
        return
    m = dar4410.read(EXAMPLE)
    python = best_of(lambda: dar4410.analyze(m).lambda0_nm)
    result = dar4410.analyze(m)
    d = m.to_dict()["dispersion"]
    levels = [lv["wavelength_nm"] for lv in result.levels]
    hand = best_of(lambda: numpy_analysis(d, levels))
    zero = numpy_analysis(d, levels)[0]
    with tempfile.TemporaryDirectory() as folder:
        text = open(EXAMPLE, "rb").read()
        paths = []
        for i in range(10 ** 4):
            path = os.path.join(folder, f"m{i:05d}.json")
            with open(path, "wb") as f:
                f.write(text)
            paths.append(path)
        listing = os.path.join(folder, "list.txt")
        with open(listing, "w") as f:
            f.write("\n".join(paths[:1000]) + "\n")
        start = time.perf_counter()
        subprocess.run([ANALYZER, "cd", "--json", "--files-from", listing], check=True,
                       stdout=subprocess.DEVNULL)
        batch = (time.perf_counter() - start) / 1000
        many = {}
        for jobs in (1, 8):
            start = time.perf_counter()
            found = dar4410.analyze_many(paths, jobs=jobs)
            many[jobs] = time.perf_counter() - start
            assert len(found) == len(paths) and found[-1].to_dict()["results"][0]["dispersion"] == result.to_dict()["results"][0]["dispersion"]
    print(f"dar4410.analyze in memory: {python * 1e6:.0f} us per analysis")
    print(f"analyzer batch cd --json (10^3 files): {batch * 1e6:.0f} us per file; "
          f"ratio {python / batch:.2f}")
    print(f"numpy by hand: {hand * 1e6:.0f} us per analysis; dar4410 / numpy {python / hand:.2f}; "
          f"lambda0 {zero!r} nm against the library's {result.lambda0_nm!r}")
    for jobs, seconds in many.items():
        print(f"analyze_many, 10^4 files, jobs={jobs}: {seconds:.2f} s")
    graphs()


if __name__ == "__main__":
    main()
