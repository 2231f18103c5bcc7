"""Results from Python against the analyzer's own outputs, number for number as bits."""
import csv
import io
import json
import pathlib
import struct
import tempfile

import numpy
import pytest

import dar4410
from conftest import (EXAMPLES, LIMITS, analyzer_json, bits, example_files, run_analyzer)

# Keyword arguments of analyze() and the analyzer's options for the same run.
OPTION_SETS = [
    ({}, []),
    ({"approximation": "quadratic"}, ["--aprox", "quadratic"]),
    ({"approximation": "sellmeier5"}, ["--aprox", "sellmeier5"]),
    ({"at": [1310, 1550, 1625.5]}, ["--at", "1310,1550,1625.5"]),
    ({"at": numpy.array([1383.0])}, ["--at", "1383"]),
    ({"check": "g652d"}, ["--check", "g652d"]),
    ({"check": ["g652d"]}, ["--check", "g652d"]),
    ({"check": "auto"}, ["--check", "auto"]),
    ({"check": ["G.655.D", "g652d"], "decision_rule": "guarded"},
     ["--check", "G.655.D,g652d", "--decision-rule", "guarded"]),
    ({"check": "g652d", "delay_uncertainty": 10, "max_rms": 0.1},
     ["--check", "g652d", "--delay-uncertainty", "10", "--max-rms", "0.1"]),
    ({"limits": str(LIMITS)}, ["--limits", str(LIMITS)]),
    ({"graph": "dispersion", "axis": "frequency", "scale": 5},
     ["--graph", "dispersion", "--axis", "frequency", "--scale", "5"]),
    ({"graph": "slope", "scale": 10}, ["--graph", "slope", "--scale", "10"]),
]


@pytest.mark.parametrize("path", example_files("dispersion"))
@pytest.mark.parametrize("kwargs,args", OPTION_SETS, ids=[" ".join(a) or "file's" for _, a in OPTION_SETS])
def test_to_dict_is_cd_json(path, kwargs, args):
    expected = analyzer_json("cd", path, *args)
    try:
        result = dar4410.analyze(dar4410.read(path), **kwargs)
    except dar4410.AnalysisError as error:
        # A failed export: the partial result is the analyzer's failed file.
        assert expected["results"][0]["status"] == "failed"
        assert error.export and error.export in expected["results"][0]["error"]
        result = error.result
    assert bits(result.to_dict()) == bits(expected)
    assert bits(json.loads(result.to_json())) == bits(expected)
    # The properties read the same numbers, none where the fit is not determined (a five-term
    # fit of four wavelengths), as the analyzer's text shows "not determined".
    dispersion = result.to_dict()["results"][0]["dispersion"]
    zero = dispersion.get("zeroDispersion", {})
    determined = dispersion["fit"]["determined"]
    assert result.determined == determined
    assert bits(result.lambda0_nm) == bits(zero.get("wavelengthNm") if determined else None)
    assert bits(result.s0_ps_per_nm2_km) == bits(
        zero.get("slopePsPerNm2Km") if determined else None)


def test_verdicts_name_their_rule_and_qualifiers():
    """The verdict, its qualifiers and the rule as the analyzer gives them; a five-term fit of
    four wavelengths determines no lambda0, which to_pandas carries as missing."""
    smf = EXAMPLES / "smf-25km.json"
    result = dar4410.analyze(smf, check="G.652.D")
    assert (result.verdict, result.qualifiers, result.decision_rule) == ("pass", [], "simple")
    assert result.check.limits[0].plus_minus > 0.3
    guarded = dar4410.analyze(smf, limits={
        "format": "dar4410-limits", "version": 1, "categories": [{
            "name": "tight", "source": {"recommendation": "test"},
            "limits": [{"kind": "lambda0", "max": result.lambda0_nm}]}]},
        decision_rule="guarded")
    assert (guarded.verdict, guarded.qualifiers, guarded.decision_rule) == (
        "undecided", ["marginal"], "guarded")
    five = dar4410.analyze(smf, approximation="sellmeier5", check="g652d")
    assert not five.determined and five.lambda0_nm is None
    assert five.verdict == "not evaluated"
    frame = dar4410.to_pandas([result, five])
    assert frame["determined"].tolist() == [True, False]
    assert frame["lambda0_nm"].isna().tolist() == [False, True]
    assert frame["check"].tolist() == ["pass", "not evaluated"]


@pytest.mark.parametrize("path", example_files("attenuation"))
@pytest.mark.parametrize("at", [None, [1383, 1550]])
def test_attenuation_to_dict_is_sa_json(path, at):
    result = dar4410.analyze_attenuation(path, at=at)
    args = [] if at is None else ["--at", ",".join(map(str, at))]
    assert bits(result.to_dict()) == bits(analyzer_json("sa", path, *args))


def analysed(path, **kwargs):
    """The result, or what a run whose export failed reached."""
    try:
        return dar4410.analyze(path, **kwargs)
    except dar4410.AnalysisError as error:
        return error.result


def csv_graph(*args):
    with tempfile.TemporaryDirectory() as folder:
        report = pathlib.Path(folder) / "report.txt"
        status, out, err = run_analyzer(*args, "--csv", "-", "-o", report)
    assert status in (0, 1), err
    rows = list(csv.reader(io.StringIO(out)))
    return rows[0], [[float(x) for x in row[1:]] for row in rows[1:]]


def float_bits(array):
    return [struct.pack("<d", float(x)) for x in array]


GRAPH_SETS = [
    ({}, []),
    ({"kind": "dispersion", "axis": "frequency"}, ["--graph", "dispersion", "--axis", "frequency"]),
    ({"kind": "slope", "scale": 7.5}, ["--graph", "slope", "--scale", "7.5"]),
    ({"axis": "frequency", "scale": 0.25}, ["--axis", "frequency", "--scale", "0.25"]),
]


@pytest.mark.parametrize("path", example_files("dispersion"))
@pytest.mark.parametrize("kwargs,args", GRAPH_SETS, ids=[" ".join(a) or "file's" for _, a in GRAPH_SETS])
def test_graph_is_csv(path, kwargs, args):
    graph = analysed(path).graph(**kwargs)
    _, rows = csv_graph("cd", path, *args)
    assert graph.value.dtype == numpy.float64 and graph.axis.dtype == numpy.float64
    assert float_bits(graph.axis) == float_bits(r[0] for r in rows)
    assert float_bits(graph.value) == float_bits(r[1] for r in rows)
    # The array is the buffer the library wrote, kept alive by its base; not writable.
    assert graph.value.base is not None and not graph.value.flags.writeable
    axis, value = graph
    assert value is graph.value and len(graph) == len(rows)


def test_graph_under_the_analysis_selections():
    path = example_files("dispersion")[0]
    graph = dar4410.analyze(path, graph="dispersion", axis="frequency", scale=5).graph()
    _, rows = csv_graph("cd", path, "--graph", "dispersion", "--axis", "frequency", "--scale", "5")
    assert (graph.kind, graph.unit, graph.axis_unit) == ("dispersion", "ps/(nm km)", "THz")
    assert float_bits(graph.value) == float_bits(r[1] for r in rows)


@pytest.mark.parametrize("path", example_files("attenuation"))
def test_attenuation_graph_is_csv(path):
    graph = dar4410.analyze_attenuation(path).graph()
    _, rows = csv_graph("sa", path)
    assert len(graph) == 451
    assert float_bits(graph.axis) == float_bits(r[0] for r in rows)
    assert float_bits(graph.value) == float_bits(r[1] for r in rows)


def test_measurement_from_a_dict_analyses_as_the_file(tmp_path):
    path = example_files("dispersion")[0]
    document = dar4410.read(path).to_dict()
    copy = tmp_path / "copy.json"
    copy.write_text(__import__("json").dumps(document))
    built = dar4410.Measurement(document, name=str(copy))
    # Keyword members and numpy arrays give the same measurement.
    members = dar4410.Measurement(name=str(copy), **{
        k: v for k, v in document.items() if k not in ("format", "version")})
    dispersion = dict(document["dispersion"])
    dispersion["markers"] = numpy.array(dispersion["markers"], dtype=numpy.int64)
    with_numpy = dar4410.Measurement(document, name=str(copy), dispersion=dispersion)
    expected = bits(analyzer_json("cd", copy))
    for m in (built, members, with_numpy):
        assert bits(dar4410.analyze(m).to_dict()) == expected
