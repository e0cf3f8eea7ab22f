"""The matplotlib renderer of the explore view's description, on
descriptions made by hand: the figure holds the description's texts, lines,
marks and boxes where and as they say, and its pixels show them."""
import io
import json

import numpy as np
import pytest

matplotlib = pytest.importorskip("matplotlib")
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.patches import Circle, Rectangle  # noqa: E402

from numerov import view_figure  # noqa: E402

DESCRIPTION = {
    "width": 300, "height": 200, "background": "#ffffffff",
    "items": [
        {"type": "box", "x": 10, "y": 10, "w": 60, "h": 40, "fill": "#ff0000ff", "stroke": "#00000000",
         "stroke_px": 1},
        {"type": "box", "x": 40, "y": 30, "w": 60, "h": 40, "fill": "#0000ffff", "stroke": "#00ff00ff",
         "stroke_px": 2},
        {"type": "line", "points": [0, 150.5, 300, 150.5], "colour": "#204080ff", "width": 3, "dashed": False},
        {"type": "line", "points": [0, 180.5, 300, 180.5], "colour": "#000000ff", "width": 2, "dashed": True},
        {"type": "mark", "x": 200.5, "y": 40.5, "r": 6, "colour": "#008000ff", "filled": True},
        {"type": "mark", "x": 250.5, "y": 40.5, "r": 6, "colour": "#800080ff", "filled": False},
        {"type": "text", "x": 150, "y": 120, "text": "E = \u22120.5 \u2014 \u27e8r\u27e9 $x$", "size": 16,
         "colour": "#000000ff", "anchor": "middle", "bold": True, "monospace": False},
        {"type": "text", "x": 290, "y": 100, "text": "2P(1) \u2212 P(2)", "size": 12, "colour": "#333333ff",
         "anchor": "end", "bold": False, "monospace": True},
    ],
}


def pixels(figure):
    canvas = FigureCanvasAgg(figure)
    canvas.draw()
    return np.asarray(canvas.buffer_rgba())


def test_the_figure_is_the_frame_at_its_size():
    figure = view_figure.draw_description(json.dumps(DESCRIPTION))
    picture = pixels(figure)
    assert picture.shape == (200, 300, 4)
    assert tuple(picture[5, 295]) == (255, 255, 255, 255)


def test_texts_with_their_place_face_size_and_anchor():
    ax = view_figure.draw_description(DESCRIPTION).axes[0]
    texts = {t.get_text(): t for t in ax.texts}
    assert set(texts) == {"E = \u22120.5 \u2014 \u27e8r\u27e9 $x$", "2P(1) \u2212 P(2)"}
    title = texts["E = \u22120.5 \u2014 \u27e8r\u27e9 $x$"]
    assert title.get_position() == (150, 120)
    assert title.get_ha() == "center" and title.get_va() == "baseline"
    assert title.get_fontweight() == "bold"
    assert title.get_fontfamily() == ["DejaVu Sans"]
    assert title.get_fontsize() == pytest.approx(16 * 0.72)  # 16 px at 100 dpi
    label = texts["2P(1) \u2212 P(2)"]
    assert label.get_ha() == "right" and label.get_fontfamily() == ["DejaVu Sans Mono"]
    # A dollar sign is a dollar sign, not mathematics.
    figure = title.figure
    renderer = FigureCanvasAgg(figure).get_renderer()
    box = title.get_window_extent(renderer)
    # y up in display coordinates: the baseline at 200 - 120 = 80.
    assert abs((box.x0 + box.x1) / 2 - 150) < 2
    assert box.y0 < 80 < box.y1


def test_lines_marks_and_boxes_as_described():
    ax = view_figure.draw_description(DESCRIPTION).axes[0]
    lines = ax.lines
    assert len(lines) == 2
    assert list(lines[0].get_xdata()) == [0, 300] and list(lines[0].get_ydata()) == [150.5, 150.5]
    assert lines[0].get_linestyle() == "-" and lines[1].get_linestyle() == "--"
    circles = [p for p in ax.patches if isinstance(p, Circle)]
    boxes = [p for p in ax.patches if isinstance(p, Rectangle)]
    assert [c.center for c in circles] == [(200.5, 40.5), (250.5, 40.5)]
    assert [c.get_facecolor()[3] for c in circles] == [1, 0]  # a ring has no fill
    assert [(b.get_x(), b.get_y(), b.get_width(), b.get_height()) for b in boxes] == [(10, 10, 60, 40),
                                                                                     (40, 30, 60, 40)]


def test_the_pixels_show_the_items_in_order():
    picture = pixels(view_figure.draw_description(DESCRIPTION))

    def at(x, y):
        return tuple(int(v) for v in picture[y, x])

    assert at(20, 20) == (255, 0, 0, 255)          # the first box alone
    assert at(60, 40) == (0, 0, 255, 255)          # the second over it
    assert at(40, 50)[1] > 200 and at(40, 50)[0] < 60  # its green stroke on the left edge
    assert at(100, 150) == (0x20, 0x40, 0x80, 255)  # the line, 3 px wide
    assert at(100, 147) == (255, 255, 255, 255)
    assert at(3, 180) == (0, 0, 0, 255)            # a dash: 0 ... 6
    assert at(8, 180) == (255, 255, 255, 255)      # a gap: 6 ... 10
    assert at(13, 180) == (0, 0, 0, 255)
    assert at(200, 40) == (0, 128, 0, 255)         # the dot
    assert at(250, 40) == (255, 255, 255, 255)     # inside the ring
    assert at(256, 40)[1] < 128                    # on the ring
    ink = np.argwhere(picture[90:125, 110:190, 0] < 128)
    assert len(ink) > 50                           # the bold title


def test_png_of_is_a_png_of_the_frame():
    png = view_figure.png_of(DESCRIPTION)
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    from PIL import Image

    image = Image.open(io.BytesIO(png))
    assert image.size == (300, 200)
    assert image.convert("RGB").getpixel((20, 20)) == (255, 0, 0)
