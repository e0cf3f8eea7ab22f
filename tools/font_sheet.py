#!/usr/bin/env python3
"""Draws glyphs of the font asset into a PNG, to look at them as the window
shows them: each screen pixel becomes SX x SY picture pixels, chosen by
nearest neighbour as the window's scaling does (the default 960 x 720 window
shows the 640 x 200 screen at 1.5 x 3.6)."""
import argparse
import struct
import sys
import zlib

VERSION = "font_sheet 1.0"
PROG = "font_sheet"


def fail(message):
    print(f"{PROG}: {message}", file=sys.stderr)
    sys.exit(1)


def read_asset(path):
    """The 256 glyphs as lists of eight '#'/'.' rows, by code."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = [l.rstrip("\r\n") for l in f]
    except OSError as e:
        fail(f"cannot read {path}: {e.strerror}")
    lines = [l for l in lines if l and not l.startswith(";")]
    glyphs = {}
    for at in range(0, len(lines), 9):
        header, rows = lines[at], lines[at + 1:at + 9]
        try:
            code = int(header.split()[0], 16)
        except (ValueError, IndexError):
            fail(f"{path}: not a glyph header: {header!r}")
        if len(rows) != 8 or any(len(r) != 8 or set(r) - set("#.") for r in rows):
            fail(f"{path}: glyph 0x{code:02X} is not 8 rows of 8 '#' and '.'")
        glyphs[code] = rows
    return glyphs


def write_png(path, width, height, pixel_rows):
    """A greyscale PNG: dark ink (lit) on a light ground."""
    raw = b"".join(b"\x00" + bytes(0x20 if lit else 0xF0 for lit in row) for row in pixel_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    try:
        with open(path, "wb") as f:
            f.write(png)
    except OSError as e:
        fail(f"cannot write {path}: {e.strerror}")


def main():
    parser = argparse.ArgumentParser(prog=PROG, description=__doc__)
    parser.add_argument("--version", action="version", version=VERSION)
    parser.add_argument("--scale", default="1x1", help="SXxSY picture pixels per screen pixel, e.g. 1.5x3.6")
    parser.add_argument("--per-line", type=int, default=16, help="glyphs on one line of the sheet")
    parser.add_argument("asset", help="the font asset (font8x8.txt)")
    parser.add_argument("output", help="the PNG to write")
    parser.add_argument("codes", nargs="+", help="codes to draw: 0xHH, or a single character")
    args = parser.parse_args()
    try:
        sx, sy = (float(v) for v in args.scale.split("x"))
        if sx <= 0 or sy <= 0:
            raise ValueError
    except ValueError:
        parser.error(f"--scale wants SXxSY with positive numbers, not {args.scale!r}")
    if args.per_line < 1:
        parser.error("--per-line wants a positive number")
    codes = []
    for c in args.codes:
        try:
            codes.append(int(c, 16) if c.lower().startswith("0x") else ord(c) if len(c) == 1 else -1)
        except ValueError:
            codes.append(-1)
        if not 0 <= codes[-1] <= 255:
            parser.error(f"not a code: {c!r}")
    glyphs = read_asset(args.asset)
    missing = [c for c in codes if c not in glyphs]
    if missing:
        fail(f"{args.asset}: no glyph 0x{missing[0]:02X}")

    # The screen: glyphs side by side in 8 x 8 cells, one blank cell between
    # them and one blank line of cells between the lines of the sheet.
    columns = 2 * min(len(codes), args.per_line) + 1
    lines = (len(codes) + args.per_line - 1) // args.per_line
    screen_w, screen_h = 8 * columns, 8 * (2 * lines + 1)
    screen = [[False] * screen_w for _ in range(screen_h)]
    for i, code in enumerate(codes):
        x0, y0 = 8 * (1 + 2 * (i % args.per_line)), 8 * (1 + 2 * (i // args.per_line))
        for y, row in enumerate(glyphs[code]):
            for x, pixel in enumerate(row):
                screen[y0 + y][x0 + x] = pixel == "#"
    width, height = round(screen_w * sx), round(screen_h * sy)
    picture = [[screen[int(py / sy)][int(px / sx)] for px in range(width)] for py in range(height)]
    write_png(args.output, width, height, picture)


if __name__ == "__main__":
    main()
