# Type stubs of the dar4410 package. Units: nm, THz, ps/km, ps/(nm km), ps/(nm^2 km),
# ps/nm, dB/km, km.
import os
from typing import Any, Iterator, Literal, Sequence, Union

import numpy
import numpy.typing

from . import archive as archive

__version__: str
APPROXIMATIONS: tuple[str, ...]
GRAPHS: tuple[str, ...]
AXES: tuple[str, ...]
STANDARDS: tuple[str, ...]
DECISION_RULES: tuple[str, ...]
Verdict = Literal["pass", "fail", "undecided", "model-dependent", "not evaluated",
                  "not checked"]

PathType = Union[str, bytes, os.PathLike[str]]
Wavelengths = Union[float, Sequence[float], numpy.typing.NDArray[numpy.floating[Any]]]

class DarError(Exception):
    file: str | None
class MeasurementError(DarError, ValueError): ...

class AnalysisError(DarError, RuntimeError):
    export: str | None
    result: DispersionResult | AttenuationResult | None
    def __init__(self, message: str, export: str | None = ...,
                 result: DispersionResult | AttenuationResult | None = ...) -> None: ...

class WorkerError(DarError, RuntimeError):
    returncode: int | None  # negative: the signal that ended the worker
    def __init__(self, message: str, file: str | None = ...,
                 returncode: int | None = ...) -> None: ...

class Measurement:
    def __init__(self, document: dict[str, Any] | None = ..., /, *, name: str = ...,
                 **members: Any) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def text(self) -> bytes: ...
    def to_dict(self) -> dict[str, Any]: ...
    @property
    def has_dispersion(self) -> bool: ...
    @property
    def has_attenuation(self) -> bool: ...

class Graph:
    kind: str       # delay, dispersion, slope or attenuation
    unit: str       # of value: ps/km, ps/(nm km), ps/(nm^2 km), dB/km
    axis_kind: str  # wavelength or frequency
    axis_unit: str  # nm or THz
    axis: numpy.typing.NDArray[numpy.float64]
    value: numpy.typing.NDArray[numpy.float64]
    def __array__(self, dtype: Any = ..., copy: bool | None = ...) -> numpy.typing.NDArray[Any]: ...
    def __iter__(self) -> Iterator[numpy.typing.NDArray[numpy.float64]]: ...
    def __len__(self) -> int: ...

FloatArray = numpy.typing.NDArray[numpy.float64]

class Limit:
    # The JSON's limit members in snake_case; the common ones:
    quantity: str
    kind: str       # as limits files name it: lambda0, s0, dispersion, band, maxAbsDispersion, ...
    limit: str      # in words, with the unit
    value: float | None
    plus_minus: float | None
    margin: float | None
    passes: bool
    verdict: Verdict
    qualifiers: list[str]
    min: float | None  # a limit at one value
    max: float | None
    extrapolated_nm: FloatArray   # (n, 2)
    wavelengths_nm: FloatArray | None  # a band: where it is judged, nm
    lower: FloatArray | None  # a band: the bound on D there, ps/(nm km); NaN: none
    upper: FloatArray | None
    def __init__(self, member: dict[str, Any], curves: Any) -> None: ...

class Check:
    standard: str
    title: str
    passes: bool
    verdict: Verdict
    qualifiers: list[str]
    decision_rule: Literal["simple", "guarded"]
    delay_uncertainty_ps: float
    limits: list[Limit]
    def __init__(self, member: dict[str, Any], curves: Any) -> None: ...
    @property
    def value(self) -> FloatArray: ...
    @property
    def plus_minus(self) -> FloatArray: ...
    @property
    def margin(self) -> FloatArray: ...

class _Result:
    def to_dict(self) -> dict[str, Any]: ...
    def to_json(self) -> bytes: ...
    @property
    def measurement(self) -> Measurement: ...
    @property
    def file(self) -> str: ...
    @property
    def status(self) -> Literal["ok", "failed", "invalid"]: ...
    @property
    def error(self) -> str | None: ...
    @property
    def description(self) -> str: ...
    @property
    def fibre(self) -> dict[str, Any]: ...  # identifier, cable, ..., temperature_c, notes, category
    @property
    def fibre_identifier(self) -> str: ...
    @property
    def cable(self) -> str: ...
    @property
    def date(self) -> str: ...
    @property
    def temperature_c(self) -> float | None: ...  # degrees Celsius
    @property
    def category(self) -> str: ...
    def __getitem__(self, key: str) -> Any: ...
    def _repr_html_(self) -> str: ...

class DispersionResult(_Result):
    @property
    def determined(self) -> bool: ...
    @property
    def model(self) -> Literal["sellmeier3", "quadratic", "sellmeier5"]: ...
    @property
    def length_km(self) -> float: ...
    @property
    def lambda0_nm(self) -> float | None: ...  # nm; None: not determined
    @property
    def s0_ps_per_nm2_km(self) -> float | None: ...  # None: not determined
    @property
    def lambda0_marker_resolution_nm(self) -> float | None: ...  # the +- of lambda0, nm
    @property
    def s0_marker_resolution_ps_per_nm2_km(self) -> float | None: ...
    @property
    def rms_residual_ps_per_km(self) -> float | None: ...
    # Deprecated names of lambda0_nm, s0_ps_per_nm2_km and their +- (a DeprecationWarning).
    @property
    def zero_dispersion_wavelength_nm(self) -> float | None: ...
    @property
    def zero_dispersion_slope(self) -> float | None: ...
    @property
    def zero_dispersion_plus_minus_nm(self) -> float | None: ...
    @property
    def slope_plus_minus(self) -> float | None: ...
    @property
    def coefficients(self) -> list[float]: ...
    @property
    def levels(self) -> list[dict[str, Any]]: ...  # wavelength_nm, delay_ps_per_km, ...
    @property
    def fit_quality(self) -> dict[str, Any]: ...  # rms_residual_ps_per_km, ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def check(self) -> Check | None: ...
    @property
    def checks(self) -> list[Check]: ...
    @property
    def verdict(self) -> Verdict | None: ...
    @property
    def qualifiers(self) -> list[Literal["marginal", "extrapolated"]]: ...
    @property
    def decision_rule(self) -> Literal["simple", "guarded"] | None: ...
    def graph(self, kind: Literal["delay", "dispersion", "slope"] | None = ...,
              axis: Literal["wavelength", "frequency"] | None = ...,
              scale: float | None = ...) -> Graph: ...  # scale: nm or THz per division

class AttenuationResult(_Result):
    @property
    def outputs(self) -> list[dict[str, Any]]: ...  # wavelength_nm, attenuation_db_per_km
    @property
    def levels(self) -> list[dict[str, Any]]: ...
    def graph(self) -> Graph: ...

def read(path: PathType) -> Measurement: ...
def analyze(measurement: Measurement | dict[str, Any] | PathType,
            approximation: Literal["sellmeier3", "quadratic", "sellmeier5"] | None = ...,
            at: Wavelengths | None = ...,  # nm
            check: str | Sequence[str] | None = ...,  # a key (g655d) or name (G.655.D), or "auto"
            limits: PathType | dict[str, Any] | None = ...,
            *, graph: Literal["delay", "dispersion", "slope"] | None = ...,
            axis: Literal["wavelength", "frequency"] | None = ...,
            scale: float | None = ...,  # nm or THz per division
            limits_category: str | None = ...,
            decision_rule: Literal["simple", "guarded"] | None = ...,
            delay_uncertainty: float | None = ...,  # ps
            max_rms: float | None = ...) -> DispersionResult: ...  # ps/km
def analyze_attenuation(measurement: Measurement | dict[str, Any] | PathType,
                        at: Wavelengths | None = ...) -> AttenuationResult: ...
# With errors="keep" a file's MeasurementError, AnalysisError or WorkerError in its place.
def analyze_many(paths: Sequence[PathType], jobs: int = ..., *, attenuation: bool = ...,
                 errors: Literal["raise", "keep"] = ...,
                 **options: Any) -> list[Any]: ...
def to_pandas(results: Sequence[Any] | DispersionResult | AttenuationResult) -> Any: ...
