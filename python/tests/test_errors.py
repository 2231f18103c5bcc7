"""Errors: the analyzer's messages for bad files, exceptions for bad Python values, never a
crash."""
import json
import math
import pathlib

import numpy
import pytest

import dar4410
from conftest import EXAMPLES, analyzer_json, analyzer_message, bits, run_analyzer

SMF = json.loads((EXAMPLES / "smf-25km.json").read_text())


def with_dispersion(**changes):
    document = json.loads(json.dumps(SMF))
    document["dispersion"].update(changes)
    return json.dumps(document)


# name, the file's text (None: no such file), the analyzer's command.
BAD_FILES = [
    ("missing", None, "cd"),
    ("empty", "", "cd"),
    ("not json", "{", "cd"),
    ("unknown field", '{"format": "dar4410-measurement", "version": 1, "foo": 1}', "cd"),
    ("negative length", with_dispersion(fibreLengthKm=-1), "cd"),
    ("NaN length", with_dispersion(fibreLengthKm=1).replace('"fibreLengthKm": 1', '"fibreLengthKm": NaN'), "cd"),
    ("micrometres", with_dispersion(wavelengthsNm=[1.31, 1.49, 1.55, 1.625]), "cd"),
    ("no dispersion", (EXAMPLES / "attenuation-smf.json").read_text(), "cd"),
    ("no attenuation", (EXAMPLES / "smf-25km.json").read_text(), "sa"),
    ("too fine a scale", with_dispersion(scale=0.0001), "cd"),
]


@pytest.mark.parametrize("name,text,command", BAD_FILES, ids=[c[0] for c in BAD_FILES])
def test_bad_file_gives_the_analyzers_message(tmp_path, name, text, command):
    path = tmp_path / "m.json"
    if text is not None:
        path.write_text(text)
    expected = analyzer_message(command, path)
    run = dar4410.analyze if command == "cd" else dar4410.analyze_attenuation
    with pytest.raises(dar4410.MeasurementError) as raised:
        run(str(path))
    assert str(raised.value) == expected


def test_failed_export_is_an_analysis_error_with_the_partial_result(tmp_path):
    path = tmp_path / "two.json"
    path.write_text(with_dispersion(takesPart=[False, False, False, False]))
    with pytest.raises(dar4410.AnalysisError) as raised:
        dar4410.analyze(str(path))
    error = raised.value
    assert error.export == "a_CDCalcCoef"
    assert str(error) == analyzer_message("cd", path)
    assert bits(error.result.to_dict()) == bits(analyzer_json("cd", path))
    with pytest.raises(dar4410.AnalysisError, match=r"\(a_CDCalcCoef\) returned -1"):
        error.result.graph()


def test_bad_limits_file_gives_the_analyzers_message(tmp_path, smf):
    limits = tmp_path / "limits.json"
    limits.write_text('{"format": "dar4410-limits", "version": 1, "categories": []}')
    expected = analyzer_message("cd", "--limits", limits, EXAMPLES / "smf-25km.json")
    with pytest.raises(dar4410.MeasurementError) as raised:
        dar4410.analyze(smf, limits=str(limits))
    assert str(raised.value) == expected


NAN = float("nan")


def nested(depth):
    value = []
    for _ in range(depth):
        value = [value]
    return value


# What a caller may hand the module by mistake: (call, exception, words of the message).
BAD_VALUES = [
    ("at text", lambda m: dar4410.analyze(m, at=["1550"]), TypeError, "at[0]: a number"),
    ("at NaN", lambda m: dar4410.analyze(m, at=[1310, NAN]), dar4410.MeasurementError, "at[1]: nan nm"),
    ("at negative", lambda m: dar4410.analyze(m, at=-1550), dar4410.MeasurementError, "above 0"),
    ("at twice", lambda m: dar4410.analyze(m, at=[1550, 1550]), dar4410.MeasurementError, "twice"),
    ("at empty", lambda m: dar4410.analyze(m, at=[]), dar4410.MeasurementError, "no wavelength"),
    ("at complex dtype", lambda m: dar4410.analyze(m, at=numpy.array([1550j])), TypeError, "dtype complex128"),
    ("at string", lambda m: dar4410.analyze(m, at="1550"), TypeError, "not str"),
    ("at bool", lambda m: dar4410.analyze(m, at=[True]), TypeError, "not bool"),
    ("at off the graph", lambda m: dar4410.analyze_attenuation(str(EXAMPLES / "attenuation-smf.json"), at=[5000]),
     dar4410.MeasurementError, "lies outside the attenuation graph"),
    ("unknown approximation", lambda m: dar4410.analyze(m, approximation="cubic"), dar4410.MeasurementError, "sellmeier3"),
    ("approximation number", lambda m: dar4410.analyze(m, approximation=3), TypeError, "not int"),
    ("scale zero", lambda m: dar4410.analyze(m, scale=0), dar4410.MeasurementError, "above 0"),
    ("scale infinite", lambda m: dar4410.analyze(m, scale=math.inf), dar4410.MeasurementError, "finite"),
    ("unknown standard", lambda m: dar4410.analyze(m, check="g999"), dar4410.MeasurementError, "g652d"),
    ("auto among names", lambda m: dar4410.analyze(m, check=["auto", "g652d"]), dar4410.MeasurementError, "alone"),
    ("a name and its key", lambda m: dar4410.analyze(m, check=["G.652.D", "g652d"]), dar4410.MeasurementError, "once"),
    ("a look-alike name", lambda m: dar4410.analyze(m, check="G.652\u200b.D"), dar4410.MeasurementError, "G.652\\u200b.D"),
    ("unknown rule", lambda m: dar4410.analyze(m, check="g652d", decision_rule="strict"), dar4410.MeasurementError, "simple, guarded"),
    ("negative delay uncertainty", lambda m: dar4410.analyze(m, delay_uncertainty=-1), dar4410.MeasurementError, "from 0 to"),
    ("max rms zero", lambda m: dar4410.analyze(m, max_rms=0), dar4410.MeasurementError, "above 0"),
    ("a name twice", lambda m: dar4410.analyze(m, check=["g652d", "g652d"]), dar4410.MeasurementError, "once"),
    ("check and limits", lambda m: dar4410.analyze(m, check="g652d", limits={}), dar4410.MeasurementError, "exclude"),
    # An empty name (an unset variable) names no file: never taken as "no limits".
    ("limits named empty", lambda m: dar4410.analyze(m, limits=""), dar4410.MeasurementError, "names no limits file"),
    ("read an empty name", lambda m: dar4410.read(""), dar4410.MeasurementError, "names no measurement file"),
    ("category without limits", lambda m: dar4410.analyze(m, limits_category="x"), dar4410.MeasurementError, "give limits"),
    ("unknown keyword", lambda m: dar4410.analyze(m, aprox="quadratic"), TypeError, "aprox"),
    ("None measurement", lambda m: dar4410.analyze(None), TypeError, "not NoneType"),
    ("read None", lambda m: dar4410.read(None), TypeError, "not NoneType"),
    ("read NUL", lambda m: dar4410.read("a\0b"), dar4410.MeasurementError, "NUL"),
    ("read a folder", lambda m: dar4410.read("/"), dar4410.MeasurementError, "/"),
    ("dict not a document", lambda m: dar4410.Measurement([1, 2]), TypeError, "not list"),
    ("NaN wavelength", lambda m: dar4410.Measurement(json.loads(with_dispersion(wavelengthsNm=[1310, NAN, 1550, 1625]))),
     dar4410.MeasurementError, "dispersion.wavelengthsNm[1]: nan is not a finite number"),
    ("negative length", lambda m: dar4410.Measurement(json.loads(with_dispersion(fibreLengthKm=-25))),
     dar4410.MeasurementError, "dispersion.fibreLengthKm"),
    ("text dtype", lambda m: dar4410.Measurement(json.loads(with_dispersion()), dispersion={"wavelengthsNm": numpy.array(["a"])}),
     dar4410.MeasurementError, "dtype <U1"),
    ("object member", lambda m: dar4410.Measurement(description=object()), dar4410.MeasurementError, "description: a object"),
    ("unknown member", lambda m: dar4410.Measurement(foo=1), dar4410.MeasurementError, "foo: unknown field"),
    ("member name not text", lambda m: dar4410.Measurement({1: 2}), dar4410.MeasurementError, "not text"),
    ("huge list", lambda m: dar4410.Measurement(json.loads(with_dispersion(wavelengthsNm=list(range(10**6))))),
     dar4410.MeasurementError, "dispersion.wavelengthsNm"),
    ("deep nesting", lambda m: dar4410.Measurement(description=nested(20)),
     dar4410.MeasurementError, "nested deeper"),
    ("far deeper nesting", lambda m: dar4410.Measurement(description=nested(100000)),
     dar4410.MeasurementError, "nested too deeply"),
    ("jobs zero", lambda m: dar4410.analyze_many([m.name], jobs=0), ValueError, "jobs"),
    ("one path as paths", lambda m: dar4410.analyze_many(m.name), TypeError, "sequence"),
]


# The module and the command line under one rule: each option's value refused by both or by
# neither (the module's keyword, the analyzer's option; the measurement the example's).
SHARED_RULES = [
    ({"scale": 0}, ["--scale", "0"], False),
    ({"scale": 1e-300}, ["--scale", "1e-300"], False),  # in range; the graph too large
    ({"scale": 25}, ["--scale", "25"], True),
    ({"at": [1550, 1550.0]}, ["--at", "1550,1550.0"], False),
    ({"at": [-1310]}, ["--at", "-1310"], False),
    ({"delay_uncertainty": 1e9}, ["--delay-uncertainty", "1e9"], True),
    ({"delay_uncertainty": 2e9}, ["--delay-uncertainty", "2e9"], False),
    ({"max_rms": 0}, ["--max-rms", "0"], False),
    ({"check": ["G.652.D", "g652d"]}, ["--check", "G.652.D,g652d"], False),
    ({"check": ["auto", "g652d"]}, ["--check", "auto,g652d"], False),
    ({"check": " g652d "}, ["--check", " g652d "], True),
]


@pytest.mark.parametrize("keywords,options,accepted", SHARED_RULES,
                         ids=[" ".join(c[1]) for c in SHARED_RULES])
def test_module_and_command_line_refuse_the_same_values(smf, keywords, options, accepted):
    status, _, err = run_analyzer("cd", EXAMPLES / "smf-25km.json", *options)
    refused_by_cli = status == 2 and "--" in err
    try:
        dar4410.analyze(smf, **keywords)
        refused_by_module = False
    except dar4410.MeasurementError:
        refused_by_module = True
    assert (refused_by_cli, refused_by_module) == (not accepted, not accepted), err


@pytest.mark.parametrize("name,call,error,words", BAD_VALUES, ids=[c[0] for c in BAD_VALUES])
def test_bad_value_is_refused(smf, name, call, error, words):
    with pytest.raises(error) as raised:
        call(smf)
    assert words in str(raised.value)
    # The module is still usable afterwards.
    assert dar4410.analyze(smf).status == "ok"


def strict_document(text):
    def refuse(constant):
        raise ValueError(constant)
    try:
        document = json.loads(text, parse_constant=refuse)
    except ValueError:
        return None
    return document if isinstance(document, dict) else None


@pytest.mark.parametrize("name,text,command",
                         [c for c in BAD_FILES if c[1] is not None and strict_document(c[1])],
                         ids=[c[0] for c in BAD_FILES if c[1] is not None and strict_document(c[1])])
def test_a_measurement_from_a_dict_gives_the_files_message(tmp_path, name, text, command):
    path = tmp_path / "m.json"
    path.write_text(text)
    run = dar4410.analyze if command == "cd" else dar4410.analyze_attenuation
    with pytest.raises(dar4410.MeasurementError) as raised:
        run(dar4410.Measurement(strict_document(text), name=str(path)))
    assert str(raised.value) == analyzer_message(command, path)
