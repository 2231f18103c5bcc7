# Type stubs of the dar4410 package. Units: nm, THz, ps/km, ps/(nm km), ps/(nm^2 km),
# ps/nm, dB/km, km.
import os
from typing import Any, Iterator, Literal, Sequence, Union

import numpy
import numpy.typing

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

class DarError(Exception): ...
class MeasurementError(DarError, ValueError): ...

class AnalysisError(DarError, RuntimeError):
    export: str | None
    result: DispersionResult | AttenuationResult | None
    def __init__(self, message: str, export: str | None = ...,
                 result: DispersionResult | AttenuationResult | None = ...) -> None: ...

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
    def __iter__(self) -> Iterator[numpy.typing.NDArray[numpy.float64]]: ...
    def __len__(self) -> int: ...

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
    def description(self) -> str: ...
    @property
    def fibre(self) -> dict[str, Any]: ...
    def __getitem__(self, key: str) -> Any: ...

class DispersionResult(_Result):
    @property
    def determined(self) -> bool: ...
    @property
    def zero_dispersion_wavelength_nm(self) -> float | None: ...  # nm; None: not determined
    @property
    def zero_dispersion_slope(self) -> float | None: ...  # ps/(nm^2 km); None: not determined
    @property
    def zero_dispersion_plus_minus_nm(self) -> float | None: ...  # nm
    @property
    def slope_plus_minus(self) -> float | None: ...  # ps/(nm^2 km)
    @property
    def coefficients(self) -> list[float]: ...
    @property
    def levels(self) -> list[dict[str, Any]]: ...
    @property
    def fit_quality(self) -> dict[str, Any]: ...  # residuals in ps/km
    @property
    def warnings(self) -> list[str]: ...
    @property
    def check(self) -> dict[str, Any] | None: ...
    @property
    def checks(self) -> list[dict[str, Any]] | None: ...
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
    def outputs(self) -> list[dict[str, Any]]: ...  # wavelengthNm, attenuationDbPerKm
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
def analyze_many(paths: Sequence[PathType], jobs: int = ..., *, attenuation: bool = ...,
                 errors: Literal["raise", "keep"] = ...,
                 **options: Any) -> list[Any]: ...
def to_pandas(results: Sequence[Any] | DispersionResult | AttenuationResult) -> Any: ...
