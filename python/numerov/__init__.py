"""numerov: the radial wave function P(r) of one electron in a central
potential, computed bit for bit as the numerov program computes it.

Everything is in atomic units: lengths (r, rmax) in bohr, energies in
hartree (hydrogen's 1s is -0.5, its 2s -0.125). The potential kinds are
the program's menu: 1 hydrogen-like -Z/r, 2 Orsenda's two-exponential
screened potential (A, a1, a2), 3 Green-Sellin-Zachor's (H, D, electrons),
0 no potential.

    >>> import numerov
    >>> psi = numerov.calculate(kind=1, charge=1, L=0, energy=-0.125, rmax=30)
    >>> psi.peak, psi.peak_r            # as the dialogue's maximum line
    >>> psi.picture()                   # the program's screen (a PNG)
    >>> numerov.levels(n=[1, 2], rmax=60)[1].energy

The values r and P are NumPy float32 arrays holding the singles the
program stores, indices 0 ... N (P[0] is 0: the program stores no value at
the origin). The program's failures are exceptions under CalculationError,
with the program's own message.
"""
from __future__ import annotations

import os as _os

import numpy as _np

from . import _numerov
from .explore_view import Explorer, explore

__version__ = _numerov.__version__
version_text = _numerov.version_text

CalculationError = _numerov.CalculationError
Overflow = _numerov.Overflow
DivisionByZero = _numerov.DivisionByZero
IllegalFunctionCall = _numerov.IllegalFunctionCall
SubscriptOutOfRange = _numerov.SubscriptOutOfRange
RadiusTooLarge = _numerov.RadiusTooLarge
FileError = _numerov.FileError

CalculationError.__doc__ = "A failure of the calculation; str(error) is the program's failure message."
Overflow.__doc__ = 'A stored value beyond the single range, or 0/0 (the program\'s "Overflow").'
DivisionByZero.__doc__ = 'A number other than 0 divided by 0 (the program\'s "Division by zero").'
IllegalFunctionCall.__doc__ = ('The square root of a negative number, as for an energy above 0 '
                               '(the program\'s "Illegal function call").')
SubscriptOutOfRange.__doc__ = 'The array P cannot be made (the program\'s "Subscript out of range").'
RadiusTooLarge.__doc__ = ('The seed at rmax rounds to 0: the dialogue\'s "radio maximo demasiado grande" '
                          '(sqrt(-2E) * rmax is about 110.9 or more).')
FileError.__doc__ = 'The results file cannot be written ("Path not found", "Disk full", ...).'

__all__ = [
    "calculate", "levels", "scan", "read_results", "explore", "Explorer", "Calculation", "Picture", "Level", "Levels", "ScanResult",
    "CalculationError", "Overflow", "DivisionByZero", "IllegalFunctionCall", "SubscriptOutOfRange",
    "RadiusTooLarge", "FileError", "KINDS", "PARAMETERS",
]

#: The potential menu: kind number -> name (the C++ kinds table's).
KINDS = {0: "no potential", **{kind: name for kind, name, _parameters in _numerov.kinds()}}

#: Each kind's parameters by name (the keywords of calculate, levels and
#: scan): kind number -> ((name, label, unit), ...), from the same table.
PARAMETERS = {kind: tuple((name, label, unit) for name, label, unit, _text in parameters)
              for kind, _name, parameters in _numerov.kinds()}
_TEXT_PARAMETERS = {name for _kind, _name, parameters in _numerov.kinds() for name, _l, _u, text in parameters if text}


def _whole(value, name, what):
    """A Python int within C's int, for the library to check further."""
    if isinstance(value, bool) or not isinstance(value, (int, _np.integer)):
        raise TypeError(f"{name} must be {what}, not {type(value).__name__}")
    value = int(value)
    if not -2**31 <= value < 2**31:
        raise ValueError(f"{name} must be {what}, not {value}")
    return value


def _kind(kind):
    return _whole(kind, "kind", "a whole number 0, 1, 2, 3 or 4")


def _real(value, name):
    if isinstance(value, bool) or not isinstance(value, (int, float, _np.integer, _np.floating)):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    return float(value)


def _points(points):
    return _whole(points, "points", "a whole number that gives 3 to 32767 points")


def _parameters(parameters):
    """The kind's parameters by name, each a real (or a text where the kind
    takes one; None there is the text not given); which belong to the kind
    the library checks."""
    return {name: value if name in _TEXT_PARAMETERS and isinstance(value, str) else _real(value, name)
            for name, value in parameters.items() if not (name in _TEXT_PARAMETERS and value is None)}


class Picture:
    """The program's screen after a plot, as its window shows it.

    ``pixels`` is the 200 x 640 array of colour numbers (0 ... 15) and
    ``palette`` the 16 x 3 array of their red, green, blue; ``png()`` is the
    1280 x 960 palette PNG that ``numerov --screens`` saves, byte for byte.
    In a notebook the picture shows itself.
    """

    __slots__ = ("_c",)

    def __init__(self, c):
        self._c = c

    @property
    def pixels(self) -> _np.ndarray:
        return self._c.pixels

    @property
    def palette(self) -> _np.ndarray:
        return self._c.palette

    def png(self) -> bytes:
        """The 1280 x 960 PNG (the screen in the window's 4:3 shape)."""
        return self._c.png()

    def raw_png(self) -> bytes:
        """The 640 x 200 PNG, one pixel per screen pixel."""
        return self._c.raw_png()

    def save(self, path) -> None:
        """Writes the 1280 x 960 PNG to path."""
        with open(path, "wb") as f:
            f.write(self.png())

    def _repr_png_(self):
        return self.png()

    def __repr__(self):
        return "<numerov.Picture 640 x 200, shown 1280 x 960>"


class Calculation:
    """One calculation, as the dialogue makes it.

    Attributes (atomic units):
      r, P        the grid radii r(0 ... N) in bohr and the normalised radial
                  function P(0 ... N): NumPy float32 arrays of the stored singles,
                  N + 1 values each (the origin r(0) = 0, P(0) = 0, then the N
                  grid points the results file tabulates)
      peak, peak_r, peak_index
                  the largest |P(i)| (the dialogue's "maximo valor de la
                  funcion") and the radius and index where it lies
      nodes       the sign changes of P(1 ... N)
      origin_value  2 P(1) - P(2), where the radial plot starts; it changes
                  sign at a bound state
      input       the request (kind, charge, L, energy, rmax, points, ...)
      point_count N; grid_scale a and index_scale h of r(x) = a (exp(x/h) - 1)
    """

    __slots__ = ("_c",)

    def __init__(self, c):
        self._c = c

    r = property(lambda self: self._c.r, doc="r(0 ... N) in bohr, float32")
    P = property(lambda self: self._c.P, doc="P(0 ... N), normalised, float32")
    peak = property(lambda self: self._c.peak, doc="max |P(i)|")
    peak_r = property(lambda self: self._c.peak_r, doc="the radius of the peak, bohr")
    peak_index = property(lambda self: self._c.peak_index, doc="the grid index of the peak")
    nodes = property(lambda self: self._c.nodes, doc="sign changes of P(1 ... N)")
    origin_value = property(lambda self: self._c.origin_value, doc="2 P(1) - P(2)")
    point_count = property(lambda self: self._c.point_count, doc="N")
    grid_scale = property(lambda self: self._c.grid_scale, doc="a, bohr")
    index_scale = property(lambda self: self._c.index_scale, doc="h (100)")
    input = property(lambda self: self._c.request, doc="the request the calculation was made for")

    @property
    def energy(self) -> float:
        """E in hartree."""
        return self._c.request.energy

    def picture(self, zoom: float = 1, maximum_line: bool | None = None) -> Picture:
        """The screen with the radial plot at zoom factor F = zoom (> 0): the
        window [0, rmax/F]. At zoom 1 it is the screen right after the
        calculation, with its maximum line; at another zoom the one the
        dialogue redraws for that answer (no maximum line)."""
        zoom = _real(zoom, "zoom")
        if maximum_line is None:
            maximum_line = zoom == 1
        return Picture(self._c.radial_picture(zoom, bool(maximum_line)))

    def density_picture(self) -> Picture:
        """The screen with the charge density |P(r)|^2 over [0, rmax]."""
        return Picture(self._c.density_picture())

    def results_text(self, when=None) -> bytes:
        """The results file's bytes (code page 437, CR LF), dated now or at
        when = (year, month, day, hour, minute, second)."""
        return self._c.results_text(None if when is None else [int(x) for x in when])

    def save(self, path) -> None:
        """Writes the results file as the dialogue does; FileError with the
        program's message when it cannot."""
        self._c.save(_os.fspath(path))

    def plot(self, ax=None, **style):
        """Draws P(r) with matplotlib (an optional dependency) into ax, or a
        new figure's axes; returns the axes."""
        try:
            import matplotlib.pyplot as plt
        except ImportError as error:  # pragma: no cover - depends on the machine
            raise ImportError("Calculation.plot needs matplotlib (Debian: python3-matplotlib)") from error
        if ax is None:
            ax = plt.figure().add_subplot()
        i = self.input
        ax.plot(self.r[1:], self.P[1:], label=style.pop("label", f"E = {i.energy:g}"), **style)
        ax.set_xlabel("r (bohr)")
        ax.set_ylabel("P(r)")
        return ax

    def _repr_png_(self):
        return self.picture().png()

    def __repr__(self):
        i = self.input
        return (f"<numerov.Calculation kind={i.kind} Z={i.charge:g} L={i.L:g} E={i.energy:g} "
                f"rmax={i.rmax:g} N={self.point_count} (r, P: {len(self.r)} values, origin included): "
                f"peak {self.peak:.7g} at r={self.peak_r:.7g}, {self.nodes} node(s)>")


def _request(kind, charge, L, energy, rmax, points, parameters):
    # Without a kind: 4, the user's formula, where potential= gives one, else 1.
    if kind is None:
        kind = 4 if parameters.get("potential") is not None else 1
    return (_kind(kind), _real(charge, "charge"), _real(L, "L"), _real(energy, "energy"), _real(rmax, "rmax"),
            _points(points), _parameters(parameters))


def calculate(kind: int | None = None, charge: float = 1, L: float = 0, energy: float = -0.5, rmax: float = 30,
              points: int = 401, **parameters: float) -> Calculation:
    """One calculation of the dialogue: seeds at rmax, inward Numerov
    integration on the exponential grid, normalisation and the peak.

    kind      the potential: 1 hydrogen-like -Z/r (the default), 2 Orsenda
              (A, a1, a2), 3 Green-Sellin-Zachor (H, D, electrons), 4 your
              own V(r) (potential, the default where it is given), 0 none
    charge    the nuclear charge Z
    L         the angular momentum (any real, as the dialogue takes it)
    energy    E in hartree (0 or below; above 0 is IllegalFunctionCall)
    rmax      the grid's last radius in bohr (not negative; 0 is Overflow)
    points    the dialogue's answer for the point count: N = floor(points/2)*2 + 1
              grid points (0 means 400, so 400 and 401 give 401), 3 ... 32767
    A, a1, a2, H, D, electrons
              the kind's own parameters, by name (numerov.PARAMETERS lists
              them); one not given is 0, one of another kind is refused
    potential kind 4's V(r), a formula in r as numerov-levels --potential
              takes it ("0.5*r^2", "-2*exp(-0.5*r)/r", or a preset: harmonic,
              yukawa, woods-saxon, coulomb); a bad one is a ValueError naming
              the character and the reason

    Each real is stored as the dialogue stores its answer, as the nearest
    single. Returns a Calculation; raises ValueError or TypeError for a
    request the dialogue could not be given, and CalculationError's kinds
    (Overflow, DivisionByZero, IllegalFunctionCall, RadiusTooLarge) with
    the program's message where the program would stop or ask again.
    """
    return Calculation(_numerov.calculate(*_request(kind, charge, L, energy, rmax, points, parameters)))


class Level:
    """A bound state as numerov-levels finds it: n, L, nodes, energy
    (hartree), peak, peak_r (bohr), exact (-Z^2/(2 n^2) for kind 1, else
    None), rmax (the grid's last radius the state was searched on, in bohr,
    a NumPy float32 so that it shows as the single it is, 23.6:
    the one given, or the state's own when chosen automatically; 0 where no
    grid was tried), found, held (whether that rmax holds the state found:
    its tail decays by e^-3 or more from the outer turning point to rmax),
    resolved (whether the points resolve it: on twice the points its energy
    moves by 0.5 % or less), and message (why it was not found, held or
    resolved, and what rmax or points it needs)."""

    __slots__ = ("n", "L", "nodes", "energy", "peak", "peak_r", "exact", "rmax", "found", "held", "resolved",
                 "message")

    def __init__(self, c):
        self.n, self.L, self.nodes, self.found, self.message = c.n, c.L, c.nodes, c.found, c.message
        self.rmax, self.held, self.resolved = c.rmax, c.held, c.resolved
        nan = float("nan")
        self.energy = c.energy if c.found else nan
        self.peak = c.peak if c.found else nan
        self.peak_r = c.peak_r if c.found else nan
        self.exact = c.exact

    def __repr__(self):
        if not self.found:
            return f"<numerov.Level n={self.n} L={self.L}: {self.message}>"
        held = "" if self.held and self.resolved else f", {self.message}"
        return (f"<numerov.Level n={self.n} L={self.L} nodes={self.nodes} E={self.energy:.7g} "
                f"peak {self.peak:.7g} at r={self.peak_r:.7g} rmax={self.rmax:g}{held}>")


class Levels(list):
    """The states found, in order; to_numpy() gives them as a structured array
    (n, L, nodes, energy, peak, peak_r, exact, rmax, held; energies in
    hartree, radii in bohr)."""

    tsv: str = ""

    def to_numpy(self) -> _np.ndarray:
        dtype = [("n", "i4"), ("L", "i4"), ("nodes", "i4"), ("energy", "f4"), ("peak", "f4"),
                 ("peak_r", "f4"), ("exact", "f4"), ("rmax", "f4"), ("held", "?")]
        rows = [(s.n, s.L, s.nodes, s.energy, s.peak, s.peak_r, _np.nan if s.exact is None else s.exact,
                 s.rmax, s.held) for s in self]
        return _np.array(rows, dtype=dtype)


def levels(n=None, *, below: float | None = None, kind: int | None = None, charge: float = 1, L: int = 0,
           rmax: float | None = None, points: int = 401, **parameters: float) -> Levels:
    """The bound-state energies at which the dialogue's by-hand search
    converges (numerov-levels): for each n (an int or a list of them, n > L)
    or every state below the energy `below` (<= 0), the energy between two
    neighbouring singles where 2P(1) - P(2) changes sign with n - L - 1 nodes.
    L must be a whole number 0 ... 1000. rmax (bohr, above 0) is the grid's
    last radius for every state; None (the default, numerov-levels' --rmax
    auto) gives each state its own, chosen from its outer turning point so
    that its tail decays by about e^-5 before it. Each state found is checked
    against its rmax: Level.held is False, with a message saying why and what
    rmax it needs, where the tail decays by less than e^-3. The kind's own
    parameters are given by name as for calculate(). Energies in hartree,
    radii in bohr. Ctrl+C stops a long search (KeyboardInterrupt)."""
    if (n is None) == (below is None):
        raise ValueError("give either n (the states) or below (an energy)")
    states = None
    if n is not None:
        if isinstance(n, (int, _np.integer)) and not isinstance(n, bool):
            states = [n]
        elif isinstance(n, (str, bytes, float, bool)) or not hasattr(n, "__iter__"):
            raise TypeError(f"n must be a whole number or a list of them, not {type(n).__name__}")
        else:
            states = list(n)
        states = [_whole(s, "n", "whole numbers from 1 to 1000") for s in states]
    request = _request(kind, charge, L, 0, 0 if rmax is None else rmax, points, parameters)
    found, tsv = _numerov.levels(*request[:3], *request[4:], states,
                                 None if below is None else _real(below, "below"), rmax is None)
    out = Levels(Level(c) for c in found)
    out.tsv = tsv
    return out


class ScanResult:
    """The calculations of many energies: energies (float32), P (one row
    P(0 ... N) per energy, float32; NaN where it failed), nodes (-1 where it
    failed), origin_value (2P(1) - P(2), float64), peak, peak_r, failures
    (the message, "" where it succeeded) and threads_used."""

    __slots__ = ("_c",)

    def __init__(self, c):
        self._c = c

    energies = property(lambda self: self._c.energies)
    P = property(lambda self: self._c.P)
    nodes = property(lambda self: self._c.nodes)
    origin_value = property(lambda self: self._c.origin_value)
    peak = property(lambda self: self._c.peak)
    peak_r = property(lambda self: self._c.peak_r)
    failures = property(lambda self: self._c.failures)
    threads_used = property(lambda self: self._c.threads_used)
    point_count = property(lambda self: self._c.point_count)

    def __len__(self):
        return len(self._c.energies)

    def __repr__(self):
        return f"<numerov.ScanResult {len(self)} energies, N={self.point_count}, {self.threads_used} thread(s)>"


def scan(energies, *, kind: int | None = None, charge: float = 1, L: float = 0, rmax: float = 30, points: int = 401,
         threads: int | None = None, **parameters: float) -> ScanResult:
    """calculate() for every energy (hartree) with the rest kept, across
    `threads` threads (None: one per processor this process may run on, as
    its CPU affinity allows), without holding the GIL. A failed energy does
    not stop the scan: its row is NaN and failures says why. Ctrl+C stops it
    (KeyboardInterrupt); threads the system will not start raise
    RuntimeError (or MemoryError) once those started are joined."""
    if threads is None:
        threads = 0
    else:
        threads = _whole(threads, "threads", "a whole number 1 or more, or None for every processor")
        if threads < 1:
            raise ValueError(f"threads must be a whole number 1 or more, or None for every processor, not {threads}")
    request = _request(kind, charge, L, -0.5, rmax, points, parameters)
    e = _np.asarray(energies, dtype=_np.float64)
    if e.ndim != 1:
        raise ValueError("energies must be a one-dimensional sequence")
    return ScanResult(_numerov.scan(e, *request[:3], *request[4:], threads))


def read_results(path) -> Calculation:
    """Reads a results file the program (or Calculation.save) wrote, of any
    kind, into a Calculation, as the C++ library reads it (CR LF line ends,
    or LF alone). r is the grid computed from the file's N and rmax, equal
    to the calculation's r exactly; P holds the singles nearest the table's
    texts, which keep 4 significant digits (against the computed P, a
    relative error of at most half a unit of the fourth digit, 5e-4; measured
    over 11,422 values of 22 calculations of the three kinds: 4.9e-4);
    the peak, nodes and origin_value are those of these values. A file that
    is not a results file, or a line that cannot be read (a number that is
    not finite among them), raises ValueError naming the line."""
    path = _os.fspath(path)
    with open(path, "rb") as f:
        data = f.read()
    return Calculation(_numerov.read_results_text(data, str(path)))


def _keywords(function, before):
    """The kind's parameters as keyword-only arguments in the signature
    help() shows, from the kinds table."""
    import inspect
    signature = inspect.signature(function)
    kept = [p for p in signature.parameters.values() if p.kind != p.VAR_KEYWORD]
    names = [name for kind in sorted(PARAMETERS) for name, _label, _unit in PARAMETERS[kind]]
    # A number left out is 0; a text (the formula) left out is None.
    extra = [inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=None, annotation=str | None)
             if name in _TEXT_PARAMETERS else
             inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=0, annotation=float)
             for name in names]
    at = next((i for i, p in enumerate(kept) if p.name == before), len(kept))
    function.__signature__ = signature.replace(parameters=kept[:at] + extra + kept[at:])


_keywords(calculate, "")
_keywords(levels, "")
_keywords(scan, "threads")
