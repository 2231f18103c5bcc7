"""The exports one by one against the stand-in: the same bits as the analysis, -1 as an
AnalysisError naming the export, no value that crashes."""
import struct
import threading

import numpy
import pytest

import dar4410
from dar4410 import lowlevel
from conftest import EXAMPLES


def load_smf():
    """smf-25km.json's dispersion section as the analyzer loads it."""
    d = dar4410.read(str(EXAMPLES / "smf-25km.json")).to_dict()["dispersion"]
    lowlevel.reset()
    lowlevel.set(aprox=lowlevel.APROX_SELLMEIER3, graph=lowlevel.CD_GRAPH_DELAY, wavelenNo=d["referenceIndex"],
                 wavelength=[int(nm * 1000) for nm in d["wavelengthsNm"]],
                 marker=d["markers"], mark=[int(t) for t in d["takesPart"]],
                 lengthFactor=d["fibreLengthKm"] * 100000.0)


def b(x):
    return struct.pack("<d", x)


def test_exports_give_the_analysis_bits():
    result = dar4410.analyze(str(EXAMPLES / "smf-25km.json"), at=[1550])
    expected_graph = result.graph().value.tolist()
    with lowlevel.session():
        load_smf()
        graph = lowlevel.bind_graph(lowlevel.AXIS_WAVELENGTH, 50.0)
        lowlevel.a_CDCalcCoef()
        lowlevel.a_CDMakeGraph()
        zero = lowlevel.a_CDGetZeroDispWavelen()
        kind, coef = lowlevel.a_CDGetCoef()
        total = lowlevel.a_CDGetTotalDispersion(1550.0)
        _, dispersion, _ = lowlevel.a_CDCalcLevel(1550.0)
        published = lowlevel.state()
    assert [b(v) for v in graph.tolist()] == [b(v) for v in expected_graph]
    assert b(zero) == b(result.lambda0_nm) == b(published["zeroDisp"])
    assert (kind, [b(c) for c in coef]) == (0, [b(c) for c in result.coefficients])
    level = result.levels[0]
    assert b(total) == b(level["total_dispersion_ps_per_nm"]) == b(published["totalDisp"])
    assert b(dispersion) == b(level["dispersion_ps_per_nm_km"])
    assert published["delaysStored"] == 1 and published["cdMaxMinStored"] == 1


# An export's -1, and the export the error names.
FAILURES = [
    ("no wavelength takes part", lambda: (lowlevel.set(mark=[0, 0, 0, 0]), lowlevel.a_CDCalcCoef()),
     "a_CDCalcCoef"),
    ("nothing bound", lambda: (lowlevel.a_CDCalcCoef(), lowlevel.unbind_graph(), lowlevel.a_CDMakeGraph()),
     "a_CDMakeGraph"),
    ("too fine a scale", lambda: (lowlevel.a_CDCalcCoef(), lowlevel.bind_graph(0, 1e-9), lowlevel.a_CDMakeGraph()),
     "a_CDMakeGraph"),
    ("NaN scale", lambda: (lowlevel.a_CDCalcCoef(), lowlevel.bind_graph(0, float("nan")), lowlevel.a_CDMakeGraph()),
     "a_CDMakeGraph"),
    ("unknown approximation", lambda: (lowlevel.set(aprox=7), lowlevel.a_CDGetCoef()), "a_CDGetCoef"),
    ("level off the attenuation graph", lambda: lowlevel.a_SACalcLevel(5000.0), "a_SACalcLevel"),
    ("no output wavelengths", lambda: (lowlevel.set_sa_outputs([], [], count=0), lowlevel.a_SAMakeGraph()),
     "a_SAMakeGraph"),
]


@pytest.mark.parametrize("name,call,export", FAILURES, ids=[f[0] for f in FAILURES])
def test_minus_one_is_an_analysis_error_naming_the_export(name, call, export):
    with lowlevel.session():
        load_smf()
        with pytest.raises(dar4410.AnalysisError) as raised:
            call()
    assert raised.value.export == export and export in str(raised.value)


BAD = [
    ("position beyond 16 bits", lambda: lowlevel.a_PositionToWlen(70000), TypeError),
    ("three wavelengths", lambda: lowlevel.set(wavelength=[1, 2, 3]), ValueError),
    ("text marker", lambda: lowlevel.set(marker=["a", 1, 2, 3]), TypeError),
    ("unknown answer", lambda: lowlevel.set(delays=[0, 0, 0, 0]), KeyError),
    ("marker beyond 32 bits", lambda: lowlevel.set(marker=[2**40, 0, 0, 0]), TypeError),
    ("101 outputs", lambda: lowlevel.set_sa_outputs(range(101), [(0, 0, 0, 0)] * 101), ValueError),
    ("a 2-d marker array", lambda: lowlevel.set(marker=numpy.zeros((2, 2), dtype=int)), ValueError),
    ("exit without a session", lambda: lowlevel._low.session_exit(), ValueError),
]


@pytest.mark.parametrize("name,call,error", BAD, ids=[c[0] for c in BAD])
def test_bad_values_raise(name, call, error):
    with pytest.raises(error):
        call()


def test_a_session_keeps_other_threads_out():
    inside, done = threading.Event(), threading.Event()
    order = []

    def other():
        inside.wait()
        dar4410.analyze(str(EXAMPLES / "smf-25km.json"))
        order.append("analysis")
        done.set()

    thread = threading.Thread(target=other)
    thread.start()
    with lowlevel.session():
        load_smf()
        inside.set()
        assert not done.wait(0.3)  # the analysis waits for the session
        lowlevel.a_CDCalcCoef()
        order.append("session")
        assert lowlevel.state()["marker"][0] == 2446167
    thread.join()
    assert order == ["session", "analysis"]


# (wavelengths, weights, the shapes the message names)
SA_SHAPES = [
    ("2 wavelengths, 1 row", [1300, 1400], [(1, 0, 0, 0)], "2 wavelengths (shape (2,)) and weights of shape (1, 4)"),
    ("rows of three", [1300], [(1, 0, 0)], "weights of shape (1, 3)"),
    ("ragged rows", [1300, 1400], [(1, 0, 0, 0), (1, 0)], "weights of shape ragged"),
    ("an array of one row too many", numpy.array([1300]), numpy.ones((2, 4)), "shape (2, 4)"),
    ("nested wavelengths", [[1300, 1400]], [(1, 0, 0, 0)], "wavelengths_nm of shape (1, 2)"),
]


@pytest.mark.parametrize("name,wavelengths,weights,words", SA_SHAPES, ids=[c[0] for c in SA_SHAPES])
def test_set_sa_outputs_refuses_another_shape_naming_it(name, wavelengths, weights, words):
    with lowlevel.session():
        lowlevel.reset()
        lowlevel.set(attenuation=[0.33, 0.31, 0.19, 0.2])
        lowlevel.set_sa_outputs([1300, 1500], [(0.5, 0.5, 0, 0), (0, 0, 0.5, 0.5)])
        lowlevel.a_SAMakeGraph()
        before = lowlevel.state()["saGraph"].tobytes()
        with pytest.raises(ValueError) as raised:
            lowlevel.set_sa_outputs(wavelengths, weights)
        assert words in str(raised.value)
        # Nothing was set: the graph is the one of the outputs before.
        lowlevel.a_SAMakeGraph()
        assert lowlevel.state()["saGraph"].tobytes() == before


def test_set_sa_outputs_takes_numpy_rows():
    """Wavelengths and weights as numpy arrays of shape (n,) and (n, 4) give the graph that
    lists of the same numbers give."""
    wavelengths, weights = [1300, 1500], [(0.5, 0.5, 0, 0), (0, 0, 0.5, 0.5)]
    graphs = []
    for w, k in ((wavelengths, weights), (numpy.array(wavelengths), numpy.array(weights))):
        with lowlevel.session():
            lowlevel.reset()
            lowlevel.set(attenuation=[0.33, 0.31, 0.19, 0.2])
            lowlevel.set_sa_outputs(w, k)
            lowlevel.a_SAMakeGraph()
            graphs.append(lowlevel.state()["saGraph"].tobytes())
    assert graphs[0] == graphs[1]
