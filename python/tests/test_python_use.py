"""The module as a numpy, pandas and notebook user meets it: a result's repr and HTML view, a
graph as an array, one naming style, the summary CSV as a DataFrame grouped as the
statistics group, checks as arrays, graphs drawn from what the result keeps, numpy scalars
as numbers, the export of a failure as a field."""
import csv
import html.parser
import io
import json
import math
import pickle
import re
import struct

import numpy
import pytest

import dar4410
from dar4410 import lowlevel
from conftest import EXAMPLES, LIMITS, bits, example_files, run_analyzer

DISPERSION = example_files("dispersion")
SMF = str(EXAMPLES / "smf-25km.json")
SNAKE = re.compile(r"^[a-z][a-z0-9_]*$")


def simulate(path, *args):
    status, _, err = run_analyzer("simulate", *args, "-o", path)
    assert status == 0, err
    return str(path)


# --- the repr and the notebook's view ---------------------------------------------------


@pytest.mark.parametrize("path", DISPERSION)
def test_repr_names_the_fibre_lambda0_and_the_verdict(path):
    r = dar4410.analyze(path, check="auto")
    text = repr(r)
    assert repr(r.file) in text
    if r.fibre_identifier:
        assert repr(r.fibre_identifier) in text
    assert f"λ0 {r.lambda0_nm:.3f} ± {r.lambda0_marker_resolution_nm:.3f} nm" in text
    assert text.endswith(f": {r.verdict}>") or f": {r.verdict} (" in text


def test_repr_of_undetermined_and_failed_runs():
    five = dar4410.analyze(SMF, approximation="sellmeier5", check="g652d")
    assert "λ0 not determined" in repr(five) and "not evaluated" in repr(five)
    document = dar4410.read(SMF).to_dict()
    document["dispersion"]["takesPart"] = [False] * 4
    with pytest.raises(dar4410.AnalysisError) as raised:
        dar4410.analyze(dar4410.Measurement(document, name="none.json"))
    assert repr(raised.value.result) == "<dar4410.DispersionResult 'none.json', fibre 'SMF-25-A07', failed>"


class Page(html.parser.HTMLParser):
    """The tags and the text of an HTML fragment."""

    def __init__(self):
        super().__init__()
        self.tags, self.text, self.ids = [], [], []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        self.ids += [v for k, v in attrs if k == "id"]

    def handle_data(self, data):
        self.text.append(data)


HOSTILE = '<script>alert("x")</script> & <b onmouseover=alert(1)>'


def test_html_view_escapes_the_files_text_and_draws_the_graph(tmp_path):
    path = simulate(tmp_path / "hostile.json", "--fibre-id", HOSTILE, "--cable", HOSTILE,
                    "--description", HOSTILE, "--category", "G.652.D")
    r = dar4410.analyze(path, check="auto", graph="dispersion")
    page = Page()
    page.feed(r._repr_html_())
    # Only the table's and the drawing's own tags; the file's markup is text.
    assert set(page.tags) <= {"div", "table", "tr", "th", "td", "svg", "rect", "text", "path",
                              "line", "g", "clippath", "defs", "circle", "polyline", "tspan",
                              "title", "desc"}, set(page.tags)
    assert page.tags.count("svg") == 1
    shown = "".join(page.text)
    assert HOSTILE in shown and r.verdict in shown and f"{r.lambda0_nm:.3f}" in shown
    # Two drawings on one page keep their own clip paths.
    other = Page()
    other.feed(dar4410.analyze(path, graph="dispersion")._repr_html_())
    assert page.ids and not set(page.ids) & set(other.ids)


def test_html_view_of_a_run_without_a_graph():
    document = dar4410.read(SMF).to_dict()
    document["dispersion"]["takesPart"] = [False] * 4
    with pytest.raises(dar4410.AnalysisError) as raised:
        dar4410.analyze(dar4410.Measurement(document, name="<none>"))
    view = raised.value.result._repr_html_()
    assert "<svg" not in view and "&lt;none&gt;" in view and "a_CDCalcCoef" in view


# --- graphs as arrays ------------------------------------------------------------------


def test_a_graph_is_an_array_of_its_values_and_unpacks():
    g = dar4410.analyze(SMF).graph(kind="dispersion", axis="frequency")
    array = numpy.asarray(g)
    assert array.dtype == numpy.float64 and array.shape == (len(g),)
    assert array.tobytes() == g.value.tobytes() and not array.flags.writeable
    copy = numpy.array(g)
    assert copy.flags.writeable and copy.tobytes() == g.value.tobytes()
    assert numpy.asarray(g, dtype=numpy.float32).tobytes() == g.value.astype(numpy.float32).tobytes()
    axis, value = g
    assert axis is g.axis and value is g.value
    assert (g.kind, g.unit, g.axis_kind, g.axis_unit) == ("dispersion", "ps/(nm km)", "frequency", "THz")
    assert float(numpy.max(g)) == g.value.max()


# --- one naming style ------------------------------------------------------------------


def snake_keys(value):
    if isinstance(value, dict):
        return all(SNAKE.match(k) and snake_keys(v) for k, v in value.items())
    if isinstance(value, list):
        return all(snake_keys(v) for v in value)
    return True


@pytest.mark.parametrize("path", DISPERSION)
def test_every_name_is_snake_case_and_reads_the_jsons_number(path):
    r = dar4410.analyze(path, check="auto", at=[1310, 1550])
    document = r.to_dict()["results"][0]
    for part in (r.levels, r.fit_quality, r.fibre, [vars(c) for c in r.checks],
                 [vars(l) for c in r.checks for l in c.limits]):
        assert snake_keys([{k: v for k, v in p.items() if k != "limits"} for p in part]
                          if isinstance(part, list) else part), part
    assert bits([level["dispersion_ps_per_nm_km"] for level in r.levels]) == bits(
        [level["dispersionPsPerNmKm"] for level in document["dispersion"]["levels"]])
    assert bits(r.fibre.get("temperature_c")) == bits(document.get("fibre", {}).get("temperatureC"))
    attenuation = dar4410.analyze_attenuation(str(EXAMPLES / "attenuation-smf.json"))
    assert snake_keys(attenuation.outputs) and snake_keys(attenuation.levels)


def test_names_are_the_summary_csvs_where_both_exist():
    pandas = pytest.importorskip("pandas")
    results = [dar4410.analyze(p, check="auto") for p in DISPERSION]
    frame = dar4410.to_pandas(results)
    shared = [c for c in frame.columns if hasattr(results[0], c) and c not in ("check", "warnings")]
    assert {"file", "fibre_identifier", "lambda0_nm", "lambda0_marker_resolution_nm",
            "s0_ps_per_nm2_km", "rms_residual_ps_per_km", "model", "length_km", "date",
            "temperature_c", "cable", "category", "status", "decision_rule"} <= set(shared)
    for r, (_, row) in zip(results, frame.iterrows()):
        for name in shared:
            value = getattr(r, name)
            cell = row[name]
            if value is None:
                assert cell == "" or (isinstance(cell, float) and math.isnan(cell)), name
            else:
                assert bits(value) == bits(cell), name
    assert pandas.api.types.is_float_dtype(frame["lambda0_nm"])


OLD_NAMES = [("zero_dispersion_wavelength_nm", "lambda0_nm"),
             ("zero_dispersion_slope", "s0_ps_per_nm2_km"),
             ("zero_dispersion_plus_minus_nm", "lambda0_marker_resolution_nm"),
             ("slope_plus_minus", "s0_marker_resolution_ps_per_nm2_km")]


@pytest.mark.parametrize("old,new", OLD_NAMES)
def test_an_old_name_warns_and_reads_the_new(old, new):
    r = dar4410.analyze(SMF)
    with pytest.warns(DeprecationWarning, match=new):
        value = getattr(r, old)
    assert bits(value) == bits(getattr(r, new))


def test_a_measurement_takes_members_in_snake_case():
    document = dar4410.read(SMF).to_dict()
    d = document["dispersion"]
    snake = dict(format="dar4410-measurement", version=1, dispersion={
        "wavelengths_nm": d["wavelengthsNm"], "markers": d["markers"], "takes_part": d["takesPart"],
        "reference_index": d["referenceIndex"], "fibre_length_km": d["fibreLengthKm"],
        "approximation": d["approximation"]})
    camel = dict(format="dar4410-measurement", version=1, dispersion={
        k: d[k] for k in ("wavelengthsNm", "markers", "takesPart", "referenceIndex",
                          "fibreLengthKm", "approximation")})
    assert dar4410.Measurement(snake).text == dar4410.Measurement(camel).text
    both = dict(camel, dispersion=dict(camel["dispersion"], fibre_length_km=3))
    with pytest.raises(dar4410.MeasurementError, match="'fibre_length_km' and 'fibreLengthKm'"):
        dar4410.Measurement(both)


# --- numpy scalars ---------------------------------------------------------------------

NUMPY_NUMBERS = [numpy.longdouble, numpy.float64, numpy.float32, numpy.float16, numpy.int64,
                 numpy.int32, numpy.int16, numpy.uint16, numpy.uint32, numpy.uint64,
                 lambda v: numpy.array(v, dtype=numpy.longdouble), lambda v: numpy.array(v)]


@pytest.mark.parametrize("kind", NUMPY_NUMBERS, ids=lambda k: getattr(k, "__name__", "0-d array"))
def test_numpy_scalars_are_taken_as_their_numbers(kind):
    document = dar4410.read(SMF).to_dict()
    expected_document = json.loads(json.dumps(document))
    expected_document["dispersion"]["fibreLengthKm"] = 40
    document["dispersion"]["fibreLengthKm"] = kind(40)
    expected = dar4410.analyze(dar4410.Measurement(expected_document), at=[1550], scale=25,
                               delay_uncertainty=2, max_rms=1, check="g652d")
    document["dispersion"]["fibre_length_km"] = document["dispersion"].pop("fibreLengthKm")
    found = dar4410.analyze(dar4410.Measurement(document), at=[kind(1550)], scale=kind(25),
                            delay_uncertainty=kind(2), max_rms=kind(1), check="g652d")
    assert bits(found.to_dict()) == bits(expected.to_dict())


def test_a_long_double_is_taken_as_the_nearest_double():
    near = numpy.nextafter(numpy.longdouble(1550), numpy.longdouble(2000))
    found = dar4410.analyze(SMF, at=[near])
    assert bits(found.levels[0]["wavelength_nm"]) == bits(float(near))


def test_a_numpy_bool_is_no_number():
    with pytest.raises(TypeError, match="bool"):
        dar4410.analyze(SMF, scale=numpy.bool_(True))


# --- the summary CSV as a DataFrame ----------------------------------------------------


def csv_escaped(text):
    """A text cell as the summary CSV writes it: a leading formula character escaped."""
    return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r", "\0") else text


def summary_csv(folder, paths, *args):
    run_analyzer("cd", *paths, *args, "--summary-csv", folder / "summary.csv", "-q")
    rows = list(csv.reader(io.StringIO((folder / "summary.csv").read_text())))
    return rows[0], rows[1:]


CSV_OPTIONS = [({}, []), ({"check": "g652d"}, ["--check", "g652d"]),
               ({"check": "auto", "at": [1383, 1550]}, ["--check", "auto", "--at", "1383,1550"]),
               ({"limits": str(LIMITS)}, ["--limits", str(LIMITS)])]


@pytest.mark.parametrize("kwargs,args", CSV_OPTIONS, ids=[" ".join(a) or "file's" for _, a in CSV_OPTIONS])
def test_to_pandas_is_the_summary_csv(tmp_path, kwargs, args):
    pytest.importorskip("pandas")
    hostile = simulate(tmp_path / "hostile.json", "--fibre-id", "-12", "--cable", "=SUM(A1)",
                       "--description", "@x, \"quoted\"", "--category", "+G.652.D",
                       "--temperature", "-5.5", "--date", "2026-03-14")
    five = simulate(tmp_path / "five.json", "--aprox", "sellmeier5", "--cable", "=SUM(A1)")
    none = tmp_path / "none.json"
    none.write_text((EXAMPLES / "smf-25km.json").read_text().replace(
        "[true, true, true, true]", "[false, false, false, false]"))
    paths = DISPERSION + [hostile, five, str(none), str(tmp_path / "missing.json")]
    heading, rows = summary_csv(tmp_path, paths, *args)
    frame = dar4410.to_pandas(dar4410.analyze_many(paths, errors="keep", **kwargs))
    assert list(frame.columns[:len(heading)]) == heading
    assert list(frame.columns[len(heading):]) == [
        "operator", "instrument", "notes", "s0_marker_resolution_ps_per_nm2_km",
        "max_abs_residual_ps_per_km", "determined", "analysed"]
    statistics = {"lambda0_nm", "s0_ps_per_nm2_km", "rms_residual_ps_per_km"} | {
        c for c in heading if re.match(r"(total_)?dispersion_.*nm_ps_per_nm(_km)?$", c)}
    for (_, row), cells in zip(frame.iterrows(), rows):
        for name, cell in zip(heading, cells):
            value = row[name]
            if isinstance(value, float):
                if math.isnan(value):
                    # Empty in the CSV, or left out as the statistics leave it out.
                    assert cell == "" or (name in statistics and not row["analysed"]), name
                else:
                    assert struct.pack("<d", value) == struct.pack("<d", float(cell)), name
            else:
                assert isinstance(value, str) and csv_escaped(value) == cell, (name, value, cell)
    hostile_row = frame[frame["file"] == hostile].iloc[0]
    assert (hostile_row["fibre_identifier"], hostile_row["cable"], hostile_row["category"]) == (
        "-12", "=SUM(A1)", "+G.652.D")
    assert frame[frame["file"] == five].iloc[0]["analysed"] == False  # noqa: E712


def test_groupby_cable_gives_the_statistics_by_cable(tmp_path):
    pytest.importorskip("pandas")
    paths = []
    for cable, shift in (("A", 0.0), ("B", 1.5)):
        for i in range(4):
            paths.append(simulate(tmp_path / f"{cable}{i}.json", "--cable", f"cable {cable}",
                                  "--fibre-id", f"{cable}{i}", "--category", "G.652.D",
                                  "--lambda0", str(1310 + shift + 0.7 * i),
                                  "--slope", str(0.086 + 0.001 * i), "--length", str(20 + 3 * i)))
    # Neither a fit the measurement does not determine nor a file without a cable enters
    # cable A's values.
    paths.append(simulate(tmp_path / "five.json", "--cable", "cable A", "--category", "G.652.D",
                          "--aprox", "sellmeier5"))
    paths.append(simulate(tmp_path / "loose.json", "--lambda0", "1330"))
    stats_csv = tmp_path / "stats.csv"
    run_analyzer("cd", *paths, "--check", "g652d", "--stats-csv", stats_csv, "-q")
    expected = {}
    for row in csv.DictReader(stats_csv.open()):
        if row["quantity"] in ("lambda0", "s0", "rmsResidual") or (
                row["quantity"] == "dispersion" and row["wavelength_nm"] == "1550"):
            expected[(row["cable"], row["quantity"])] = row
    frame = dar4410.to_pandas(dar4410.analyze_many(paths, jobs=2, check="g652d"))
    columns = {"lambda0": "lambda0_nm", "s0": "s0_ps_per_nm2_km", "rmsResidual": "rms_residual_ps_per_km",
               "dispersion": "dispersion_1550nm_ps_per_nm_km"}
    groups = frame.groupby("cable")
    assert sorted(groups.groups) == ["", "cable A", "cable B"]
    for (cable, quantity), row in expected.items():
        values = groups[columns[quantity]]
        assert int(values.count()[cable]) == int(row["count"]), (cable, quantity)
        if not int(row["count"]):
            continue
        assert bits(float(values.min()[cable])) == bits(float(row["minimum"]))
        assert bits(float(values.max()[cable])) == bits(float(row["maximum"]))
        # Welford's mean against pandas' sum: the same to rounding.
        assert float(values.mean()[cable]) == pytest.approx(float(row["mean"]), rel=1e-14)
        if row["standard_deviation"]:
            assert float(values.std()[cable]) == pytest.approx(float(row["standard_deviation"]), rel=1e-9)
        for p in ("p5", "p50", "p95"):
            assert float(values.quantile(int(p[1:]) / 100)[cable]) == pytest.approx(float(row[p]), rel=1e-14)


# --- checks as arrays ------------------------------------------------------------------

CHECKED = [(SMF, {"check": "g652d"}), (str(EXAMPLES / "nzdsf-50km.json"), {"check": "g655d"}),
           (str(EXAMPLES / "nzdsf-50km.json"), {"check": ["g655c", "g655e", "g656"]}),
           (str(EXAMPLES / "g654-80km.json"), {"limits": str(LIMITS)})]


def nan_or(value):
    return math.nan if value is None else value


@pytest.mark.parametrize("path,kwargs", CHECKED, ids=[f"{p.split('/')[-1]} {k}" for p, k in CHECKED])
def test_checks_give_limits_margins_and_band_curves_as_arrays(path, kwargs):
    r = dar4410.analyze(path, **kwargs)
    document = r.to_dict()["results"][0]["dispersion"]
    members = document["checks"] if "checks" in document else [document["check"]]
    assert len(r.checks) == len(members) and (r.check is None) == ("checks" in document)
    for check, member in zip(r.checks, members):
        assert (check.standard, check.verdict, check.decision_rule) == (
            member["standard"], member["verdict"], member["decisionRule"])
        for name, key in (("value", "value"), ("plus_minus", "plusMinus"), ("margin", "margin")):
            array = getattr(check, name)
            assert array.dtype == numpy.float64
            assert array.tobytes() == numpy.array([nan_or(l[key]) for l in member["limits"]]).tobytes()
        for limit, m in zip(check.limits, member["limits"]):
            assert (limit.kind, limit.verdict, limit.qualifiers) == (m["kind"], m["verdict"], m["qualifiers"])
            assert bits(limit.min) == bits(m["bounds"].get("min"))
            assert bits(limit.max) == bits(m["bounds"].get("max"))
            if "fromNm" not in m:
                assert limit.wavelengths_nm is None
                continue
            nm, lower, upper = limit.wavelengths_nm, limit.lower, limit.upper
            assert nm[0] == m["fromNm"] and nm[-1] == m["toNm"] and numpy.all(numpy.diff(nm) > 0)
            assert m["worstWavelengthNm"] is None or m["worstWavelengthNm"] in nm
            for side, array in (("lower", lower), ("upper", upper)):
                curve = m["bounds"].get(side)
                if m["kind"] == "maxAbsDispersion":
                    sign = -1 if side == "lower" else 1
                    assert numpy.all(array == sign * m["bounds"]["maxAbs"])
                elif curve is None:
                    assert numpy.all(numpy.isnan(array))
                else:
                    # At each breakpoint its value; between them the straight line.
                    for at, value in curve:
                        if m["fromNm"] <= at <= m["toNm"]:
                            assert bits(float(array[numpy.searchsorted(nm, at)])) == bits(value)
                    points = numpy.array(curve)
                    assert array == pytest.approx(numpy.interp(nm, points[:, 0], points[:, 1]), abs=1e-12)
    # The curves again from a pickle, which keeps no record of the run.
    again = pickle.loads(pickle.dumps(r))
    for a, b in zip(again.checks, r.checks):
        for la, lb in zip(a.limits, b.limits):
            assert (la.lower is None and lb.lower is None) or la.lower.tobytes() == lb.lower.tobytes()


# --- graphs from what the result keeps -------------------------------------------------


def test_a_graph_needs_no_new_fit_while_the_library_holds_the_runs_own():
    """The data library counts the delays each fit stores since it was loaded: a graph right
    after another of the same result loads nothing and stores none; one after another
    analysis loads the measurement again and fits it once; a graph asked for again is the
    one made before."""
    r = dar4410.analyze(SMF)
    first = r.graph(kind="dispersion")  # after the analysis' own re-fits: a load and a fit
    assert lowlevel.state()["delaysStored"] == 1
    assert r.graph(kind="dispersion") is first
    r.graph(kind="slope", axis="frequency")  # the library still holds the fit
    assert lowlevel.state()["delaysStored"] == 1
    dar4410.analyze(SMF, approximation="quadratic")
    r.graph(kind="slope")
    assert lowlevel.state()["delaysStored"] == 1


@pytest.mark.parametrize("path", DISPERSION)
def test_graphs_in_any_order_are_the_analyzers(tmp_path, path):
    sequence = [("slope", "frequency", None), ("dispersion", None, 7.5), ("slope", None, 7.5),
                (None, None, None), ("delay", "frequency", 0.25)]
    result = dar4410.analyze(path)
    other = dar4410.analyze(SMF, approximation="quadratic")
    for i, (kind, axis, scale) in enumerate(sequence):
        if i == 2:
            other.graph(kind="dispersion")  # another result's fit comes in between
        g = result.graph(kind=kind, axis=axis, scale=scale)
        args = [a for k, v in (("--graph", kind), ("--axis", axis), ("--scale", scale)) if v
                for a in (k, str(v))]
        _, out, _ = run_analyzer("cd", path, *args, "--csv", "-", "-o", tmp_path / "report.txt")
        rows = [r.split(",") for r in out.splitlines()[1:]]
        assert g.value.tobytes() == numpy.array([float(r[2]) for r in rows]).tobytes(), (kind, axis, scale)
        assert g.axis.tobytes() == numpy.array([float(r[1]) for r in rows]).tobytes()
    assert result.graph() is result.graph()
