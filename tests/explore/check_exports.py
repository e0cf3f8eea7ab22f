#!/usr/bin/env python3
"""numerov --explore --export: every format read back by a real reader
(rsvg-convert, pdftoppm, PIL) and compared with the PNG; the PDF's and the
SVG's text is text; the command line's refusals and a file that cannot be
written are one line each with their statuses."""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

numerov = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args, cwd=None):
    return subprocess.run([numerov, "--explore", *args], capture_output=True, text=True, cwd=cwd, timeout=60)


def compare(reference, other, label):
    a = Image.open(reference).convert("RGB")
    b = Image.open(other).convert("RGB")
    check(a.size == b.size, f"{label}: size {b.size}, the PNG's {a.size}")
    if a.size != b.size:
        return
    diff = ImageChops.difference(a, b).convert("L")
    mean = ImageStat.Stat(diff).mean[0]
    # Text is hinted and anti-aliased differently by each reader; the
    # curves, boxes and lines must stand in the same pixels.
    far = sum(1 for v in diff.getdata() if v > 96) / (a.size[0] * a.size[1])
    check(mean < 4, f"{label}: mean difference {mean:.2f} from the PNG")
    check(far < 0.02, f"{label}: {far:.3%} of the pixels far from the PNG's")


with tempfile.TemporaryDirectory() as folder:
    for case, options in (("hydrogen", ["--lang", "en"]),
                          ("2p", ["--lang", "es", "--L", "1", "--rmax", "40", "--energy", "-0.2"]),
                          ("orsenda", ["--kind", "2", "--charge", "3", "--A", "2", "--a1", "1.5", "--a2", "0.8",
                                       "--rmax", "20", "--energy", "-1", "--points", "1001"]),
                          ("harmonic", ["--lang", "en", "--potential", "0.5*r^2", "--rmax", "8", "--energy", "1.4"])):
        files = {ext: os.path.join(folder, f"{case}.{ext}") for ext in ("png", "svg", "pdf")}
        for ext, path in files.items():
            done = run(*options, "--export", path)
            check(done.returncode == 0 and done.stderr == "", f"{case}.{ext}: status {done.returncode}, {done.stderr!r}")
        png = Image.open(files["png"])
        check(png.size == (960, 600), f"{case}: PNG size {png.size}")
        from_svg = os.path.join(folder, f"{case}-svg.png")
        subprocess.run(["rsvg-convert", "-o", from_svg, files["svg"]], check=True)
        compare(files["png"], from_svg, f"{case}: rsvg-convert of the SVG")
        from_pdf = os.path.join(folder, f"{case}-pdf")
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", files["pdf"], from_pdf], check=True)
        compare(files["png"], from_pdf + ".png", f"{case}: pdftoppm of the PDF")
        text = subprocess.run(["pdftotext", files["pdf"], "-"], capture_output=True, text=True, check=True).stdout
        title = "numerov explore" if "en" in options else "numerov explorar"
        check(title in text, f"{case}: the PDF's text lacks {title!r}")
        check("<text" in open(files["svg"], encoding="utf-8").read(), f"{case}: the SVG has no <text>")
        if case == "harmonic":
            # V = r^2/2: E = 2 nodes + L + 3/2, so 3/2, 7/2, 11/2 for L = 0.
            check("V(r) = 0.5*r^2" in text, f"{case}: the PDF's text does not name the formula")
            svg = open(files["svg"], encoding="utf-8").read()
            for n, exact in ((1, 1.5), (2, 3.5), (3, 5.5)):
                found = re.search(rf">{n}s (-?[0-9.]+)<", svg)
                check(found is not None and abs(float(found.group(1)) - exact) < 1e-3,
                      f"{case}: ladder {n}s {found.group(1) if found else None}, not {exact}")

    # Refusals: one line and status 2; a file that cannot be made: status 1.
    for args in (["--export", os.path.join(folder, "view.txt")], ["--rmax", "auto"], ["--energy", "x"],
                 ["--A", "1"], ["--nonsense"], ["--window", "--terminal"], ["--potential", "0.5*r^^2"],
                 ["--kind", "4"], ["--kind", "1", "--potential", "r"], ["--kind", "0"], ["--kind", "0.0"],
                 ["--kind", "9"]):
        done = run(*args)
        check(done.returncode == 2, f"{args}: status {done.returncode}")
        check(done.stderr.startswith("numerov: ") and done.stderr.count("\n") == 2, f"{args}: {done.stderr!r}")
        # The view has no "no potential": its refusal names only the kinds it shows.
        if args[0] == "--kind" and len(args) == 2 and args[1] != "4":
            check("1, 2, 3 or 4 (a formula) in the explore view" in done.stderr, f"{args}: {done.stderr!r}")
    missing = os.path.join(folder, "no-such-folder", "view.svg")
    done = run("--export", missing)
    check(done.returncode == 1 and done.stderr.count("\n") == 1 and "No such file" in done.stderr,
          f"missing folder: status {done.returncode}, {done.stderr!r}")
    check(not os.path.exists(missing), "missing folder: a file appeared")
    done = run("--help")
    check(done.returncode == 0 and "--export" in done.stdout, "--help")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
