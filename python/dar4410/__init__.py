"""The DAR4410 fibre analysis from Python: the analyzer's own reading, analysis and results.

Every number a result holds is the one ``dar4410 cd --json`` (or ``sa --json``) prints for
the same file and options, bit for bit: the module runs the analyzer's code and the library,
and parses the analyzer's JSON document.

Units: wavelengths in nm, frequencies in THz, delays in ps/km, dispersion coefficients in
ps/(nm km), slopes in ps/(nm^2 km), total dispersion in ps/nm, attenuation in dB/km, fibre
lengths in km.

The library keeps its state per process (the bound graph buffer, the fit, the stand-in data
library's selections): the module serialises its calls with one lock, which it holds with
the interpreter lock released, so that other threads run meanwhile but analyses never
overlap. For work in parallel use processes (:func:`analyze_many`, ``multiprocessing``,
dask); results are picklable.
"""

import copy as _copy
import html as _html
import json as _json
import math as _math
import numbers as _numbers
import os as _os
import re as _re
import warnings as _warnings

import numpy as _numpy

from . import _core

# A process forked while another thread is inside the library would inherit its lock held
# for good: the fork waits for the library to be free, and holds it across.
_os.register_at_fork(before=_core.before_fork, after_in_parent=_core.after_fork,
                     after_in_child=_core.after_fork)

__all__ = [
    "DarError", "MeasurementError", "AnalysisError", "WorkerError", "Measurement",
    "DispersionResult", "AttenuationResult", "Graph", "Check", "Limit", "read", "analyze",
    "analyze_attenuation", "analyze_many", "to_pandas", "APPROXIMATIONS", "GRAPHS", "AXES",
    "STANDARDS", "DECISION_RULES", "__version__",
]

__version__ = _core.version()

#: Approximation keys: sellmeier3, quadratic, sellmeier5 (as in files and ``--aprox``).
APPROXIMATIONS = tuple(_core.aprox_keys())
#: Graph quantities: delay, dispersion, slope (``--graph``).
GRAPHS = tuple(_core.graph_keys())
#: Horizontal axes: wavelength (nm), frequency (THz) (``--axis``).
AXES = tuple(_core.axis_keys())
#: Built-in categories' keys for ``check`` (``--check``): g652a ... g657b3; ``check`` also takes
#: their names (``"G.655.D"``), in any case.
STANDARDS = tuple(_core.check_keys())
#: Decision rules for ``decision_rule`` (``--decision-rule``).
DECISION_RULES = ("simple", "guarded")

_DEFAULT_NAME = "<measurement>"


class DarError(Exception):
    """Base of the module's errors. ``file`` names the measurement (or limits) file the error
    is about, where one is known, else None."""

    file = None


class MeasurementError(DarError, ValueError):
    """A measurement, limits file or value the analyzer refuses; the message is its own."""


class AnalysisError(DarError, RuntimeError):
    """A library export returned -1.

    ``export`` names it (``a_CDCalcCoef``, ...), as the analyzer's record of the failed step
    holds it; ``result`` holds what the run reached, its ``to_dict()`` being the document
    ``dar4410 --json`` prints for the failed file.
    """

    def __init__(self, message, export=None, result=None):
        super().__init__(message)
        self.export = export
        self.result = result
        if result is not None:
            self.file = result.file

    def __reduce__(self):
        return (AnalysisError, (str(self), self.export, self.result), self.__dict__)


class WorkerError(DarError, RuntimeError):
    """A worker process of :func:`analyze_many` ended before it returned the file's result
    (killed, or out of memory): the file was not analysed. ``returncode`` is the process'
    exit status, negative for the signal that ended it."""

    def __init__(self, message, file=None, returncode=None):
        super().__init__(message)
        self.file = file
        self.returncode = returncode

    def __reduce__(self):
        return (WorkerError, (str(self), self.file, self.returncode))


def _refused(name, message):
    error = MeasurementError(f"{name}: {message}")
    error.file = name
    return error


# --- arguments -------------------------------------------------------------------------


def _path_text(path, what):
    if isinstance(path, (str, bytes, _os.PathLike)):
        text = _os.fsdecode(path)
        if "\0" in text:
            raise MeasurementError(f"{what}: a path holds no NUL character")
        return text
    raise TypeError(f"{what}: a path (str or os.PathLike), not {type(path).__name__}")


def _is_real(value):
    """A real number: Python's or numpy's (any integer or floating kind, a 0-d array of one),
    not a bool."""
    if isinstance(value, (bool, _numpy.bool_)):
        return False
    if isinstance(value, _numbers.Real):
        return True
    return isinstance(value, _numpy.ndarray) and value.ndim == 0 and value.dtype.kind in "iuf"


def _real(value, what, unit):
    """``value`` as a float; its range is the analyzer's rule, which the extension holds it to
    (run/option_rules.h), so that the module and the command line accept the same values."""
    if not _is_real(value):
        raise TypeError(f"{what}: a number ({unit}), not {type(value).__name__}")
    return float(value)


def _wavelengths(at):
    """``at`` as a list of floats (nm); the analyzer holds them to its rule (each a finite
    number above 0, each once)."""
    if at is None:
        return []
    if _is_real(at):
        at = [at]
    dtype = getattr(at, "dtype", None)
    if dtype is not None and getattr(dtype, "kind", "") not in "iuf":
        raise TypeError(f"at: wavelengths are real numbers (nm), not an array of dtype {dtype}")
    if isinstance(at, (str, bytes, dict)) or not hasattr(at, "__iter__"):
        raise TypeError(f"at: a wavelength or a sequence of them (nm), not {type(at).__name__}")
    values = [_real(value, f"at[{i}]", "nm") for i, value in enumerate(at)]
    if not values:
        raise MeasurementError("at: no wavelength given; leave it None for the file's levels")
    return values


def _key(value, what, keys):
    if value is None:
        return ""
    if not isinstance(value, str):
        raise TypeError(f"{what}: one of {', '.join(keys)}, not {type(value).__name__}")
    if value not in keys:
        raise MeasurementError(f"{what}: {value!r} is not one of {', '.join(keys)}")
    return value


def _checks(check):
    """``check`` as the command line's --check takes it: a built-in category by key or name
    (g655d, "G.655.D"), several (a list or tuple, each once), or "auto" alone (each file's own
    fibre.category); the analyzer checks the names."""
    if check is None:
        return []
    names = [check] if isinstance(check, str) else check
    if not isinstance(names, (list, tuple)) or not all(isinstance(n, str) for n in names):
        raise TypeError(f"check: a name, a list of names or 'auto', not {type(check).__name__}")
    if not names:
        raise MeasurementError("check: an empty list names no category")
    return list(names)


def _camel(name):
    """A member named in snake_case (fibre_length_km) as the file format names it
    (fibreLengthKm)."""
    first, *rest = name.split("_")
    return first + "".join(part[:1].upper() + part[1:] for part in rest)


def _plain(value, where, depth=0):
    """A measurement's value as JSON's types, numpy values as Python's; refuses what JSON
    cannot hold (NaN, infinities, other objects) naming the member. Members named in
    snake_case take the format's camelCase name."""
    if depth > 200:
        raise MeasurementError(f"{where or 'the measurement'}: nested too deeply")
    if value is None or isinstance(value, (bool, str)):
        return value
    if hasattr(value, "dtype") and hasattr(value, "tolist"):
        kind = value.dtype.kind
        if kind not in "biuf":
            raise MeasurementError(f"{where}: an array of dtype {value.dtype}; the measurement's "
                                   "values are numbers, text, true or false")
        if getattr(value, "ndim", 0) > 0:
            return _plain(value.tolist(), where, depth + 1)
        # A numpy scalar (or 0-d array) as its number: np.longdouble to the nearest double,
        # whose tolist() would give the long double itself.
        value = bool(value) if kind == "b" else int(value) if kind in "iu" else float(value)
        if isinstance(value, bool):
            return value
    if isinstance(value, _numbers.Integral):
        return int(value)
    if isinstance(value, _numbers.Real):
        number = float(value)
        if not _math.isfinite(number):
            raise MeasurementError(f"{where}: {number!r} is not a finite number")
        return number
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            if not isinstance(k, str):
                raise MeasurementError(f"{where or 'the measurement'}: member name {k!r} is "
                                       "not text")
            name = _camel(k) if "_" in k.strip("_") and not k.startswith("$") else k
            if name in out or (name != k and name in value):
                raise MeasurementError(f"{where or 'the measurement'}: {k!r} and {name!r} name "
                                       "one member; give it once")
            out[name] = _plain(v, f"{where}.{name}" if where else name, depth + 1)
        return out
    if isinstance(value, (list, tuple)):
        return [_plain(v, f"{where}[{i}]", depth + 1) for i, v in enumerate(value)]
    raise MeasurementError(f"{where}: a {type(value).__name__} is not a value a measurement "
                           "holds (numbers, text, true, false, lists, objects)")


# --- measurements ----------------------------------------------------------------------


class Measurement:
    """A measurement, checked as the analyzer checks a file (the same messages).

    ``Measurement(document)`` takes the measurement file's document as a dict;
    ``Measurement(**members)`` its top-level members (``dispersion={...}``, ...), which
    also override the document's. ``format`` and ``version`` default to the file format's
    ``"dar4410-measurement"`` and 1. The name is ``name=`` (default ``"<measurement>"``),
    as the results and messages show it. Use :func:`read` for a file.
    """

    __slots__ = ("_name", "_text", "_data")

    def __init__(self, document=None, /, *, name=_DEFAULT_NAME, **members):
        if document is not None and not isinstance(document, dict):
            raise TypeError(f"Measurement: a dict (the measurement file's document), not "
                            f"{type(document).__name__}")
        if not isinstance(name, str):
            raise TypeError(f"name: text, not {type(name).__name__}")
        merged = {"format": "dar4410-measurement", "version": 1}
        merged.update(document or {})
        merged.update(members)
        data = _plain(merged, "")
        text = _json.dumps(data, allow_nan=False).encode("utf-8")
        self._init(name, text)

    def _init(self, name, text):
        message = _core.validate(name, text, "either")
        if message:
            raise _refused(name, message)
        self._name = name
        self._text = text
        self._data = None

    @classmethod
    def _from_text(cls, name, text):
        m = cls.__new__(cls)
        m._init(name, text)
        return m

    @property
    def name(self):
        """The file's path as given to :func:`read`, or the name given."""
        return self._name

    @property
    def text(self):
        """The measurement's JSON text, as the analyzer reads it (bytes)."""
        return self._text

    def to_dict(self):
        """The measurement's document."""
        if self._data is None:
            self._data = _json.loads(self._text)
        return _copy.deepcopy(self._data)

    @property
    def has_dispersion(self):
        return "dispersion" in self.to_dict()

    @property
    def has_attenuation(self):
        return "attenuation" in self.to_dict()

    @classmethod
    def _restore(cls, name, text):
        # From a pickle: checked when it was made, and every analysis reads it again through
        # the analyzer's checks; not checked twice on the way through a worker's pipe.
        m = cls.__new__(cls)
        m._name, m._text, m._data = name, text, None
        return m

    def __reduce__(self):
        return (Measurement._restore, (self._name, self._text))

    def __eq__(self, other):
        return isinstance(other, Measurement) and (self._name, self._text) == (
            other._name, other._text)

    def __hash__(self):
        return hash((self._name, self._text))

    def __repr__(self):
        return f"<dar4410.Measurement {self._name!r}>"


def read(path):
    """Reads and checks a measurement file (``path``: str or os.PathLike).

    Raises :class:`MeasurementError` with the analyzer's message when it cannot be read or
    is refused. The result's ``file`` is ``path`` as given, as ``dar4410 cd PATH`` shows it.
    """
    name = _path_text(path, "path")
    ok, payload = _core.read_file(name, False)
    if not ok:
        raise _refused(name, payload)
    return Measurement._from_text(name, payload)


def _measurement(value):
    if isinstance(value, Measurement):
        return value
    if isinstance(value, dict):
        return Measurement(value)
    if isinstance(value, (str, bytes, _os.PathLike)):
        return read(value)
    raise TypeError(f"measurement: a Measurement, a dict or a path, not {type(value).__name__}")


# --- results ---------------------------------------------------------------------------


class Graph:
    """A graph as the library filled it: ``value`` (float64, in ``unit``) at each position,
    over ``axis`` (float64, in ``axis_unit``: nm or THz). ``numpy.asarray(graph)`` is
    ``value``; ``axis, value = graph`` unpacks both; ``len(graph)`` counts the positions.

    The dispersion graph's ``value`` is the buffer the library wrote, not a copy; both
    arrays are read-only.
    """

    __slots__ = ("kind", "unit", "axis_kind", "axis_unit", "axis", "value")

    def __init__(self, kind, unit, axis_kind, axis_unit, axis, value):
        self.kind, self.unit, self.axis_kind, self.axis_unit = kind, unit, axis_kind, axis_unit
        self.axis, self.value = axis, value
        axis.setflags(write=False)
        value.setflags(write=False)

    @classmethod
    def _of(cls, kind, unit, axis_kind, axis_unit, axis, value):
        """A graph of the extension's arrays, which it made read-only."""
        graph = cls.__new__(cls)
        graph.kind, graph.unit, graph.axis_kind, graph.axis_unit = kind, unit, axis_kind, axis_unit
        graph.axis, graph.value = axis, value
        return graph

    def __array__(self, dtype=None, copy=None):
        if copy:
            return _numpy.array(self.value, dtype=dtype, copy=True)
        return self.value if dtype is None else self.value.astype(dtype)

    def __iter__(self):
        return iter((self.axis, self.value))

    def __len__(self):
        return len(self.value)

    def __reduce__(self):
        return (Graph, (self.kind, self.unit, self.axis_kind, self.axis_unit, self.axis.copy(),
                        self.value.copy()))

    def __repr__(self):
        return (f"<dar4410.Graph {self.kind} ({self.unit}) over {self.axis_kind} "
                f"({self.axis_unit}), {len(self.value)} points>")


class _LimitsFile:
    """A limits file's path and its text as read when the analysis asked for it: a result
    made again (after a pickle, in a worker) holds the file against the same limits."""

    __slots__ = ("name", "text")

    def __init__(self, name, text):
        self.name, self.text = name, text

    def __reduce__(self):
        return (_LimitsFile, (self.name, self.text))


def _core_options(command, approximation=None, graph=None, axis=None, scale=None, at=None,
                  check=None, limits=None, limits_category=None, decision_rule=None,
                  delay_uncertainty=None, max_rms=None):
    o = _core.Options()
    o.command = command
    o.aprox = _key(approximation, "approximation", APPROXIMATIONS)
    o.graph = _key(graph, "graph", GRAPHS)
    o.axis = _key(axis, "axis", AXES)
    o.scale = None if scale is None else _real(scale, "scale", "nm or THz per division")
    o.at = _wavelengths(at)
    o.checks = _checks(check)
    o.decision_rule = _key(decision_rule, "decision_rule", DECISION_RULES) or "simple"
    if delay_uncertainty is not None:
        o.delay_uncertainty_ps = _real(delay_uncertainty, "delay_uncertainty", "ps")
    if max_rms is not None:
        o.max_rms_ps_per_km = _real(max_rms, "max_rms", "ps/km")
    if limits is not None:
        if check is not None:
            raise MeasurementError("check and limits exclude each other: give one")
        if isinstance(limits, dict):
            o.limits_name = "<limits>"
            o.limits_text = _json.dumps(_plain(limits, ""), allow_nan=False).encode("utf-8")
        elif isinstance(limits, _LimitsFile):
            o.limits_name, o.limits_text = limits.name, limits.text
        else:
            o.limits_name = _path_text(limits, "limits")
            ok, payload = _core.read_file(o.limits_name, True)
            if not ok:
                raise _refused(o.limits_name, payload)
            o.limits_text = payload
    if limits_category is not None:
        if limits is None:
            raise MeasurementError("limits_category names a category of the limits; give limits")
        if not isinstance(limits_category, str):
            raise TypeError(f"limits_category: text, not {type(limits_category).__name__}")
        o.limits_category = limits_category
    return o


_CAMEL_HUMP = _re.compile(r"(?<=[a-z0-9])([A-Z])")


def _snake(name):
    """A JSON member's name (slopePsPerNm2Km) as the module names it (slope_ps_per_nm2_km)."""
    return _CAMEL_HUMP.sub(r"_\1", name).lower()


def _snaked(value):
    """A part of the JSON document with every member named in snake_case."""
    if isinstance(value, dict):
        return {_snake(k): _snaked(v) for k, v in value.items()}
    if isinstance(value, list):
        return [_snaked(v) for v in value]
    return value


def _deprecated(old, new):
    _warnings.warn(f"{old} is deprecated; use {new}", DeprecationWarning, stacklevel=3)


class _Result:
    # The analyzer's JSON text, parsed at the first look: a result that only passes through a
    # worker's pipe, or is counted, is not parsed twice. The analyzer's own record of the run
    # (_run) stays with the result for its graphs, band curves and drawing; a result from a
    # pickle makes it again at the first need, by the same analysis.
    __slots__ = ("_text", "_parsed", "_measurement", "_options", "_summary", "_run",
                 "_graphs")
    _command = ""
    _section = ""

    def __init__(self, text, measurement, options, summary=None, run=None):
        self._text, self._parsed = text, None
        self._measurement, self._options = measurement, options
        self._summary, self._run, self._graphs = summary, run, {}

    @property
    def _doc(self):
        if self._parsed is None:
            self._parsed = _json.loads(self._text)
        return self._parsed

    def _core_run(self):
        if self._run is None:
            o = _core_options(self._command, **self._options)
            m = self._measurement
            self._run = _core.analyze(m.name, m.text, o)[4]
        return self._run

    def to_dict(self):
        """The document ``dar4410 cd --json`` (``sa --json``) prints for this file."""
        return _copy.deepcopy(self._doc)

    def to_json(self):
        """The document as the analyzer printed it (bytes, UTF-8)."""
        return self._text

    @property
    def _file(self):
        return self._doc["results"][0]

    @property
    def _part(self):
        return self._file.get(self._section, {})

    @property
    def measurement(self):
        return self._measurement

    @property
    def file(self):
        """The measurement's name, as the analyzer shows it."""
        return self._file["file"]

    @property
    def status(self):
        """ok, failed or invalid."""
        return self._file["status"]

    @property
    def error(self):
        """The analyzer's message when the status is not ok, else None."""
        return self._file.get("error")

    @property
    def description(self):
        return self._file.get("description", "")

    @property
    def fibre(self):
        """The file's fibre record: identifier, cable, operator, date, instrument,
        temperature_c, notes, category, those it gives (empty when it has none)."""
        return _snaked(self._file.get("fibre", {}))

    @property
    def fibre_identifier(self):
        return self._file.get("fibre", {}).get("identifier", "")

    @property
    def cable(self):
        return self._file.get("fibre", {}).get("cable", "")

    @property
    def date(self):
        return self._file.get("fibre", {}).get("date", "")

    @property
    def temperature_c(self):
        """The fibre's temperature, degrees Celsius, None when the file gives none."""
        return self._file.get("fibre", {}).get("temperatureC")

    @property
    def category(self):
        """The fibre's category as the file names it (G.652.D), "" when none."""
        return self._file.get("fibre", {}).get("category", "")

    # Graphs of other selections kept, the most recent last: a graph is a function of the
    # result and its selections alone, and its arrays are read-only.
    _GRAPHS_KEPT = 8

    def _graph(self, kind, axis, scale):
        # The analysis' own graph, and those under other selections, are made once and kept;
        # a new one is drawn from the measurement already read, by the fit the library still
        # holds where nothing came in between.
        chosen = ("" if kind is None else _key(kind, "kind", GRAPHS),
                  "" if axis is None else _key(axis, "axis", AXES),
                  None if scale is None else _real(scale, "scale", "nm or THz per division"))
        kept = self._graphs.get(chosen)
        if kept is not None:
            return kept
        found = (self._run or self._core_run()).graph(*chosen)
        if found[0] == "refused":
            raise MeasurementError(found[1])
        if found[0] != "ok":
            name = self._measurement.name
            if found[0] == "invalid":
                raise _refused(name, found[1])
            raise AnalysisError(f"{name}: {found[1]}", found[2] or None)
        graph = Graph._of(*found[1:])
        if len(self._graphs) >= self._GRAPHS_KEPT:
            del self._graphs[next(iter(self._graphs))]
        self._graphs[chosen] = graph
        return graph

    def _summary_data(self):
        # The summary CSV's row, made by the analyzer's record when first asked for (and
        # before a pickle, which does not carry the record).
        if self._summary is None:
            self._summary = tuple(self._core_run().summary())
        return self._summary

    def _summary_row(self):
        """The summary CSV's heading and row for this file, each as its cells, and whether
        the statistics take its values."""
        import csv
        heading, row, head, levels, per_level, analysed = self._summary_data()
        names = next(csv.reader([heading]))
        cells = next(csv.reader([row]))
        return names, cells, head, levels, per_level, analysed

    def _svg(self):
        run = self._core_run()
        if run is None or not run.graphed():
            return ""
        svg = run.svg()
        if "<svg" not in svg:
            return ""
        # Drawn at the page's width, not the file's 900 units.
        return svg[svg.index("<svg"):].replace("<svg ", "<svg style=\"width:100%;height:auto\" ", 1)

    def _html_rows(self):
        rows = [("file", self.file)]
        fibre = self._file.get("fibre", {})
        for key, label in (("identifier", "fibre"), ("cable", "cable"), ("date", "date"),
                           ("category", "category")):
            if fibre.get(key):
                rows.append((label, fibre[key]))
        if "temperatureC" in fibre:
            rows.append(("temperature", f"{fibre['temperatureC']:g} °C"))
        rows.append(("status", self.status if self.error is None else
                     f"{self.status}: {self.error}"))
        return rows

    def _repr_html_(self):
        """A compact table of the result and its graph, for a notebook. Every text from the
        file (names, fibre record, messages) is escaped; the drawing is the analyzer's."""
        cells = "".join(
            f"<tr><th style=\"text-align:left;padding-right:1em\">{_html.escape(k)}</th>"
            f"<td style=\"text-align:left\">{_html.escape(str(v))}</td></tr>"
            for k, v in self._html_rows())
        svg = self._svg()
        figure = (f"<div style=\"max-width:640px\">{svg}</div>" if svg else "")
        return (f"<div class=\"dar4410-result\"><table>{cells}</table>{figure}</div>")

    def __reduce__(self):
        return (type(self), (self._text, self._measurement, self._options,
                             self._summary_data()))

    def __eq__(self, other):
        return type(other) is type(self) and self._text == other._text

    def __hash__(self):
        return hash(self._text)


def _number(value, format_spec):
    return "-" if value is None else format(value, format_spec)


class Limit:
    """One limit of a :class:`Check` and the file's result against it: the JSON's limit
    object with its members in snake_case (``kind``, ``quantity``, ``limit`` in words,
    ``value``, ``plus_minus``, ``margin``, ``worst_wavelength_nm``, ``verdict``,
    ``qualifiers``, ...; ``passes`` for its ``pass``), ``min`` and ``max`` of a limit at one
    value (None where it has none), ``extrapolated_nm`` as an (n, 2) array, and for a band:
    ``wavelengths_nm``, where it is judged, with ``lower`` and ``upper``, the bounds on D
    there (ps/(nm km); NaN where the band has none; a |D| at most v: -v and v), as arrays
    ready for ``matplotlib`` (None for a limit at one value)."""

    def __init__(self, member, curves):
        for key, value in _snaked(member).items():
            setattr(self, "passes" if key == "pass" else key, value)
        bounds = getattr(self, "bounds", {})
        self.min, self.max = bounds.get("min"), bounds.get("max")
        self.extrapolated_nm = _numpy.array(getattr(self, "extrapolated_nm", []),
                                            dtype=float).reshape(-1, 2)
        self.wavelengths_nm, self.lower, self.upper = curves if curves is not None else (
            None, None, None)

    def __repr__(self):
        return (f"<dar4410.Limit {self.quantity} {self.limit}: {_number(self.value, 'g')}, "
                f"{self.verdict}>")


class Check:
    """The file held against one category: the JSON's check object with its members in
    snake_case (``standard``, ``title``, ``verdict``, ``qualifiers``, ``decision_rule``,
    ``delay_uncertainty_ps``, ``source``, ``passes`` for its ``pass``, ...) and its
    ``limits`` as :class:`Limit` objects. ``value``, ``plus_minus`` and ``margin`` are float64
    arrays over the limits, in their order (NaN where a limit has none)."""

    def __init__(self, member, curves):
        member = dict(member)
        limits = member.pop("limits", [])
        for key, value in _snaked(member).items():
            setattr(self, "passes" if key == "pass" else key, value)
        self.limits = [Limit(m, c) for m, c in zip(limits, curves or [None] * len(limits))]

    def _array(self, name):
        return _numpy.array([_numpy.nan if getattr(l, name) is None else getattr(l, name)
                             for l in self.limits], dtype=float)

    @property
    def value(self):
        return self._array("value")

    @property
    def plus_minus(self):
        return self._array("plus_minus")

    @property
    def margin(self):
        return self._array("margin")

    def __repr__(self):
        return f"<dar4410.Check {self.title}: {self.verdict}, {len(self.limits)} limits>"


class DispersionResult(_Result):
    """The chromatic-dispersion analysis of one measurement; ``to_dict()`` is the document
    ``dar4410 cd --json`` prints, and every property reads from it. Where the summary CSV
    has a column for a value, the property has the column's name (``lambda0_nm``,
    ``s0_ps_per_nm2_km``, ...)."""

    __slots__ = ()
    _command = "cd"
    _section = "dispersion"

    def __getitem__(self, key):
        """A member of the file's ``dispersion`` object in the JSON document, by the JSON's
        name."""
        return _copy.deepcopy(self._part[key])

    @property
    def determined(self):
        """Whether the wavelengths that take part determine the fit (at least as many as the
        approximation has coefficients); False: lambda0, S0 and the residuals are rounding's,
        and are given as None."""
        return bool(self._part.get("fit", {}).get("determined", False))

    @property
    def model(self):
        """The approximation: sellmeier3, quadratic or sellmeier5."""
        return self._part.get("approximation", {}).get("key")

    @property
    def length_km(self):
        """The fibre's length, km."""
        return self._part.get("reference", {}).get("fibreLengthKm")

    @property
    def lambda0_nm(self):
        """lambda0, the zero-dispersion wavelength, nm (None when not found, or when the fit is
        not determined)."""
        if not self.determined:
            return None
        return self._part.get("zeroDispersion", {}).get("wavelengthNm")

    @property
    def s0_ps_per_nm2_km(self):
        """S0, the slope at lambda0, ps/(nm^2 km) (None when not found, or when the fit is
        not determined)."""
        if not self.determined:
            return None
        return self._part.get("zeroDispersion", {}).get("slopePsPerNm2Km")

    @property
    def lambda0_marker_resolution_nm(self):
        """lambda0's +- from marker resolution, nm (None when not available)."""
        spread = self._part.get("markerResolution", {})
        return spread.get("zeroDispersionWavelengthNm", {}).get("plusMinus")

    @property
    def s0_marker_resolution_ps_per_nm2_km(self):
        """S0's +- from marker resolution, ps/(nm^2 km) (None when not available)."""
        spread = self._part.get("markerResolution", {})
        return spread.get("slopePsPerNm2Km", {}).get("plusMinus")

    @property
    def rms_residual_ps_per_km(self):
        """The fit's RMS residual, ps/km (None when the fit is not determined or did not
        complete)."""
        if not self.determined:
            return None
        return self._part.get("fitQuality", {}).get("rmsResidualPsPerKm")

    @property
    def zero_dispersion_wavelength_nm(self):
        """Deprecated: :attr:`lambda0_nm`."""
        _deprecated("zero_dispersion_wavelength_nm", "lambda0_nm")
        return self.lambda0_nm

    @property
    def zero_dispersion_slope(self):
        """Deprecated: :attr:`s0_ps_per_nm2_km`."""
        _deprecated("zero_dispersion_slope", "s0_ps_per_nm2_km")
        return self.s0_ps_per_nm2_km

    @property
    def zero_dispersion_plus_minus_nm(self):
        """Deprecated: :attr:`lambda0_marker_resolution_nm`."""
        _deprecated("zero_dispersion_plus_minus_nm", "lambda0_marker_resolution_nm")
        return self.lambda0_marker_resolution_nm

    @property
    def slope_plus_minus(self):
        """Deprecated: :attr:`s0_marker_resolution_ps_per_nm2_km`."""
        _deprecated("slope_plus_minus", "s0_marker_resolution_ps_per_nm2_km")
        return self.s0_marker_resolution_ps_per_nm2_km

    @property
    def coefficients(self):
        """a_CDGetCoef's five elements (units by approximation, see ``["coefficients"]``)."""
        return list(self._part.get("coefficients", {}).get("array", []))

    @property
    def levels(self):
        """Per level wavelength: wavelength_nm, delay_ps_per_km, dispersion_ps_per_nm_km,
        slope_ps_per_nm2_km, total_dispersion_ps_per_nm, extrapolated."""
        return _snaked(self._part.get("levels", []))

    @property
    def fit_quality(self):
        """rms_residual_ps_per_km, max_abs_residual_ps_per_km (ps/km), wavelengths."""
        return _snaked(self._part.get("fitQuality", {}))

    @property
    def warnings(self):
        return list(self._part.get("warnings", []))

    def _check_members(self):
        part = self._part
        return part["checks"] if "checks" in part else [part["check"]] if "check" in part else []

    @property
    def checks(self):
        """Every check the file was held against, in the order ``check`` names them, as
        :class:`Check` objects: limits, values, margins and +- as numbers and numpy arrays,
        a band's bounds as arrays. Empty when not checked."""
        members = self._check_members()
        banded = any(_snake(l.get("kind", "")) not in ("lambda0", "s0", "dispersion", "slope",
                                                      "total_dispersion")
                     for c in members for l in c.get("limits", []))
        curves = self._core_run().band_curves() if banded else [None] * len(members)
        return [Check(c, k) for c, k in zip(members, curves)]

    @property
    def check(self):
        """The :class:`Check` of a run against one category (``check`` naming one, or
        ``limits``); None without a check and with several (see :attr:`checks`)."""
        if "check" not in self._part:
            return None
        return self.checks[0]

    @property
    def verdict(self):
        """pass, fail, undecided, model-dependent, not evaluated or not checked (the overall
        verdict of several checks); None when not checked. A marginal pass is "pass" with
        "marginal" among :attr:`qualifiers`."""
        if "verdict" in self._part:
            return self._part["verdict"]
        check = self._part.get("check")
        return None if check is None else check.get("verdict")

    @property
    def qualifiers(self):
        """The verdict's qualifiers: "marginal" (a limit lies within its value's +-),
        "extrapolated" (a limit judged outside the fitting range); empty when not checked."""
        if "qualifiers" in self._part:
            return list(self._part["qualifiers"])
        check = self._part.get("check")
        return [] if check is None else list(check.get("qualifiers", []))

    @property
    def decision_rule(self):
        """simple or guarded: the rule the checks were decided by; None when not checked."""
        for c in self._check_members():
            if "decisionRule" in c:
                return c["decisionRule"]
        return None

    def graph(self, kind=None, axis=None, scale=None):
        """The dispersion graph, by default under the analysis' selections.

        kind: delay (ps/km), dispersion (ps/(nm km)) or slope (ps/(nm^2 km));
        axis: wavelength (nm) or frequency (THz); scale: per division, nm or THz.
        Returns a :class:`Graph`, the library's buffer as a float64 array. The analysis'
        own graph costs nothing; another is drawn by the library from the fit it holds.
        """
        return self._graph(kind, axis, scale)

    def _verdict_text(self):
        if self.verdict is None:
            return ""
        members = self._check_members()
        what = members[0].get("title", "") if len(members) == 1 else "checks"
        extra = f" ({', '.join(self.qualifiers)})" if self.qualifiers else ""
        return f"{what}: {self.verdict}{extra}"

    def _lambda0_text(self):
        if self.status != "ok" and self.lambda0_nm is None:
            return ""
        if not self.determined:
            return "λ0 not determined"
        zero = self.lambda0_nm
        if zero is None:
            return ""
        plus_minus = self.lambda0_marker_resolution_nm
        return f"λ0 {zero:.3f}" + ("" if plus_minus is None else f" ± {plus_minus:.3f}") + " nm"

    def __repr__(self):
        parts = [repr(self.file)]
        if self.fibre_identifier:
            parts.append(f"fibre {self.fibre_identifier!r}")
        parts.extend(p for p in (self._lambda0_text(), self._verdict_text()) if p)
        if self.status != "ok":
            parts.append(self.status)
        return f"<dar4410.DispersionResult {', '.join(parts)}>"

    def _html_rows(self):
        rows = _Result._html_rows(self)
        if self.status == "invalid":
            return rows
        rows[-1:-1] = [("length", f"{self.length_km:g} km"), ("model", self.model)]
        if self._lambda0_text():
            rows.insert(-1, ("λ0", self._lambda0_text()[3:]))
        if self.s0_ps_per_nm2_km is not None:
            pm = self.s0_marker_resolution_ps_per_nm2_km
            rows.insert(-1, ("S0", f"{self.s0_ps_per_nm2_km:.5f}" +
                             ("" if pm is None else f" ± {pm:.5f}") + " ps/(nm² km)"))
        if self.rms_residual_ps_per_km is not None:
            rows.insert(-1, ("RMS residual", f"{self.rms_residual_ps_per_km:.3f} ps/km"))
        for c in self._check_members():
            extra = f" ({', '.join(c.get('qualifiers', []))})" if c.get("qualifiers") else ""
            rows.insert(-1, (c.get("title", "check"), f"{c.get('verdict')}{extra}, "
                             f"{c.get('decisionRule', 'simple')} rule"))
        for w in self.warnings:
            rows.insert(-1, ("warning", w))
        return rows


class AttenuationResult(_Result):
    """The spectral-attenuation analysis of one measurement; ``to_dict()`` is the document
    ``dar4410 sa --json`` prints."""

    __slots__ = ()
    _command = "sa"
    _section = "attenuation"

    def __getitem__(self, key):
        """A member of the file's ``attenuation`` object in the JSON document, by the JSON's
        name."""
        return _copy.deepcopy(self._part[key])

    @property
    def outputs(self):
        """Per output wavelength: wavelength_nm, attenuation_db_per_km (dB/km)."""
        return _snaked(self._part.get("outputs", []))

    @property
    def levels(self):
        """Per level wavelength: wavelength_nm and attenuation_db_per_km (dB/km)."""
        return _snaked(self._part.get("levels", []))

    def graph(self):
        """The 451-position attenuation graph (dB/km) over its wavelengths (nm)."""
        return self._graph(None, None, None)

    def __repr__(self):
        parts = [repr(self.file)]
        if self.fibre_identifier:
            parts.append(f"fibre {self.fibre_identifier!r}")
        parts.append(f"{len(self._part.get('levels', []))} levels")
        if self.status != "ok":
            parts.append(self.status)
        return f"<dar4410.AttenuationResult {', '.join(parts)}>"


def _run(result_type, measurement, options):
    o = _core_options(result_type._command, **options)
    status, message, step, text, run = _core.analyze(measurement.name, measurement.text, o)
    if status == "invalid":
        # A limits file's message names the limits file.
        if not text:
            error = MeasurementError(message)
            error.file = o.limits_name or None
            raise error
        raise _refused(measurement.name, message)
    result = result_type(text, measurement, options, None, run)
    if status == "failed":
        raise AnalysisError(f"{measurement.name}: {message}", step or None, result)
    return result


def _stored_limits(options):
    # A limits file read once, here: the result and every worker hold the file against the
    # limits the analysis read.
    limits = options.get("limits")
    if limits is None or isinstance(limits, (dict, _LimitsFile)):
        return options
    name = _path_text(limits, "limits")
    ok, payload = _core.read_file(name, True)
    if not ok:
        raise _refused(name, payload)
    return dict(options, limits=_LimitsFile(name, payload))


def analyze(measurement, approximation=None, at=None, check=None, limits=None, *, graph=None,
            axis=None, scale=None, limits_category=None, decision_rule=None,
            delay_uncertainty=None, max_rms=None):
    """Chromatic dispersion of a measurement, as ``dar4410 cd --json`` gives it.

    measurement: a :class:`Measurement`, its document as a dict, or a file's path.
    approximation: sellmeier3, quadratic or sellmeier5 (default: the file's).
    at: level wavelengths, nm (a number or a sequence; default: the file's levelsAtNm,
        else its measured wavelengths).
    check: a built-in category (g652d or "G.652.D"), a list of them, or "auto" (each file's
        own fibre.category); limits: a limits file's path or its document
        (exclusive with check), limits_category: its category when it has several.
    decision_rule: simple (default: the measured value decides, "marginal" a qualifier) or
        guarded (pass or fail only beyond the value's +-, else undecided);
        delay_uncertainty: the instrument's bound on each measured delay, ps, widening every
        +-; max_rms: the largest RMS residual (ps/km) at which a fit describes the
        measurement (default: 3 marker steps of delay over the fibre's length).
    graph, axis, scale: the graph's quantity, its axis (wavelength nm, frequency THz) and
        the scale per division (nm or THz).

    Raises :class:`MeasurementError` for a measurement or value the analyzer refuses and
    :class:`AnalysisError` when an export returns -1.
    """
    options = {k: v for k, v in dict(approximation=approximation, at=at, check=check,
                                     limits=limits, graph=graph, axis=axis, scale=scale,
                                     limits_category=limits_category,
                                     decision_rule=decision_rule,
                                     delay_uncertainty=delay_uncertainty,
                                     max_rms=max_rms).items() if v is not None}
    if check is not None and limits is not None:
        raise MeasurementError("check and limits exclude each other: give one")
    return _run(DispersionResult, _measurement(measurement), _stored_limits(options))


def analyze_attenuation(measurement, at=None):
    """Spectral attenuation of a measurement, as ``dar4410 sa --json`` gives it.

    at: level wavelengths, nm (default: the file's levelsAtNm, else its measured ones).
    """
    options = {} if at is None else {"at": at}
    return _run(AttenuationResult, _measurement(measurement), options)


# --- batches ---------------------------------------------------------------------------


def _analyze_one(task):
    """A file's result, or its MeasurementError or AnalysisError."""
    path, attenuation, options = task
    try:
        if attenuation:
            return analyze_attenuation(path, **options)
        return analyze(path, **options)
    except DarError as error:
        return error


def analyze_many(paths, jobs=1, *, attenuation=False, errors="raise", **options):
    """Analyses files in ``jobs`` worker processes; the results in the order of ``paths``.

    options: those of :func:`analyze` (or ``at`` with ``attenuation=True``, which runs
    :func:`analyze_attenuation`). errors: "raise" raises the first file's error in input
    order; "keep" puts the exception (MeasurementError, AnalysisError, or WorkerError for a
    file whose worker process ended before it returned its result) in the file's place.
    The workers are new Python processes running the module alone (the library's state being
    per process); they never import the calling script, so no ``if __name__ == "__main__":``
    guard is needed.
    """
    low, high = _core.jobs_range  # the command line's --jobs
    if isinstance(jobs, bool) or not isinstance(jobs, _numbers.Integral) or not low <= jobs <= high:
        raise ValueError(f"jobs: a whole number of worker processes, {low} to {high}, not {jobs!r}")
    if errors not in ("raise", "keep"):
        raise ValueError(f"errors: 'raise' or 'keep', not {errors!r}")
    if isinstance(paths, (str, bytes, _os.PathLike)):
        raise TypeError("paths: a sequence of paths; for one file use analyze()")
    names = [_path_text(p, f"paths[{i}]") for i, p in enumerate(paths)]
    if attenuation and set(options) - {"at"}:
        raise TypeError(f"attenuation=True takes at alone, not {', '.join(sorted(set(options) - {'at'}))}")
    # Checked once here rather than in every worker, and the limits file read once.
    if options.get("check") is not None and options.get("limits") is not None:
        raise MeasurementError("check and limits exclude each other: give one")
    options = _stored_limits(options)
    _core_options("sa" if attenuation else "cd", **options)
    tasks = [(name, attenuation, options) for name in names]
    if int(jobs) == 1 or len(tasks) <= 1:
        outcomes = []
        for task in tasks:
            outcomes.append(_analyze_one(task))
            if errors == "raise" and isinstance(outcomes[-1], DarError):
                raise outcomes[-1]
        return outcomes
    from . import _workers
    return _workers.run(tasks, int(jobs), errors == "keep")


# --- DataFrames ------------------------------------------------------------------------

# The summary CSV's columns that hold numbers: those named with their unit, and a limit's
# value, +- and margin; every other column holds text.
_NUMBER_COLUMNS = _re.compile(r".*_(nm|km|c|ps_per_nm|ps_per_km|value|plus_minus|margin)$")
# The statistics' quantities, which a file gives only where the statistics take its values.
_STATISTICS_COLUMNS = ("lambda0_nm", "s0_ps_per_nm2_km", "rms_residual_ps_per_km")
# Text cells that come from the file: taken from the record itself, not from the CSV cell,
# which a spreadsheet's formula escape may have changed ("'=..."). By the JSON's members.
_FILE_TEXT = {"file": ("file",), "fibre_identifier": ("fibre", "identifier"),
              "description": ("description",), "error": ("error",), "date": ("fibre", "date"),
              "cable": ("fibre", "cable"), "category": ("fibre", "category")}
# After the CSV's columns: the rest of the fibre's record, and what the CSV leaves out.
_EXTRA_FIBRE = ("operator", "instrument", "notes")


def _member(document, path):
    for key in path:
        if not isinstance(document, dict) or key not in document:
            return ""
        document = document[key]
    return document


def _frame_row(result):
    """(columns before the levels, {wavelength: level columns}, columns after) of a result,
    as (name, value) pairs."""
    names, cells, head, levels, per_level, statistics = result._summary_row()
    record = result._file
    values = []
    for name, cell in zip(names, cells):
        if name in _FILE_TEXT:
            value = _member(record, _FILE_TEXT[name])
        elif _NUMBER_COLUMNS.match(name):
            value = float(cell) if cell else _math.nan
        else:
            value = cell
        values.append((name, value))
    before = values[:head]
    level_end = head + per_level * len(levels)
    by_level = {wl: values[head + i * per_level:head + (i + 1) * per_level]
                for i, wl in enumerate(levels)}
    after = values[level_end:]
    if isinstance(result, DispersionResult) and not statistics:
        masked = lambda pairs: [(n, _math.nan if n in _STATISTICS_COLUMNS else v)
                                for n, v in pairs]
        before, after = masked(before), masked(after)
        by_level = {wl: [(n, _math.nan) for n, _ in pairs] for wl, pairs in by_level.items()}
    fibre = record.get("fibre", {})
    after = after + [(k, fibre.get(k, "")) for k in _EXTRA_FIBRE]
    if isinstance(result, DispersionResult):
        quality = record.get("dispersion", {}).get("fitQuality", {})
        largest = quality.get("maxAbsResidualPsPerKm") if statistics else None
        pm = result.s0_marker_resolution_ps_per_nm2_km
        after += [("s0_marker_resolution_ps_per_nm2_km", _math.nan if pm is None else pm),
                  ("max_abs_residual_ps_per_km", _math.nan if largest is None else largest),
                  ("determined", result.determined), ("analysed", statistics)]
    return before, by_level, after


def _error_row(error):
    inner = getattr(error, "result", None)
    if inner is not None:
        return _frame_row(inner)
    message = str(error)
    if error.file and message.startswith(f"{error.file}: "):
        message = message[len(error.file) + 2:]
    status = "lost" if isinstance(error, WorkerError) else (
        "failed" if isinstance(error, AnalysisError) else "invalid")
    return [("file", error.file or "")], {}, [("status", status), ("error", message)]


def to_pandas(results):
    """A pandas DataFrame, one row per result (or kept error) of :func:`analyze_many`, with
    the summary CSV's columns by their names and in their order (``dar4410 cd
    --summary-csv``: the file, the fibre's identifier, the model, lambda0 and S0, D and the
    total dispersion at each level, the RMS residual, the verdict, the status and the
    error, the fibre's length, date, temperature, cable and category, every limit's value,
    +-, margin, verdict and qualifiers, the overall verdict, warnings, decision rule and
    qualifiers), then the fibre's operator, instrument and notes, S0's +-, the largest
    residual, ``determined`` and ``analysed``.

    Numbers are the analyzer's, NaN where its CSV cell is empty; text as the file gives it,
    "" where the CSV's cell is empty. lambda0, S0, D, the total dispersion and the RMS
    residual are NaN where the statistics by cable leave the file's values out (``analysed``
    False: a failed analysis, a fit the measurement does not determine, a check without a
    verdict), so that ``frame.groupby("cable")`` aggregates what the statistics do.
    """
    try:
        import pandas
    except ImportError as error:
        raise ImportError("dar4410.to_pandas needs pandas (Debian: apt-get install "
                          "python3-pandas)") from error
    if isinstance(results, (DispersionResult, AttenuationResult)):
        results = [results]
    rows = [_error_row(r) if isinstance(r, DarError) else _frame_row(r) for r in results]
    # The columns as the summary CSV orders them: those before the levels, the level
    # columns by ascending wavelength over every file's levels, those after; a column that
    # only some files have (another category's limits) where it is first met. A file not
    # read names no columns of its own while another file gives them.
    named = [row for row, r in zip(rows, results) if not isinstance(r, DarError) or
             getattr(r, "result", None) is not None] or rows
    columns = {}
    for before, _, _ in named:
        columns.update((n, None) for n, _ in before)
    wavelengths = sorted({wl for _, by_level, _ in named for wl in by_level})
    for wl in wavelengths:
        for _, by_level, _ in named:
            if wl in by_level:
                columns.update((n, None) for n, _ in by_level[wl])
                break
    for _, _, after in named:
        columns.update((n, None) for n, _ in after)
    records = []
    for before, by_level, after in rows:
        record = dict(before)
        for pairs in by_level.values():
            record.update(pairs)
        record.update(after)
        records.append(record)
    frame = pandas.DataFrame.from_records(records, columns=list(columns))
    for name in frame.columns:
        if not _NUMBER_COLUMNS.match(name) and name not in ("determined", "analysed"):
            frame[name] = frame[name].where(frame[name].notna(), "")
    return frame


# dar4410.archive.connect(target) after `import dar4410`: the archive's reader imports the
# standard library alone until a frame is asked for.
from . import archive  # noqa: E402
