"""numerov.explore(): the explore view's model through the module, its
matplotlib figure against the model's description, its keys and fields
against hydrogen's exact levels and numerov-levels, its results file against
numerov.calculate's, and the live widget's wiring."""
import json

import numpy as np
import pytest

import numerov
from numerov import explore_view as explore_module

pytest.importorskip("matplotlib")


def test_the_figure_draws_the_description():
    view = numerov.explore(kind=1, L=0, energy=-0.13, rmax=60)
    description = view.description()
    figure = view.figure()
    ax = figure.axes[0]
    texts = [i["text"] for i in description["items"] if i["type"] == "text"]
    assert sorted(t.get_text() for t in ax.texts) == sorted(texts)
    assert any("E = -0.13" in t for t in texts), texts
    lines = [i for i in description["items"] if i["type"] == "line"]
    assert len(ax.lines) == len(lines) > 3
    for drawn, item in zip(ax.lines, lines):
        assert list(drawn.get_xdata()) == item["points"][0::2]
        assert list(drawn.get_ydata()) == item["points"][1::2]
    assert figure.get_size_inches() * figure.dpi == pytest.approx([960, 600])
    png = view.png()
    assert png[:8] == b"\x89PNG\r\n\x1a\n"


def test_parameters_are_taken_and_refusals_said():
    view = numerov.explore(kind=2, charge=3, A=0.5, a1=1.25, a2=2.5, L=1.0, energy=-0.2, rmax=25, points=300)
    assert view.refusals == []
    p = view.parameters
    assert (p["kind"], p["charge"], p["A"], p["a1"], p["a2"], p["L"], p["points"], p["rmax"]) == \
        ("2", "3", "0.5", "1.25", "2.5", "1", "301", "25")
    refused = numerov.explore(L=-1, charge=2)
    assert len(refused.refusals) == 1 and "--L" in refused.refusals[0]
    assert refused.parameters["L"] == "0" and refused.parameters["charge"] == "2"
    assert refused.refusals[0] in refused.message
    with pytest.raises(ValueError):
        numerov.explore(lang="fr")


def test_keys_move_the_energy_and_find_the_levels():
    view = numerov.explore(energy=-0.45, step=0.01)
    view.press("ArrowRight")
    assert view.energy == pytest.approx(-0.44, abs=1e-7)
    view.press("ArrowLeft", shift=True)
    assert view.energy == pytest.approx(-0.54, abs=1e-6)
    assert view.press("NoSuchKey") is None
    view.press("PageUp")
    assert view.energy == pytest.approx(-0.5, abs=1e-3)   # hydrogen's 1s, -1/2
    # From just above 2s, one node wanted: homing ends on -1/8, as numerov-levels does.
    view = numerov.explore(energy=-0.12, nodes=1, rmax=60)
    energy = view.home_in()
    assert energy == pytest.approx(-0.125, abs=1e-3)
    level = numerov.levels(n=2, rmax=60)[0]
    assert np.float32(energy) == pytest.approx(np.float32(level.energy), abs=1e-5)


def test_set_changes_a_parameter_as_its_field_does():
    view = numerov.explore(energy=-0.45)
    assert view.set(energy=-0.3) == []
    assert view.parameters["energy"] == "-0.3"
    refusals = view.set(points="many")
    assert len(refusals) == 1 and refusals[0].startswith("--points")
    assert view.parameters["points"] == "401"


def test_the_results_file_is_the_dialogues():
    view = numerov.explore(kind=1, charge=1, L=0, energy=-0.5, rmax=30)
    mine = view.results_text("psi.txt").split(b"\r\n")
    dialogue = numerov.calculate(kind=1, charge=1, L=0, energy=-0.5, rmax=30).results_text().split(b"\r\n")
    assert mine[1:] == dialogue[1:]   # the first line is the date and time


def test_without_widgets_it_shows_one_figure(monkeypatch):
    shown = []
    monkeypatch.setattr(explore_module, "_live_possible", lambda: False)
    import IPython.display

    monkeypatch.setattr(IPython.display, "display", lambda thing: shown.append(thing))
    numerov.explore()._ipython_display_()
    from matplotlib.figure import Figure

    assert len(shown) == 1 and isinstance(shown[0], Figure)


def test_the_live_widgets_ask_the_model_anew():
    pytest.importorskip("ipywidgets")
    view = numerov.explore(energy=-0.45)
    view.widget()
    live = view._widget
    first = live.image.value
    assert first[:8] == b"\x89PNG\r\n\x1a\n"
    live.energy.value = -0.3
    assert view.parameters["energy"] == "-0.3"
    assert live.image.value != first
    live.fields["L"].value = 1
    assert view.parameters["L"] == "1"
    live.fields["points"].value = 1  # refused: fewer than 3 points
    assert "--points" in live.message.value and view.parameters["points"] == "401"
    assert live.fields["points"].value == 401, "the field shows the model's value again"
    view.press("ArrowUp")
    assert live.energy.step == pytest.approx(0.1)
    json.dumps(view.description())


# A potential of one's own: the harmonic well V = r^2/2 has its 1s at
# 2 nodes + L + 3/2 = 3/2, above 0, which homing reaches from 1.4; a formula
# that does not parse is refused where it is given, with its place.
def test_a_formula_potential_is_explored_and_homed():
    view = numerov.explore(potential="0.5*r^2", energy=1.4, rmax=8)
    assert view.refusals == []
    assert abs(view.home_in() - 1.5) < 1e-3
    refused = numerov.explore(potential="0.5*r^^2")
    assert len(refused.refusals) == 1 and "at character 7" in refused.refusals[0]
