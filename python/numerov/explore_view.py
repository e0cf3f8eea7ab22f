"""numerov.explore(): the explore view in Python. In a notebook with
ipywidgets it is live: sliders and fields for the energy and the
parameters, buttons for the view's keys, and each change asks the C++ model
for a new description, drawn with matplotlib. Elsewhere (no ipywidgets, or
no notebook) it is one static figure with the same content.

    >>> view = numerov.explore(kind=1, L=0, energy=-0.13, rmax=60)
    >>> view                      # live in a notebook, else the figure
    >>> view.press("ArrowRight")  # the view's keys, named as on the web
    >>> view.figure()             # a matplotlib Figure of the frame
"""
from __future__ import annotations

import contextlib as _contextlib
import json as _json

from . import _numerov
from .view_figure import draw_description, png_of

#: The calculation's parameters in the view's order: numerov-levels' names.
PARAMETERS = ("kind", "charge", "A", "a1", "a2", "H", "D", "electrons", "L", "points", "rmax", "energy", "step",
              "nodes")
_KIND_PARAMETERS = {2: ("A", "a1", "a2"), 3: ("H", "D", "electrons")}


def _text(value) -> str:
    """A parameter as the model reads it: repr's shortest round trip."""
    if isinstance(value, bool):
        raise TypeError("a parameter is a number, not a bool")
    if isinstance(value, float) and value.is_integer():
        return str(int(value))  # 1.0 is the whole number 1 that L and points need
    return repr(float(value)) if isinstance(value, float) else str(value)


class Explorer:
    """One explore view: the model's state, and its frame as a description
    (``description()``), a matplotlib figure (``figure()``) or a PNG
    (``png()``). ``press(key)`` takes the view's keys by their web names
    ("ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "PageUp", "PageDown",
    "h", "d", "+", "-", "F1", ...); ``set(name=value)`` changes parameters as
    if typed into their fields. In a notebook the view shows itself, live
    where ipywidgets is installed."""

    def __init__(self, parameters: dict, lang: str = "en", width: int = 960, height: int = 600):
        self._view = _numerov.ExploreView(lang)
        self.width, self.height = int(width), int(height)
        self.refusals = self._view.open([(k, _text(v)) for k, v in parameters.items()])
        self._widget = None

    # --- The model.
    @property
    def parameters(self) -> dict:
        """The parameters that make this view again (name -> text)."""
        return dict(self._view.parameters())

    @property
    def energy(self) -> float:
        return float(self.parameters["energy"])

    @property
    def message(self) -> str:
        """The view's message line: a refusal, a fault, the homing's end."""
        return self._view.message

    def set(self, **parameters) -> list:
        """Changes parameters as if typed into their fields; returns the
        refusals (each also said in the view's message line)."""
        refusals = [r for r in (self._view.set(k, _text(v)) for k, v in parameters.items()) if r]
        self._changed()
        return refusals

    def press(self, key: str, shift: bool = False) -> str | None:
        """One key of the view; what it asks for beyond the view ("results",
        "png", "svg", "pdf", "leave" or ""), None for no key of the view."""
        answer = self._view.press(key, shift)
        self._changed()
        return answer

    def home_in(self, show_each=None) -> float:
        """The homing key: bisection from the energy to the level with the
        wanted nodes, one trial a step (show_each() after each); returns the
        energy reached."""
        self._view.press("h", False)
        while self._view.homing:
            self._view.homing_step()
            if show_each:
                show_each()
        self._changed()
        return self.energy

    def description(self) -> dict:
        """The frame as the C++ model describes it (the JSON, parsed)."""
        return _json.loads(self._view.describe(self.width, self.height))

    def figure(self, figure=None):
        """The frame drawn with matplotlib (on figure, cleared, if given)."""
        return draw_description(self.description(), figure)

    def png(self) -> bytes:
        return png_of(self.description())

    def svg(self) -> str:
        return self._view.svg(self.width, self.height)

    def results_text(self, name: str = "psi.txt") -> bytes:
        """The dialogue's results file for this calculation, its bytes."""
        return self._view.results(name)

    def save(self, path) -> None:
        import os

        with open(path, "wb") as f:
            f.write(self.results_text(os.fspath(path)))

    # --- The notebook.
    def _changed(self):
        if self._widget is not None:
            self._widget.refresh()

    def widget(self):
        """The live view (ipywidgets); ImportError without them."""
        if self._widget is None:
            self._widget = _LiveView(self)
        return self._widget.box

    def _ipython_display_(self):
        from IPython.display import display

        if _live_possible():
            display(self.widget())
        else:
            display(self.figure())

    def _repr_png_(self):
        return self.png()

    def __repr__(self):
        p = self.parameters
        return f"<numerov.Explorer {'&'.join(f'{k}={v}' for k, v in p.items())}>"


def _live_possible() -> bool:
    try:
        import ipywidgets  # noqa: F401
        from IPython import get_ipython
    except ImportError:
        return False
    shell = get_ipython()
    return shell is not None and shell.__class__.__name__ == "ZMQInteractiveShell"


@_contextlib.contextmanager
def _comms_nbclient_reads():
    """While the view's widgets are made: ipywidgets 6 (Debian 12's) opens a
    widget's comm with the widget's state as the data itself, where nbclient
    (jupyter execute, notebook tests) reads data["state"] and stops the whole
    run with a KeyError. The data also gets a "state" naming the model, which
    the notebook's own widget JavaScript leaves alone. ipywidgets 7 on sends
    that form already."""
    import ipywidgets
    from ipywidgets.widgets import widget

    if int(ipywidgets.__version__.split(".")[0]) >= 7:
        yield
        return
    original = widget.Comm

    def comm(*args, data=None, **kwargs):
        if kwargs.get("target_name") == "jupyter.widget" and isinstance(data, dict) and "state" not in data:
            data = {**data, "state": {"_model_module": data.get("_model_module"),
                                      "_model_name": data.get("_model_name")}}
        return original(*args, data=data, **kwargs)

    widget.Comm = comm
    try:
        yield
    finally:
        widget.Comm = original


class _LiveView:
    """The widgets around one Explorer: the picture, the energy's slider and
    field, the parameters' fields, the keys' buttons and the message line."""

    def __init__(self, explorer: Explorer):
        with _comms_nbclient_reads():
            self._make(explorer)

    def _make(self, explorer: Explorer):
        import ipywidgets as w

        self.explorer = explorer
        self.quiet = False
        p = explorer.parameters
        charge = abs(float(p["charge"])) or 1.0
        energy = float(p["energy"])
        # The slider spans the levels of a hydrogen-like charge, and the energy given.
        self.energy = w.FloatSlider(value=energy, min=min(energy, -0.6 * charge * charge), max=max(0.0, energy),
                                    step=float(p["step"]), readout_format=".6g", description="E (hartree)",
                                    continuous_update=True, layout=w.Layout(width="520px"))
        self.energy_text = w.FloatText(value=energy, description="E =", layout=w.Layout(width="200px"))
        self.fields = {}
        for name in PARAMETERS:
            if name in ("energy",):
                continue
            if name == "kind":
                field = w.Dropdown(options=[("0 none", 0), ("1 hydrogen-like", 1), ("2 Orsenda", 2),
                                            ("3 Green-Sellin-Zachor", 3)], value=int(p["kind"]), description="kind")
            elif name in ("L", "points", "nodes"):
                field = w.IntText(value=int(float(p[name])), description=name, layout=w.Layout(width="180px"))
            else:
                value = float(p[name]) if name in p else 0.0
                field = w.FloatText(value=value, description=name, layout=w.Layout(width="180px"))
            field.observe(self._on_field(name), names="value")
            self.fields[name] = field
        self.energy.observe(self._on_energy, names="value")
        self.energy_text.observe(self._on_energy, names="value")
        buttons = []
        for label, key, shift in (("\u25c0 E \u2212 10 steps", "ArrowLeft", True), ("\u25c0 E \u2212 step", "ArrowLeft", False),
                                  ("E + step \u25b6", "ArrowRight", False), ("E + 10 steps \u25b6", "ArrowRight", True),
                                  ("step \u00d710", "ArrowUp", False), ("step \u00f710", "ArrowDown", False),
                                  ("level below", "PageDown", False), ("level above", "PageUp", False),
                                  ("zoom +", "+", False), ("zoom \u2212", "-", False), ("|P|\u00b2", "d", False)):
            button = w.Button(description=label, layout=w.Layout(width="auto"))
            button.on_click(lambda _b, key=key, shift=shift: self.explorer.press(key, shift))
            buttons.append(button)
        home = w.Button(description="home in (h)", button_style="info", layout=w.Layout(width="auto"))
        home.on_click(lambda _b: self.explorer.home_in(show_each=self.refresh))
        buttons.append(home)
        self.image = w.Image(format="png")
        self.message = w.HTML()
        self.box = w.VBox([self.image, w.HBox([self.energy, self.energy_text]), w.HBox(buttons[:6]),
                           w.HBox(buttons[6:]), w.HBox([self.fields["kind"], self.fields["charge"], self.fields["L"],
                                                        self.fields["nodes"]]),
                           w.HBox([self.fields[n] for n in ("A", "a1", "a2", "H", "D", "electrons")]),
                           w.HBox([self.fields["points"], self.fields["rmax"], self.fields["step"]]), self.message])
        self.refresh()

    def _on_energy(self, change):
        if not self.quiet:
            self.explorer.set(energy=change["new"])

    def _on_field(self, name):
        def changed(change):
            if not self.quiet:
                self.explorer.set(**{name: change["new"]})
        return changed

    def refresh(self):
        """The picture drawn anew from the model, and every field as the model has it."""
        import html

        self.image.value = self.explorer.png()
        p = self.explorer.parameters
        self.quiet = True
        try:
            energy = float(p["energy"])
            self.energy.min = min(self.energy.min, energy)
            self.energy.max = max(self.energy.max, energy)
            self.energy.step = float(p["step"])
            self.energy.value = energy
            self.energy_text.value = energy
            for name, field in self.fields.items():
                if name in p:
                    field.value = int(float(p[name])) if name in ("kind", "L", "points", "nodes") else float(p[name])
                kind_own = [n for names in _KIND_PARAMETERS.values() for n in names]
                if name in kind_own:
                    field.layout.display = None if name in p else "none"
        finally:
            self.quiet = False
        self.message.value = f"<code>{html.escape(self.explorer.message)}</code>"


def explore(kind: int | None = None, charge: float = 1, L: float = 0, energy: float = -0.45, rmax: float = 30,
            points: int = 401, *, A: float | None = None, a1: float | None = None, a2: float | None = None,
            H: float | None = None, D: float | None = None, electrons: float | None = None,
            potential: str | None = None, step: float = 0.01,
            nodes: int = 0, lang: str = "en", width: int = 960, height: int = 600) -> Explorer:
    """The explore view of numerov for these parameters (numerov-levels'
    names; energies in hartree, radii in bohr): P(r) at the energy with
    numbered axes, the effective potential with the energy and the turning
    points, the ladder of bound levels, the node count and which way to move
    the energy for the state with `nodes` nodes.

    In a notebook with ipywidgets it shows itself live; elsewhere it is one
    static figure (``.figure()``, ``.png()``). A parameter the view refuses
    keeps its default and is listed in ``.refusals`` and said in the view's
    message line, as on the page. ``potential`` is V(r) of your own, a
    formula in r or a preset's name (kind 4 where no kind is given), as
    numerov.calculate() takes it."""
    given = {"charge": charge, "L": L, "energy": energy, "rmax": rmax, "points": points,
             "step": step, "nodes": nodes}
    if kind is not None:
        given["kind"] = kind
    for name, value in (("A", A), ("a1", a1), ("a2", a2), ("H", H), ("D", D), ("electrons", electrons),
                        ("potential", potential)):
        if value is not None:
            given[name] = value
    return Explorer(given, lang=lang, width=width, height=height)
