from os import PathLike
from typing import Iterable, Sequence

import numpy as np
import numpy.typing as npt

from .explore_view import Explorer as Explorer, explore as explore

__version__: str
version_text: str
KINDS: dict[int, str]

class CalculationError(Exception): ...
class Overflow(CalculationError): ...
class DivisionByZero(CalculationError): ...
class IllegalFunctionCall(CalculationError): ...
class SubscriptOutOfRange(CalculationError): ...
class RadiusTooLarge(CalculationError): ...
class FileError(CalculationError): ...

class Request:
    kind: int
    charge: float
    A: float
    a1: float
    a2: float
    H: float
    D: float
    electrons: float
    L: float
    energy: float
    rmax: float
    points: int

class Picture:
    @property
    def pixels(self) -> npt.NDArray[np.uint8]: ...
    @property
    def palette(self) -> npt.NDArray[np.uint8]: ...
    def png(self) -> bytes: ...
    def raw_png(self) -> bytes: ...
    def save(self, path: str | PathLike[str]) -> None: ...
    def _repr_png_(self) -> bytes: ...

class Calculation:
    @property
    def r(self) -> npt.NDArray[np.float32]: ...
    @property
    def P(self) -> npt.NDArray[np.float32]: ...
    peak: float
    peak_r: float
    peak_index: int
    nodes: int
    origin_value: float
    point_count: int
    grid_scale: float
    index_scale: float
    input: Request
    @property
    def energy(self) -> float: ...
    def picture(self, zoom: float = 1, maximum_line: bool | None = None) -> Picture: ...
    def density_picture(self) -> Picture: ...
    def results_text(self, when: Sequence[int] | None = None) -> bytes: ...
    def save(self, path: str | PathLike[str]) -> None: ...
    def plot(self, ax: object = None, **style: object) -> object: ...
    def _repr_png_(self) -> bytes: ...

def calculate(kind: int | None = None, charge: float = 1, L: float = 0, energy: float = -0.5, rmax: float = 30,
              points: int = 401, *, A: float = 0, a1: float = 0, a2: float = 0, H: float = 0, D: float = 0,
              electrons: float = 0, potential: str | None = None) -> Calculation: ...

class Level:
    n: int
    L: int
    nodes: int
    energy: float
    peak: float
    peak_r: float
    exact: float | None
    rmax: np.float32  # bohr, the single itself: the grid's last radius the state was searched on
    found: bool
    held: bool  # whether rmax holds the state found (its tail decays by e^-3 or more)
    resolved: bool  # whether the points resolve it (twice the points move it by 0.5 % or less)
    message: str

class Levels(list[Level]):
    tsv: str
    def to_numpy(self) -> np.ndarray: ...

def levels(n: int | Iterable[int] | None = None, *, below: float | None = None, kind: int | None = None,
           charge: float = 1, L: int = 0, rmax: float | None = None, points: int = 401, A: float = 0, a1: float = 0,
           a2: float = 0, H: float = 0, D: float = 0, electrons: float = 0, potential: str | None = None) -> Levels: ...

class ScanResult:
    energies: npt.NDArray[np.float32]
    P: npt.NDArray[np.float32]
    nodes: npt.NDArray[np.int32]
    origin_value: npt.NDArray[np.float64]
    peak: npt.NDArray[np.float32]
    peak_r: npt.NDArray[np.float32]
    failures: list[str]
    threads_used: int
    point_count: int
    def __len__(self) -> int: ...

def scan(energies: npt.ArrayLike, *, kind: int | None = None, charge: float = 1, L: float = 0, rmax: float = 30,
         points: int = 401, A: float = 0, a1: float = 0, a2: float = 0, H: float = 0, D: float = 0,
         electrons: float = 0, potential: str | None = None, threads: int | None = None) -> ScanResult: ...

PARAMETERS: dict[int, tuple[tuple[str, str, str], ...]]

def read_results(path: str | PathLike[str]) -> Calculation: ...
