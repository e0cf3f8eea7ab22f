"""Draws the explore view's description with matplotlib: the items of the
JSON that the C++ model writes (boxes, lines, marks, texts, in pixel
coordinates with the origin top left and y down), in their order, later
over earlier. Nothing is computed here; the renderer only draws."""
from __future__ import annotations

import json as _json

#: The faces every renderer of the view uses.
SANS = "DejaVu Sans"
MONOSPACE = "DejaVu Sans Mono"
DPI = 100

_ALIGNMENTS = {"start": "left", "middle": "center", "end": "right"}


def _visible(colour: str) -> bool:
    return not colour.endswith("00")


def _points(px: float) -> float:
    """A length in the description's pixels as matplotlib's points."""
    return px * 72 / DPI


def draw_description(description, figure=None):
    """Draws description (the JSON text or its parsed dict) on a new
    matplotlib Figure, or on figure, cleared; the figure is the frame's size
    at 100 pixels an inch. Returns the figure."""
    import matplotlib
    from matplotlib.figure import Figure
    from matplotlib.lines import Line2D
    from matplotlib.patches import Circle, Rectangle

    if isinstance(description, (str, bytes)):
        description = _json.loads(description)
    width, height = float(description["width"]), float(description["height"])
    if figure is None:
        figure = Figure(figsize=(width / DPI, height / DPI), dpi=DPI)
    else:
        figure.clear()
        figure.set_size_inches(width / DPI, height / DPI)
        figure.set_dpi(DPI)
    figure.patch.set_facecolor(description["background"])
    ax = figure.add_axes((0, 0, 1, 1))
    ax.set_axis_off()
    ax.set_xlim(0, width)
    ax.set_ylim(height, 0)  # y down, as the description's pixels
    ax.set_facecolor(description["background"])
    ax.autoscale(False)
    # Dashes of 6 px on and 4 off whatever the line's width.
    scale_dashes = matplotlib.rcParams["lines.scale_dashes"]

    for order, item in enumerate(description["items"]):
        kind = item.get("type")
        if kind == "box":
            fill, stroke = item["fill"], item["stroke"]
            if _visible(fill) or _visible(stroke):
                ax.add_patch(Rectangle((item["x"], item["y"]), item["w"], item["h"], zorder=order,
                                       facecolor=fill if _visible(fill) else "none",
                                       edgecolor=stroke if _visible(stroke) else "none",
                                       linewidth=_points(item["stroke_px"]) if _visible(stroke) else 0))
        elif kind == "line":
            p = item["points"]
            width_points = _points(item["width"])
            line = Line2D(p[0::2], p[1::2], color=item["colour"], linewidth=width_points, zorder=order,
                          solid_capstyle="butt", dash_capstyle="butt", solid_joinstyle="miter")
            if item["dashed"]:
                on, off = _points(6), _points(4)
                if scale_dashes and width_points > 0:
                    on, off = on / width_points, off / width_points
                line.set_linestyle((0, (on, off)))
            ax.add_line(line)
        elif kind == "mark":
            ax.add_patch(Circle((item["x"], item["y"]), item["r"], zorder=order,
                                facecolor=item["colour"] if item["filled"] else "none",
                                edgecolor="none" if item["filled"] else item["colour"],
                                linewidth=0 if item["filled"] else _points(1)))
        elif kind == "text":
            ax.text(item["x"], item["y"], item["text"], zorder=order, color=item["colour"],
                    fontsize=_points(item["size"]), fontfamily=MONOSPACE if item["monospace"] else SANS,
                    fontweight="bold" if item["bold"] else "normal",
                    ha=_ALIGNMENTS.get(item["anchor"], "left"), va="baseline", usetex=False, parse_math=False)
        # An item of a kind newer than this renderer is left out.
    return figure


def png_of(description) -> bytes:
    """The description drawn with matplotlib, as PNG bytes."""
    import io

    from matplotlib.backends.backend_agg import FigureCanvasAgg

    figure = draw_description(description)
    FigureCanvasAgg(figure)
    out = io.BytesIO()
    figure.savefig(out, format="png", dpi=DPI)
    return out.getvalue()
