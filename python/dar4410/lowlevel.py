"""The library's sixteen exports one by one, against the stand-in data library, for the
instrument application's developers: set the data library's answers (selections, markers,
wavelengths), bind a graph buffer, call an export, read what it published.

Each export keeps its name; its -1 raises :class:`dar4410.AnalysisError` naming it, and an
export's outputs are returned (``a_CDCalcLevel(1550.0)`` gives delay ps/km, dispersion
ps/(nm km), slope ps/(nm^2 km)). Units are the data library's: wavelengths in thousandths
of a nm for ``set(wavelength=...)``, markers in marker steps, ``lengthFactor`` the fibre
length in cm (25 km: 2500000), attenuation in dB/km.

The library's state is the process's: every call takes the module's lock, and a sequence
of calls that belongs together runs inside ``with session():``, which holds the lock for
this thread, so that no other thread's analysis comes in between. :func:`dar4410.analyze`
and ``graph()`` replace the data library's answers and the binding: bind again after one.

Example::

    from dar4410 import lowlevel
    with lowlevel.session():
        lowlevel.reset()
        lowlevel.set(graph=lowlevel.CD_GRAPH_DELAY, wavelength=[1310000, 1490000, 1550000, 1625000],
                     marker=[2446167, 2446782, 2447228, 2447926], mark=[1, 1, 1, 1],
                     lengthFactor=2500000.0)
        graph = lowlevel.bind_graph(axis_kind=0, scale=50.0)
        lowlevel.a_CDCalcCoef()
        lowlevel.a_CDMakeGraph()     # graph now holds the library's 451 values
        zero = lowlevel.a_CDGetZeroDispWavelen()
"""

import contextlib as _contextlib
import warnings as _warnings

import numpy as _numpy

from . import AnalysisError
from ._core import lowlevel as _low

__all__ = [
    "session", "reset", "set", "set_sa_outputs", "state", "bind_graph", "unbind_graph",
    "APROX_SELLMEIER3", "APROX_QUADRATIC", "APROX_SELLMEIER5", "CD_GRAPH_DELAY",
    "CD_GRAPH_DISPERSION", "CD_GRAPH_SLOPE", "AXIS_WAVELENGTH", "AXIS_FREQUENCY",
    "a_WlenToPosition", "a_FreqToPosition", "a_PositionToWlen", "a_PositionToFreq",
    "a_WlenToFreq", "a_FreqToWlen", "a_CDCalcCoef", "a_CDCalcLevel", "a_CDMakeGraph",
    "a_CDGetCoef", "a_CDGetZeroDispWavelen", "a_CDGetTotalDispersion", "a_CDGetVertScale",
    "a_SAMakeGraph", "a_SACalcLevel",
]

# The selections' codes, as dar4410.h defines them.
APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5 = 0, 1, 2
CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE = 1, 2, 3
AXIS_WAVELENGTH, AXIS_FREQUENCY = 0, 1


@_contextlib.contextmanager
def session():
    """Holds the library for this thread until the block ends."""
    _low.session_enter()
    try:
        yield
    finally:
        _low.session_exit()


def reset():
    """The stand-in data library's defaults (vsim_reset)."""
    _low.reset()


def _shape(value):
    """The shape of a sequence or array, None when it has none (ragged, or no sequence)."""
    if isinstance(value, (str, bytes)):
        return None
    try:
        with _warnings.catch_warnings():
            _warnings.simplefilter("error")
            return _numpy.shape(value)
    except Exception:  # ragged nesting: numpy refuses or warns, by version
        return None


_FOUR = ("wavelength", "marker", "mark", "attenuation")


def set(**answers):
    """Sets the data library's answers by their names: aprox, graph, wavelenNo (int);
    wavelength (4 ints, thousandths of a nm), marker (4 ints), mark (4 ints, non-zero takes
    part); lengthFactor (cm); attenuation (4 floats, dB/km); saStartNm, saNmPerPosition.
    A list of another shape than four values is a ValueError naming its shape."""
    for name in _FOUR:
        if name in answers:
            shape = _shape(answers[name])
            if shape is not None and shape != (4,):
                raise ValueError(f"{name}: shape {shape}; the data library holds four values, "
                                 "shape (4,)")
    _low.set(answers)


def set_sa_outputs(wavelengths_nm, weights, count=None):
    """The attenuation graph's output wavelengths (whole nm) and each one's four weights;
    ``count`` the count the data library answers (default: the number of wavelengths).
    ``weights`` has one row of four per wavelength, shape (n, 4): any other shape is a
    ValueError naming both shapes."""
    wavelengths_shape, weights_shape = _shape(wavelengths_nm), _shape(weights)
    if wavelengths_shape is None or len(wavelengths_shape) != 1:
        raise ValueError(f"set_sa_outputs: wavelengths_nm of shape {wavelengths_shape}; a "
                         "flat list of whole nanometres, shape (n,)")
    n = wavelengths_shape[0]
    if weights_shape != (n, 4) and not (n == 0 and weights_shape in ((0,), (0, 4))):
        shown = "ragged" if weights_shape is None else str(weights_shape)
        raise ValueError(f"set_sa_outputs: {n} wavelengths (shape ({n},)) and weights of shape "
                         f"{shown}; one row of four weights per wavelength, shape ({n}, 4)")
    wavelengths_nm = list(wavelengths_nm)
    _low.set_sa_outputs(wavelengths_nm, [tuple(w) for w in weights],
                        len(wavelengths_nm) if count is None else count)


def state():
    """The data library's record: its answers and what the library published (delays,
    cdMax/cdMin, zeroDisp, totalDisp, saMax/saMin, each with the times it was stored) and
    saGraph, a copy of its 451 attenuation positions."""
    return _low.state()


def bind_graph(axis_kind=AXIS_WAVELENGTH, scale=50.0):
    """a_SetCdGraphDataPos with a new axis record (axis_kind, scale per division: nm or THz)
    and a buffer of exactly the points a_CDMakeGraph writes for it, returned as a float64
    array that shows the library's writes (one element when the library would refuse the
    scale). The buffer stays bound, and alive, until the next binding."""
    return _low.bind_graph(axis_kind, scale)


def unbind_graph():
    """a_SetCdGraphDataPos(NULL, NULL)."""
    _low.unbind_graph()


def _checked(name, status):
    if status != 0:
        raise AnalysisError(f"{name} returned {status}", name)


def a_WlenToPosition(wavelength_nm):
    """The graph position of a wavelength (nm) on the bound axis."""
    return _low.a_WlenToPosition(wavelength_nm)


def a_FreqToPosition(frequency_thz):
    """The graph position of a frequency (THz) on the bound axis."""
    return _low.a_FreqToPosition(frequency_thz)


def a_PositionToWlen(position):
    """The wavelength (nm) of a graph position on the bound axis."""
    return _low.a_PositionToWlen(position)


def a_PositionToFreq(position):
    """The frequency (THz) of a graph position on the bound axis."""
    return _low.a_PositionToFreq(position)


def a_WlenToFreq(wavelength_nm, digits):
    """The frequency (THz) of a wavelength (nm), rounded to ``digits`` decimals."""
    return _low.a_WlenToFreq(wavelength_nm, digits)


def a_FreqToWlen(frequency_thz, digits):
    """The wavelength (nm) of a frequency (THz), rounded to ``digits`` decimals."""
    return _low.a_FreqToWlen(frequency_thz, digits)


def a_CDCalcCoef():
    """The fit; the relative delays are published (``state()["delays"]``)."""
    _checked("a_CDCalcCoef", _low.a_CDCalcCoef())


def a_CDCalcLevel(wavelength_nm):
    """(delay ps/km, dispersion ps/(nm km), slope ps/(nm^2 km)) of the fitted curve."""
    status, delay, dispersion, slope = _low.a_CDCalcLevel(wavelength_nm)
    _checked("a_CDCalcLevel", status)
    return delay, dispersion, slope


def a_CDMakeGraph():
    """Fills the bound buffer; maximum and minimum published (cdMax, cdMin)."""
    _checked("a_CDMakeGraph", _low.a_CDMakeGraph())


def a_CDGetCoef():
    """(kind, the five coefficients)."""
    kind, coef = _low.a_CDGetCoef()
    if kind < 0:
        raise AnalysisError(f"a_CDGetCoef returned {kind}", "a_CDGetCoef")
    return kind, coef


def a_CDGetZeroDispWavelen():
    """The zero-dispersion wavelength, nm."""
    status, wavelength = _low.a_CDGetZeroDispWavelen()
    _checked("a_CDGetZeroDispWavelen", status)
    return wavelength


def a_CDGetTotalDispersion(wavelength_nm):
    """Total dispersion at a wavelength, ps/nm."""
    status, total = _low.a_CDGetTotalDispersion(wavelength_nm)
    _checked("a_CDGetTotalDispersion", status)
    return total


def a_CDGetVertScale():
    """(division, offset) proposed for the last dispersion graph, in its unit."""
    status, division, offset = _low.a_CDGetVertScale()
    _checked("a_CDGetVertScale", status)
    return division, offset


def a_SAMakeGraph():
    """The attenuation graph into the data library's 451 positions (``state()["saGraph"]``)."""
    _checked("a_SAMakeGraph", _low.a_SAMakeGraph())


def a_SACalcLevel(wavelength_nm):
    """The attenuation graph's value at the wavelength's position, dB/km."""
    status, level = _low.a_SACalcLevel(wavelength_nm)
    _checked("a_SACalcLevel", status)
    return level
