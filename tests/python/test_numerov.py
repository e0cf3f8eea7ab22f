"""The module against the program: the same calculations through the
dialogue (its results file and --screens pictures), through the C++ API
(the stored bits) and through numerov-levels."""
import math
import os
import pathlib
import re
import subprocess
import threading
import time

import numpy as np
import pytest

import numerov
from numerov import _numerov

# One calculation of each kind: the dialogue's answers after the kind.
CASES = {
    "hydrogen 1s": dict(kind=1, charge=1, L=0, energy=-0.5, rmax=30, points=401),
    "hydrogen-like 2p, Z=2, 201 points": dict(kind=1, charge=2, L=1, energy=-0.5, rmax=20, points=200),
    "Orsenda": dict(kind=2, charge=3, A=0.5, a1=1.25, a2=2.5, L=0, energy=-0.2, rmax=25, points=301),
    "Green-Sellin-Zachor": dict(kind=3, charge=11, H=1.0, D=0.75, electrons=10, L=1, energy=-0.1, rmax=30,
                                points=401),
    "no potential": dict(kind=0, charge=1, L=0, energy=-0.02, rmax=40, points=101),
}
PARAMETERS = {2: ("A", "a1", "a2"), 3: ("H", "D", "electrons")}


def answers(case, zooms=(), file_name="psi.txt"):
    """The stream's answer lines for one calculation, its zooms, the
    density wait and the file name."""
    lines = [str(case["points"]), str(case["kind"]), str(case["charge"])]
    lines += [str(case[p]) for p in PARAMETERS.get(case["kind"], ())]
    lines += [str(case["L"]), str(case["energy"]), str(case["rmax"])]
    lines += [str(z) for z in zooms] + ["", "", "", "n", file_name]
    return "\n".join(lines) + "\n"


def run_program(binary, stdin, folder):
    screens = folder / "screens"
    screens.mkdir(exist_ok=True)
    return subprocess.run([binary, "--stream", "--screens", str(screens)], input=stdin.encode("cp437"),
                          cwd=folder, capture_output=True, timeout=60)


@pytest.fixture(scope="module")
def program_runs(numerov_binary, tmp_path_factory):
    """Each case run once through the dialogue, with a zoom of 10."""
    runs = {}
    for name, case in CASES.items():
        folder = tmp_path_factory.mktemp("run")
        done = run_program(numerov_binary, answers(case, zooms=(10,)), folder)
        assert done.returncode == 0, done.stdout.decode("utf-8")[-500:] + done.stderr.decode()
        (folder / "stdout").write_bytes(done.stdout)
        runs[name] = folder
    return runs


def dump(dump_binary, case):
    extra = [str(case.get(p, 0)) for p in ("A", "a1", "a2", "H", "D", "electrons")]
    args = [str(case[k]) for k in ("kind", "charge", "L", "energy", "rmax", "points")] + extra
    out = subprocess.run([dump_binary, *args], capture_output=True, text=True, check=True).stdout
    table = np.array([[int(x, 16) for x in line.split()[1:]] for line in out.splitlines()], dtype=np.uint32)
    return table[:, 0].view(np.float32), table[:, 1].view(np.float32)


@pytest.mark.parametrize("name", CASES)
def test_stored_values_are_the_programs(name, program_runs, dump_binary):
    case = CASES[name]
    c = numerov.calculate(**case)
    folder = program_runs[name]

    # The C++ API, bit for bit.
    r, P = dump(dump_binary, case)
    assert c.r.dtype == np.float32 and c.P.dtype == np.float32
    assert c.r.view(np.uint32).tolist() == r.view(np.uint32).tolist()
    assert c.P.view(np.uint32).tolist() == P.view(np.uint32).tolist()

    # The program's results file: the same bytes after the date line, and
    # read back, the singles its texts give are those of the module's values
    # put through the table's template.
    saved = (folder / "psi.txt").read_bytes()
    mine = c.results_text()
    assert mine.split(b"\r\n", 1)[1] == saved.split(b"\r\n", 1)[1]
    back = numerov.read_results(folder / "psi.txt")
    assert back.point_count == c.point_count and back.input.kind == case["kind"]
    assert back.input.energy == np.float32(case["energy"]) and back.input.rmax == np.float32(case["rmax"])
    texts = np.array([float(_numerov.table_number_text(float(p))) for p in c.P[1:]], dtype=np.float32)
    assert back.P[1:].view(np.uint32).tolist() == texts.view(np.uint32).tolist()
    radii = np.array([float(_numerov.table_number_text(float(x))) for x in c.r[1:]], dtype=np.float32)
    file_radii = np.loadtxt(folder / "psi.txt", skiprows=saved.count(b"\r\n") - c.point_count,
                            encoding="cp437", usecols=0).astype(np.float32)
    assert file_radii.tolist() == radii.tolist()

    # The program's maximum line shows the same peak to its 7 digits.
    shown = re.search(r"maximo valor de la funcion +(\S+) +en r= *(\S+)", (folder / "stdout").read_text("utf-8"))
    assert math.isclose(float(shown[1]), c.peak, rel_tol=6e-7)
    assert math.isclose(float(shown[2]), c.peak_r, rel_tol=6e-7)


@pytest.mark.parametrize("name", CASES)
def test_pictures_are_the_screens_pngs(name, program_runs):
    c = numerov.calculate(**CASES[name])
    screens = program_runs[name] / "screens"
    assert c.picture().png() == (screens / "numerov-0001-calc01-radial-zoom1.png").read_bytes()
    assert c.picture(10).png() == (screens / "numerov-0002-calc01-radial-zoom10.png").read_bytes()
    assert c.density_picture().png() == (screens / "numerov-0003-calc01-density.png").read_bytes()
    p = c.picture()
    assert p.pixels.shape == (200, 640) and p.pixels.dtype == np.uint8
    assert p._repr_png_()[:8] == b"\x89PNG\r\n\x1a\n"


# The failure table: what the module raises and the message the program's
# failure report shows for the same answers.
FAILURES = [
    ("an energy above 0", dict(energy=0.1), numerov.IllegalFunctionCall, "Illegal function call"),
    ("a maximum radius of 0", dict(rmax=0), numerov.Overflow, "Overflow"),
    ("kind 3 with D = 0", dict(kind=3, charge=11, H=1, D=0, electrons=10), numerov.DivisionByZero,
     "Division by zero"),
    ("an energy far from a level with a large L", dict(L=30, energy=-0.001, rmax=200, points=2001),
     numerov.Overflow, "Overflow"),
]


@pytest.mark.parametrize("name,change,error,message", FAILURES, ids=[f[0] for f in FAILURES])
def test_failures_raise_the_programs_message(name, change, error, message, numerov_binary, tmp_path):
    case = dict(CASES["hydrogen 1s"], **change)
    case.setdefault("A", 0)
    with pytest.raises(error) as raised:
        numerov.calculate(**case)
    assert str(raised.value) == message
    assert isinstance(raised.value, numerov.CalculationError)
    done = run_program(numerov_binary, answers(case), tmp_path)
    assert done.returncode == 1
    assert message in done.stdout.decode("utf-8")


def test_a_radius_too_large_is_the_dialogues_message(numerov_binary, tmp_path):
    with pytest.raises(numerov.RadiusTooLarge, match="^radio maximo demasiado grande$"):
        numerov.calculate(energy=-0.5, rmax=200)
    # The dialogue says so and asks the radius again.
    stdin = "\n".join(["", "1", "1", "0", "-0.5", "200", "30", "", "", "", "n", ""]) + "\n"
    done = run_program(numerov_binary, stdin, tmp_path)
    assert done.returncode == 0 and "radio maximo demasiado grande" in done.stdout.decode("utf-8")


@pytest.mark.parametrize("path,message", [("no/such/folder/psi.txt", "Path not found"), ("/dev/full", "Disk full")])
def test_a_file_that_cannot_be_written_raises_file_error(path, message, numerov_binary, tmp_path):
    with pytest.raises(numerov.FileError) as raised:
        numerov.calculate().save(tmp_path / path if not path.startswith("/") else path)
    assert str(raised.value) == message
    done = run_program(numerov_binary, answers(CASES["hydrogen 1s"], file_name=str(tmp_path / path)
                                               if not path.startswith("/") else path), tmp_path)
    assert done.returncode == 1 and message in done.stdout.decode("utf-8")


def test_save_writes_the_programs_file(program_runs, tmp_path):
    c = numerov.calculate(**CASES["Orsenda"])
    c.save(tmp_path / "mine.txt")
    saved = (program_runs["Orsenda"] / "psi.txt").read_bytes()
    assert (tmp_path / "mine.txt").read_bytes().split(b"\r\n", 1)[1] == saved.split(b"\r\n", 1)[1]


# Requests the dialogue could not be given: refused before anything runs,
# with the rule in the message.
BAD = [
    (dict(kind=5), ValueError, r"kind needs 1, 2, 3, 4 \(a formula\) or 0, not 5"),
    (dict(kind=-1), ValueError, r"kind needs 1, 2, 3, 4 \(a formula\) or 0, not -1"),
    (dict(kind=4), ValueError, "kind 4 needs potential, a formula in r"),
    (dict(potential="0.5*r^^2"), ValueError, "potential needs a formula in r: at character 7"),
    (dict(kind="1"), TypeError, "kind must be a whole number"),
    (dict(kind=1.0), TypeError, "kind must be a whole number"),
    (dict(points=1), ValueError, "points needs a count that gives 3 to 32767 points, not 1"),
    (dict(points=-7), ValueError, "3 to 32767"),
    (dict(points=32768), ValueError, "3 to 32767"),
    (dict(points=10**20), ValueError, "3 to 32767"),
    (dict(points=401.0), TypeError, "points must be a whole number"),
    (dict(energy=math.nan), ValueError, "energy needs a number, not nan"),
    (dict(charge=math.inf), ValueError, "charge needs a number, not inf"),
    (dict(L=math.nan), ValueError, "L needs a number, not nan"),
    (dict(rmax=-1), ValueError, "rmax needs a radius of 0 or more, not -1"),
    (dict(rmax=math.nan), ValueError, "rmax needs a number, not nan"),
    (dict(A=0.5), ValueError, "A is a parameter of kind 2"),
    (dict(kind=2, H=1), ValueError, "H is a parameter of kind 3"),
    (dict(kind=2, x1=1), ValueError, "x1 is a parameter of no kind"),
    (dict(energy=1e39), ValueError, "beyond the range of a single"),
    (dict(energy="-0.5"), TypeError, "energy must be a real number"),
    (dict(A=None), TypeError, "A must be a real number"),
]


@pytest.mark.parametrize("change,error,rule", BAD, ids=[repr(b[0]) for b in BAD])
def test_bad_arguments_are_refused_with_the_rule(change, error, rule):
    with pytest.raises(error, match=rule):
        numerov.calculate(**change)


def test_bad_arguments_of_the_other_calls():
    c = numerov.calculate()
    with pytest.raises(ValueError, match="zoom must be a factor above 0"):
        c.picture(0)
    with pytest.raises(ValueError, match="whole number from 0 to 1000"):
        numerov.levels([2], L=0.5)
    with pytest.raises(ValueError, match="n needs a whole number from 1 to 1000, not 0"):
        numerov.levels([0])
    with pytest.raises(ValueError, match="either n .* or below"):
        numerov.levels()
    with pytest.raises(ValueError, match="rmax needs a radius above 0"):
        numerov.levels([1], rmax=0)
    with pytest.raises(ValueError, match="threads must be a whole number 1 or more"):
        numerov.scan([-0.5], threads=0)
    with pytest.raises(ValueError, match="energy needs a number, not nan"):
        numerov.scan([-0.5, math.nan])
    with pytest.raises(ValueError, match="one-dimensional"):
        numerov.scan([[-0.5]])


LEVELS = [
    # Each state on its own Rmax (numerov-levels' default and levels' rmax=None).
    ("hydrogen s, n = 1..4, auto", ["--n", "1..4"], dict(n=[1, 2, 3, 4])),
    ("hydrogen s, n = 1..4, --rmax 60", ["--n", "1..4", "--rmax", "60"], dict(n=[1, 2, 3, 4], rmax=60)),
    ("Z = 3, n = 1..3, auto", ["--charge", "3", "--n", "1..3"], dict(charge=3, n=[1, 2, 3])),
    ("L = 1, n = 2..4, auto", ["--L", "1", "--n", "2..4"], dict(L=1, n=[2, 3, 4])),
    ("Z = 2, L = 1, below -0.2", ["--charge", "2", "--L", "1", "--below", "-0.2", "--rmax", "40"],
     dict(charge=2, L=1, below=-0.2, rmax=40)),
    ("Z = 2, L = 1, below -0.2, auto", ["--charge", "2", "--L", "1", "--below", "-0.2"],
     dict(charge=2, L=1, below=-0.2)),
    ("Orsenda", ["--kind", "2", "--charge", "3", "--A", "0.5", "--a1", "1.25", "--a2", "2.5", "--n", "1,2",
                 "--rmax", "30", "--points", "601"],
     dict(kind=2, charge=3, A=0.5, a1=1.25, a2=2.5, n=[1, 2], rmax=30, points=601)),
    ("a state that is not there", ["--n", "1", "--L", "1", "--rmax", "60"], dict(n=[1], L=1, rmax=60)),
    ("a state that is not there, auto", ["--n", "1", "--L", "1"], dict(n=[1], L=1)),
    # Hydrogen's outer turning points 2 n^2: 18 bohr for 3s leaves too short a
    # tail before 30, and 4s's, 32, lies beyond it.
    ("not held by --rmax 30", ["--n", "3,4", "--rmax", "30"], dict(n=[3, 4], rmax=30)),
]


@pytest.mark.parametrize("name,options,call", LEVELS, ids=[x[0] for x in LEVELS])
def test_levels_are_numerov_levels(name, options, call, levels_binary):
    done = subprocess.run([levels_binary, "--format", "tsv", *options], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode in (0, 1), done.stderr
    found = numerov.levels(**call)
    # The program names the request's values by its options, the library by
    # their names.
    said = re.sub(r"--(rmax|points|kind)\b", r"\1", done.stdout)
    assert found.tsv == said
    header, *lines = said.splitlines()
    columns = header.split("\t")
    rows = [dict(zip(columns, line.split("\t"))) for line in lines]
    assert len(rows) == len(found)
    # The program's status: 1 when a state is missing or not held.
    assert done.returncode == (0 if all(s.found and s.held for s in found) else 1)
    table = found.to_numpy()
    for row, level, record in zip(rows, found, table):
        assert level.n == int(row["n"]) and level.L == int(row["L"])
        assert level.message == row["message"]
        # The Rmax given, or none where no grid was tried (n <= L).
        if "rmax" in call:
            assert "max_radius" not in row
            assert level.rmax == (np.float32(call["rmax"]) if level.n > level.L else 0) == record["rmax"]
        else:
            assert np.float32(row["max_radius"] or 0) == np.float32(level.rmax) == record["rmax"]
        if not level.found:
            assert math.isnan(level.energy) and row["energy"] == ""
            continue
        # A state found carries a message only when its Rmax does not hold it.
        assert level.held == (row["message"] == "") == record["held"]
        assert level.nodes == int(row["nodes"]) == record["nodes"]
        assert np.float32(row["energy"]) == np.float32(level.energy) == record["energy"]
        assert np.float32(row["peak_value"]) == np.float32(level.peak)
        assert np.float32(row["peak_radius"]) == np.float32(level.peak_r)
        assert (level.exact is None) == (row["exact"] == "")
        if level.exact is not None:
            assert np.float32(row["exact"]) == np.float32(level.exact)
        # The state's own calculation, on its own Rmax, has the found energy's peak.
        rest = {k: v for k, v in call.items() if k not in ("n", "below", "rmax")}
        c = numerov.calculate(**rest, rmax=level.rmax, energy=level.energy)
        assert c.peak == np.float32(level.peak)


def test_levels_rmax_auto_is_the_default_and_each_state_its_own():
    auto = numerov.levels([1, 4])
    assert auto.tsv == numerov.levels([1, 4], rmax=None).tsv
    # The turning point 2 n^2 / Z moves out with n: 2 bohr for 1s, 32 for 4s.
    assert 2 < auto[0].rmax < auto[1].rmax and auto[1].rmax > 32
    assert all(s.held and s.message == "" for s in auto)
    short = numerov.levels([4], rmax=30)[0]
    assert short.found and not short.held and short.rmax == 30
    assert short.message.startswith("not held by Rmax = 30")


def test_scan_equals_a_loop_of_calculate():
    energies = np.concatenate([np.linspace(-0.7, -0.01, 97), [0.5, -0.5]])  # 0.5 fails
    s = numerov.scan(energies, L=0, rmax=30, threads=3)
    assert s.threads_used == 3 and s.P.shape == (99, 402) and s.P.dtype == np.float32
    for k, e in enumerate(energies):
        try:
            c = numerov.calculate(energy=e, rmax=30)
        except numerov.CalculationError as error:
            assert s.failures[k] == str(error) and s.nodes[k] == -1 and np.isnan(s.P[k]).all()
            continue
        assert s.failures[k] == ""
        assert s.P[k].view(np.uint32).tolist() == c.P.view(np.uint32).tolist()
        assert s.nodes[k] == c.nodes and s.origin_value[k] == c.origin_value
        assert s.peak[k] == c.peak and s.peak_r[k] == c.peak_r
    assert s.failures[97] == "Illegal function call"


def test_scan_runs_on_several_threads_without_the_gil():
    if os.cpu_count() < 4:
        pytest.skip("needs 4 cores")
    tasks = pathlib.Path("/proc/self/task")
    before = len(list(tasks.iterdir()))
    seen, ticks = [], []
    done = threading.Event()

    def watch():
        # Runs only while the scan has let the interpreter go.
        while not done.is_set():
            seen.append(len(list(tasks.iterdir())))
            ticks.append(time.perf_counter())
            time.sleep(0.001)

    watcher = threading.Thread(target=watch)
    watcher.start()
    start = time.perf_counter()
    s = numerov.scan(np.linspace(-0.6, -0.01, 40000), rmax=30, threads=4)
    end = time.perf_counter()
    done.set()
    watcher.join()
    assert s.threads_used == 4
    during = [n for n, t in zip(seen, ticks) if start < t < end]
    assert during, "the watcher never ran while the scan ran: the GIL was held"
    # The watcher and the main thread, plus the scan's 3 more.
    assert max(during) >= before + 1 + 3


def test_arrays_are_views_of_the_stored_values():
    c = numerov.calculate()
    assert not c.P.flags.owndata and not c.P.flags.writeable
    assert c.P.base is c.r.base  # both held by the one C++ calculation
    assert c.P[0] == 0 and c.r[0] == 0 and c.r[-1] == np.float32(30)


def test_help_tells_the_units():
    assert "hartree" in numerov.calculate.__doc__ and "bohr" in numerov.calculate.__doc__
    assert "IllegalFunctionCall" in numerov.calculate.__doc__


# A potential of the user's own: potential= gives kind 4 on its own, the
# harmonic well's levels 2 nodes + L + 3/2 lie above 0, and the calculation
# of -1/r as a formula is hydrogen's 1s (its maximum 2/e at r = 1).
def test_a_potential_of_the_users_own():
    found = numerov.levels([1, 2], potential="0.5*r^2")
    assert [round(level.energy, 3) for level in found] == [1.5, 3.5]
    assert all(level.found and level.held and level.resolved for level in found)
    assert abs(numerov.levels(2, L=1, potential="harmonic")[0].energy - 2.5) < 1e-4
    c = numerov.calculate(potential="-1/r", energy=-0.5, rmax=30)
    assert abs(c.peak - 2 / math.e) < 1e-4 and abs(c.peak_r - 1) < 0.01
    # potential=None is the formula not given: hydrogen 1s, as with no keyword.
    assert numerov.calculate(potential=None).peak == numerov.calculate().peak
    with pytest.raises(ValueError, match="needs potential"):
        numerov.calculate(kind=4, potential=None)
