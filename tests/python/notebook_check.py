"""Runs examples/numerov.ipynb with nbclient in a scratch folder and checks
what it shows: the 2s energy of the level search (the one numerov-levels
prints), the bracket by hand around it, the screen's picture size, and the
explore view live (its widget) homing in on the same 2s.
usage: notebook_check.py NOTEBOOK (with the module on PYTHONPATH)"""
import pathlib
import subprocess
import sys
import tempfile

import nbclient
import nbformat


def text_of(cell):
    out = []
    for o in cell.get("outputs", []):
        if o.get("output_type") == "stream":
            out.append(o["text"])
        elif "data" in o and "text/plain" in o["data"]:
            out.append(o["data"]["text/plain"])
    return "".join(out)


def main():
    notebook = nbformat.read(sys.argv[1], as_version=4)
    with tempfile.TemporaryDirectory() as folder:
        nbclient.NotebookClient(notebook, timeout=300, kernel_name="python3",
                                resources={"metadata": {"path": folder}}).execute()
        saved = pathlib.Path(folder, "psi-2s.txt").read_bytes()
    cells = [c for c in notebook.cells if c.cell_type == "code"]
    texts = [text_of(c) for c in cells]
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    levels = subprocess.run([sys.argv[2], "--format", "tsv", "--n", "2", "--rmax", "60"], capture_output=True,
                            text=True, check=True).stdout.splitlines()[1].split("\t")
    energy_2s = float(levels[3])
    # numerov-levels' shortest text of the single is what NumPy shows for it.
    results = [o["data"]["text/plain"] for c in cells for o in c.get("outputs", [])
               if o.get("output_type") == "execute_result"]
    expect(levels[3] in results, f"the 2s energy {levels[3]} is not shown")
    by_hand = next((t for t in texts if t.startswith("by hand:")), "")
    expect(by_hand != "", "the search by hand printed nothing")
    if by_hand:
        lo, hi = float(by_hand.split()[4]), float(by_hand.split()[6])
        expect(lo - 1e-6 <= energy_2s <= hi + 1e-6, f"by hand {lo} ... {hi} misses {energy_2s}")
    expect("(1280, 960)" in results, "the screen's PNG is not 1280 x 960")
    pictures = sum("image/png" in o.get("data", {}) for c in cells for o in c.get("outputs", []))
    expect(pictures >= 4, f"only {pictures} pictures shown (the plot and three screens)")
    expect(b"Potencial Hidrogenoide Z/r\r\n" in saved, "psi-2s.txt is not a results file")
    # The explore view: a widget where ipywidgets is installed, else a figure.
    try:
        import ipywidgets  # noqa: F401
        wanted = "application/vnd.jupyter.widget-view+json"
    except ImportError:
        wanted = "image/png"
    explore_cell = next((c for c in cells if "numerov.explore(" in c.source), None)
    expect(explore_cell is not None, "no cell calls numerov.explore")
    if explore_cell is not None:
        shown = [m for o in explore_cell.get("outputs", []) for m in o.get("data", {})]
        expect(wanted in shown, f"the explore view shows {shown}, not {wanted}")
    homed = next((t for t in texts if t.startswith("homed in:")), "")
    expect(homed != "", "the explore view's homing printed nothing")
    if homed:
        expect(abs(float(homed.split()[4]) - energy_2s) <= 1e-5, f"homing ended at {homed}, not {energy_2s}")
    errors = [o for c in cells for o in c.get("outputs", []) if o.get("output_type") == "error"]
    expect(not errors, f"cells raised: {errors}")
    for f in failures:
        print("notebook:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
