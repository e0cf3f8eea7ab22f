#!/usr/bin/env python3
"""Draws numerov's icon: the radial function P(r) of hydrogen's 2s state
(one node) over its r axis, in the screen's 16 colours, as palette PNGs at
16, 32, 48 and 256 pixels for the icon theme, and the 48-pixel one as C++
data for the window.

    tools/make_icon.py           writes data/icons/... and the window's data
    tools/make_icon.py --check   exits 1 when the committed files differ
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (16, 32, 48, 256)
EMBEDDED_SIZE = 48

# The screen's standard colours (the graphics mode's starting palette).
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
BACKGROUND, FRAME, AXIS, CURVE = 7, 8, 1, 4


def p_2s(r):
    """Hydrogen 2s, normalised: P(r) = r (2 - r) exp(-r / 2) / (2 sqrt 2)."""
    return r * (2.0 - r) * math.exp(-r / 2.0) / (2.0 * math.sqrt(2.0))


def draw(size):
    pixels = [[BACKGROUND] * size for _ in range(size)]
    border = max(1, size // 32)
    for y in range(size):
        for x in range(size):
            if min(x, y, size - 1 - x, size - 1 - y) < border:
                pixels[y][x] = FRAME
    inner = size - 2 * border
    margin = border + max(1, inner // 12)
    span = size - 2 * margin
    r_max = 16.0
    p_top, p_bottom = 0.42, -0.52  # a little beyond the extremes
    axis_y = margin + round(span * p_top / (p_top - p_bottom))
    thickness = max(1.0, size / 16.0)
    for x in range(margin, size - margin):
        for dy in range(max(1, round(thickness / 2))):
            pixels[min(axis_y + dy, size - 1)][x] = AXIS
    radius = thickness / 2.0
    steps = 8 * size
    for i in range(steps + 1):
        r = r_max * i / steps
        cx = margin + span * i / steps
        cy = margin + span * (p_top - p_2s(r)) / (p_top - p_bottom)
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if not (0 <= x < size and 0 <= y < size):
                    continue
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= max(radius, 0.5) ** 2 + 0.25:
                    pixels[y][x] = CURVE
    return pixels


def png_bytes(pixels):
    size = len(pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def embedded_source(pixels):
    size = len(pixels)
    lines = ["// Made by tools/make_icon.py: the window's icon, %d x %d colour numbers." % (size, size),
             "// clang-format off"]
    for row in pixels:
        lines.append(",".join(str(v) for v in row) + ",")
    return "\n".join(lines) + "\n"


def outputs():
    files = {}
    for size in SIZES:
        files["data/icons/hicolor/%dx%d/apps/numerov.png" % (size, size)] = png_bytes(draw(size))
    files["src/consoles/window/window_icon_pixels.inc"] = embedded_source(draw(EMBEDDED_SIZE)).encode()
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, content in outputs().items():
        full = os.path.join(ROOT, path)
        if check:
            try:
                with open(full, "rb") as f:
                    if f.read() != content:
                        stale.append(path)
            except OSError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content)
    if stale:
        print("make_icon.py: not as drawn: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
