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
import json as _json
import math as _math
import numbers as _numbers
import os as _os
import re as _re

from . import _core

# A process forked while another thread is inside the library would inherit its lock held
# for good: the fork waits for the library to be free, and holds it across.
_os.register_at_fork(before=_core.before_fork, after_in_parent=_core.after_fork,
                     after_in_child=_core.after_fork)

__all__ = [
    "DarError", "MeasurementError", "AnalysisError", "Measurement", "DispersionResult",
    "AttenuationResult", "Graph", "read", "analyze", "analyze_attenuation", "analyze_many",
    "to_pandas", "APPROXIMATIONS", "GRAPHS", "AXES", "STANDARDS", "DECISION_RULES", "__version__",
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
    """Base of the module's errors."""


class MeasurementError(DarError, ValueError):
    """A measurement, limits file or value the analyzer refuses; the message is its own."""


class AnalysisError(DarError, RuntimeError):
    """A library export returned -1.

    ``export`` names it (``a_CDCalcCoef``, ...); ``result`` holds what the run reached, its
    ``to_dict()`` being the document ``dar4410 --json`` prints for the failed file.
    """

    def __init__(self, message, export=None, result=None):
        super().__init__(message)
        self.export = export
        self.result = result

    def __reduce__(self):
        return (AnalysisError, (str(self), self.export, self.result))


# --- arguments -------------------------------------------------------------------------


def _path_text(path, what):
    if isinstance(path, (str, bytes, _os.PathLike)):
        text = _os.fsdecode(path)
        if "\0" in text:
            raise MeasurementError(f"{what}: a path holds no NUL character")
        return text
    raise TypeError(f"{what}: a path (str or os.PathLike), not {type(path).__name__}")


def _is_real(value):
    return isinstance(value, _numbers.Real) and not isinstance(value, bool)


def _positive_number(value, what, unit):
    if not _is_real(value):
        raise TypeError(f"{what}: a number ({unit}), not {type(value).__name__}")
    number = float(value)
    if not (_math.isfinite(number) and number > 0.0):
        raise MeasurementError(f"{what}: {number!r} {unit}; it must be a finite number above 0")
    return number


def _wavelengths(at):
    """``at`` as a list of distinct positive finite floats (nm)."""
    if at is None:
        return []
    if _is_real(at):
        at = [at]
    dtype = getattr(at, "dtype", None)
    if dtype is not None and getattr(dtype, "kind", "") not in "iuf":
        raise TypeError(f"at: wavelengths are real numbers (nm), not an array of dtype {dtype}")
    if isinstance(at, (str, bytes, dict)) or not hasattr(at, "__iter__"):
        raise TypeError(f"at: a wavelength or a sequence of them (nm), not {type(at).__name__}")
    values = []
    for i, value in enumerate(at):
        number = _positive_number(value, f"at[{i}]", "nm")
        if number in values:
            raise MeasurementError(f"at[{i}]: {number!r} nm is given twice; each level once")
        values.append(number)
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
    if "auto" in names and len(names) > 1:
        raise MeasurementError("check: 'auto' takes each file's own category and is given alone")
    if not names:
        raise MeasurementError("check: an empty list names no category")
    return list(names)


def _non_negative(value, what, unit):
    if not _is_real(value):
        raise TypeError(f"{what}: a number ({unit}), not {type(value).__name__}")
    number = float(value)
    if not (_math.isfinite(number) and number >= 0.0):
        raise MeasurementError(f"{what}: {number!r} {unit}; it must be a finite number, 0 or "
                               "above")
    return number


def _plain(value, where, depth=0):
    """A measurement's value as JSON's types, numpy values as Python's; refuses what JSON
    cannot hold (NaN, infinities, other objects) naming the member."""
    if depth > 200:
        raise MeasurementError(f"{where or 'the measurement'}: nested too deeply")
    if value is None or isinstance(value, (bool, str)):
        return value
    if hasattr(value, "dtype") and hasattr(value, "tolist") and getattr(value, "ndim", 0) >= 0:
        kind = value.dtype.kind
        if kind not in "biuf":
            raise MeasurementError(f"{where}: an array of dtype {value.dtype}; the measurement's "
                                   "values are numbers, text, true or false")
        value = value.tolist()
        if not isinstance(value, list):
            return _plain(value, where, depth + 1)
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
            out[k] = _plain(v, f"{where}.{k}" if where else k, depth + 1)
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
            raise MeasurementError(f"{name}: {message}")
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
        raise MeasurementError(f"{name}: {payload}")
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
    over ``axis`` (float64, in ``axis_unit``: nm or THz). Unpacks as ``axis, value``.

    The dispersion graph's ``value`` is the buffer the library wrote, not a copy; both
    arrays are read-only.
    """

    __slots__ = ("kind", "unit", "axis_kind", "axis_unit", "axis", "value")

    def __init__(self, kind, unit, axis_kind, axis_unit, axis, value):
        self.kind, self.unit, self.axis_kind, self.axis_unit = kind, unit, axis_kind, axis_unit
        self.axis, self.value = axis, value
        for array in (axis, value):
            array.flags.writeable = False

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


def _export_of(message):
    found = _re.search(r"\((a_[A-Za-z]+)\)", message)
    return found.group(1) if found else None


def _core_options(command, approximation=None, graph=None, axis=None, scale=None, at=None,
                  check=None, limits=None, limits_category=None, decision_rule=None,
                  delay_uncertainty=None, max_rms=None):
    o = _core.Options()
    o.command = command
    o.aprox = _key(approximation, "approximation", APPROXIMATIONS)
    o.graph = _key(graph, "graph", GRAPHS)
    o.axis = _key(axis, "axis", AXES)
    o.scale = 0.0 if scale is None else _positive_number(scale, "scale", "nm or THz per division")
    o.at = _wavelengths(at)
    o.checks = _checks(check)
    o.decision_rule = _key(decision_rule, "decision_rule", DECISION_RULES) or "simple"
    if delay_uncertainty is not None:
        o.delay_uncertainty_ps = _non_negative(delay_uncertainty, "delay_uncertainty", "ps")
    if max_rms is not None:
        o.max_rms_ps_per_km = _positive_number(max_rms, "max_rms", "ps/km")
    if limits is not None:
        if check is not None:
            raise MeasurementError("check and limits exclude each other: give one")
        if isinstance(limits, dict):
            o.limits_name = "<limits>"
            o.limits_text = _json.dumps(_plain(limits, ""), allow_nan=False).encode("utf-8")
        else:
            o.limits_name = _path_text(limits, "limits")
            ok, payload = _core.read_file(o.limits_name, True)
            if not ok:
                raise MeasurementError(f"{o.limits_name}: {payload}")
            o.limits_text = payload
    if limits_category is not None:
        if limits is None:
            raise MeasurementError("limits_category names a category of the limits; give limits")
        if not isinstance(limits_category, str):
            raise TypeError(f"limits_category: text, not {type(limits_category).__name__}")
        o.limits_category = limits_category
    return o


class _Result:
    # The analyzer's JSON text, parsed at the first look: a result that only passes through a
    # worker's pipe, or is counted, is not parsed twice.
    __slots__ = ("_text", "_parsed", "_measurement", "_options")
    _command = ""
    _section = ""

    def __init__(self, text, measurement, options):
        self._text, self._parsed = text, None
        self._measurement, self._options = measurement, options

    @property
    def _doc(self):
        if self._parsed is None:
            self._parsed = _json.loads(self._text)
        return self._parsed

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
    def description(self):
        return self._file.get("description", "")

    @property
    def fibre(self):
        """The file's fibre object (identifier, cable, ...), empty when it has none."""
        return _copy.deepcopy(self._file.get("fibre", {}))

    def __reduce__(self):
        return (type(self), (self._text, self._measurement, self._options))

    def __eq__(self, other):
        return type(other) is type(self) and self._text == other._text

    def __hash__(self):
        return hash(self._text)

    def __repr__(self):
        return f"<dar4410.{type(self).__name__} {self.file!r} {self.status}>"


class DispersionResult(_Result):
    """The chromatic-dispersion analysis of one measurement; ``to_dict()`` is the document
    ``dar4410 cd --json`` prints, and every property reads from it."""

    __slots__ = ()
    _command = "cd"
    _section = "dispersion"

    def __getitem__(self, key):
        """A member of the file's ``dispersion`` object in the JSON document."""
        return _copy.deepcopy(self._part[key])

    @property
    def determined(self):
        """Whether the wavelengths that take part determine the fit (at least as many as the
        approximation has coefficients); False: lambda0, S0 and the residuals are rounding's,
        and are given as None."""
        return bool(self._part.get("fit", {}).get("determined", False))

    @property
    def zero_dispersion_wavelength_nm(self):
        """lambda0, nm (None when not found, or when the fit is not determined)."""
        if not self.determined:
            return None
        return self._part.get("zeroDispersion", {}).get("wavelengthNm")

    @property
    def zero_dispersion_slope(self):
        """S0, the slope at lambda0, ps/(nm^2 km) (None when not found, or when the fit is
        not determined)."""
        if not self.determined:
            return None
        return self._part.get("zeroDispersion", {}).get("slopePsPerNm2Km")

    @property
    def zero_dispersion_plus_minus_nm(self):
        """lambda0's +- from marker resolution, nm (None when not available)."""
        spread = self._part.get("markerResolution", {})
        return spread.get("zeroDispersionWavelengthNm", {}).get("plusMinus")

    @property
    def slope_plus_minus(self):
        """S0's +- from marker resolution, ps/(nm^2 km) (None when not available)."""
        spread = self._part.get("markerResolution", {})
        return spread.get("slopePsPerNm2Km", {}).get("plusMinus")

    @property
    def coefficients(self):
        """a_CDGetCoef's five elements (units by approximation, see ``["coefficients"]``)."""
        return list(self._part.get("coefficients", {}).get("array", []))

    @property
    def levels(self):
        """Per level wavelength: wavelengthNm, delayPsPerKm, dispersionPsPerNmKm,
        slopePsPerNm2Km, totalDispersionPsPerNm, extrapolated."""
        return _copy.deepcopy(self._part.get("levels", []))

    @property
    def fit_quality(self):
        """rmsResidualPsPerKm, maxAbsResidualPsPerKm (ps/km), wavelengths."""
        return _copy.deepcopy(self._part.get("fitQuality", {}))

    @property
    def warnings(self):
        return list(self._part.get("warnings", []))

    @property
    def check(self):
        """The check against ``check`` or ``limits``; None when not asked for."""
        return _copy.deepcopy(self._part.get("check"))

    @property
    def checks(self):
        """Each check of several categories or of ``check="auto"``, as the JSON's ``checks``;
        None for one category or none."""
        return _copy.deepcopy(self._part.get("checks"))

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
        checks = self._part.get("checks") or ([self._part["check"]] if "check" in self._part
                                               else [])
        for c in checks:
            if "decisionRule" in c:
                return c["decisionRule"]
        return None

    def graph(self, kind=None, axis=None, scale=None):
        """The dispersion graph, by default under the analysis' selections.

        kind: delay (ps/km), dispersion (ps/(nm km)) or slope (ps/(nm^2 km));
        axis: wavelength (nm) or frequency (THz); scale: per division, nm or THz.
        Returns a :class:`Graph`, the library's buffer as a float64 array.
        """
        options = dict(self._options)
        for name, value in (("graph", kind), ("axis", axis), ("scale", scale)):
            if value is not None:
                options[name] = value
        for name in ("check", "limits", "limits_category", "decision_rule", "delay_uncertainty",
                     "max_rms"):
            options.pop(name, None)
        return _graph(self._measurement, "cd", options)


class AttenuationResult(_Result):
    """The spectral-attenuation analysis of one measurement; ``to_dict()`` is the document
    ``dar4410 sa --json`` prints."""

    __slots__ = ()
    _command = "sa"
    _section = "attenuation"

    def __getitem__(self, key):
        """A member of the file's ``attenuation`` object in the JSON document."""
        return _copy.deepcopy(self._part[key])

    @property
    def outputs(self):
        """Per output wavelength: wavelengthNm, attenuationDbPerKm (dB/km)."""
        return _copy.deepcopy(self._part.get("outputs", []))

    @property
    def levels(self):
        """Per level wavelength: wavelengthNm and the attenuation, dB/km."""
        return _copy.deepcopy(self._part.get("levels", []))

    def graph(self):
        """The 451-position attenuation graph (dB/km) over its wavelengths (nm)."""
        return _graph(self._measurement, "sa", dict(self._options))


def _graph(measurement, command, options):
    o = _core_options(command, **options)
    found = _core.graph(measurement.name, measurement.text, o)
    if found["status"] == "invalid":
        raise MeasurementError(f"{measurement.name}: {found['error']}")
    if found["status"] != "ok":
        message = found["error"]
        raise AnalysisError(f"{measurement.name}: {message}", _export_of(message))
    return Graph(found["kind"], found["unit"], found["axis_kind"], found["axis_unit"],
                 found["axis"], found["value"])


def _run(result_type, measurement, options):
    o = _core_options(result_type._command, **options)
    status, message, text = _core.analyze(measurement.name, measurement.text, o)
    if status == "invalid":
        # A limits file's message names the limits file.
        raise MeasurementError(message if not text else f"{measurement.name}: {message}")
    result = result_type(text, measurement, options)
    if status == "failed":
        raise AnalysisError(f"{measurement.name}: {message}", _export_of(message), result)
    return result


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
    if isinstance(options.get("limits"), _os.PathLike):
        options["limits"] = _os.fspath(options["limits"])
    return _run(DispersionResult, _measurement(measurement), options)


def analyze_attenuation(measurement, at=None):
    """Spectral attenuation of a measurement, as ``dar4410 sa --json`` gives it.

    at: level wavelengths, nm (default: the file's levelsAtNm, else its measured ones).
    """
    options = {} if at is None else {"at": at}
    return _run(AttenuationResult, _measurement(measurement), options)


# --- batches ---------------------------------------------------------------------------


def _analyze_one(task):
    path, attenuation, options, keep = task
    try:
        if attenuation:
            return analyze_attenuation(path, **options)
        return analyze(path, **options)
    except DarError as error:
        if keep:
            return error
        raise


def analyze_many(paths, jobs=1, *, attenuation=False, errors="raise", **options):
    """Analyses files in ``jobs`` worker processes; the results in the order of ``paths``.

    options: those of :func:`analyze` (or ``at`` with ``attenuation=True``, which runs
    :func:`analyze_attenuation`). errors: "raise" raises the first file's error in input
    order; "keep" puts the exception (MeasurementError, AnalysisError) in the file's place.
    The workers are processes (spawned), the library's state being per process.
    """
    if isinstance(jobs, bool) or not isinstance(jobs, int) or not 1 <= jobs <= 256:
        raise ValueError(f"jobs: a whole number of worker processes, 1 to 256, not {jobs!r}")
    if errors not in ("raise", "keep"):
        raise ValueError(f"errors: 'raise' or 'keep', not {errors!r}")
    if isinstance(paths, (str, bytes, _os.PathLike)):
        raise TypeError("paths: a sequence of paths; for one file use analyze()")
    names = [_path_text(p, f"paths[{i}]") for i, p in enumerate(paths)]
    # Checked once here rather than in every worker.
    _core_options("sa" if attenuation else "cd", **options)
    tasks = [(name, attenuation, options, errors == "keep") for name in names]
    if jobs == 1 or len(tasks) <= 1:
        return [_analyze_one(t) for t in tasks]
    import concurrent.futures
    import multiprocessing
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs, mp_context=context) as pool:
        chunk = max(1, min(64, len(tasks) // (jobs * 4)))
        return list(pool.map(_analyze_one, tasks, chunksize=chunk))


def _row(result):
    if isinstance(result, DarError):
        inner = getattr(result, "result", None)
        if inner is not None:
            row = _row(inner)
            row["error"] = str(result)
            return row
        return {"status": "failed" if isinstance(result, AnalysisError) else "invalid",
                "error": str(result)}
    row = {"file": result.file, "identifier": result.fibre.get("identifier"),
           "description": result.description, "status": result.status}
    if isinstance(result, DispersionResult):
        quality = result.fit_quality
        row.update({
            "zero_dispersion_wavelength_nm": result.zero_dispersion_wavelength_nm,
            "zero_dispersion_wavelength_plus_minus_nm": result.zero_dispersion_plus_minus_nm,
            "zero_dispersion_slope_ps_per_nm2_km": result.zero_dispersion_slope,
            "zero_dispersion_slope_plus_minus": result.slope_plus_minus,
            "determined": result.determined,
            "rms_residual_ps_per_km": quality.get("rmsResidualPsPerKm") if result.determined
            else None,
            "max_abs_residual_ps_per_km": quality.get("maxAbsResidualPsPerKm")
            if result.determined else None,
            "verdict": result.verdict,
            "qualifiers": " ".join(result.qualifiers),
            "warnings": len(result.warnings),
        })
        for level in result.levels:
            at = f"{level['wavelengthNm']:g}nm"
            row[f"dispersion_ps_per_nm_km_{at}"] = level.get("dispersionPsPerNmKm")
            row[f"total_dispersion_ps_per_nm_{at}"] = level.get("totalDispersionPsPerNm")
    else:
        for level in result.levels:
            row[f"attenuation_db_per_km_{level['wavelengthNm']:g}nm"] = level.get(
                "attenuationDbPerKm")
    row["error"] = None
    return row


def to_pandas(results):
    """A pandas DataFrame, one row per result (or kept error) of :func:`analyze_many`:
    the file, the fibre's identifier, the status, lambda0 (nm) and S0 (ps/(nm^2 km)) with
    their +-, the fit's residuals (ps/km), the verdict, and D (ps/(nm km)) and the total
    dispersion (ps/nm) at each level; for attenuation the level at each wavelength (dB/km).
    """
    try:
        import pandas
    except ImportError as error:
        raise ImportError("dar4410.to_pandas needs pandas (Debian: apt-get install "
                          "python3-pandas)") from error
    if isinstance(results, (DispersionResult, AttenuationResult)):
        results = [results]
    return pandas.DataFrame([_row(r) for r in results])
