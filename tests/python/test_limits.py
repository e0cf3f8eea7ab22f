"""The module under the limits a shared machine sets and the mistakes a
student makes: threads the system will not start, Ctrl+C during a long
call, values outside what the program takes. Each limit is real, set on a
subprocess of its own."""
import math
import os
import resource
import signal
import subprocess
import sys
import textwrap
import time

import numpy as np
import pytest

import numerov


def run_python(code, preexec=None, timeout=120, **popen):
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
                          timeout=timeout, preexec_fn=preexec, **popen)


SCAN_MANY_THREADS = """
    import numerov
    try:
        # Long enough that the threads started are all still at work when
        # the limit is met.
        numerov.scan([-0.5] * 4000, threads=1000, points=8001)
        print("scanned")
    except (RuntimeError, MemoryError) as error:
        print(type(error).__name__, error)
"""


def _address_space_limit():
    # A little more than the interpreter and NumPy take, far less than 1000
    # thread stacks of 8 MiB.
    limit = 1 << 30
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def _nobody_with_64_processes():
    resource.setrlimit(resource.RLIMIT_NPROC, (64, 64))
    os.setgid(65534)
    os.setuid(65534)


def _readable_by_anyone(path):
    path = os.path.abspath(path)
    while path != "/":
        mode = os.stat(path).st_mode
        if not (mode & 0o005 == 0o005 or (os.path.isfile(path) and mode & 0o004)):
            return False
        path = os.path.dirname(path)
    return True


@pytest.mark.parametrize("limit", [_address_space_limit, _nobody_with_64_processes], ids=["RLIMIT_AS", "ulimit -u 64"])
def test_threads_that_cannot_start_raise_and_the_interpreter_lives(limit):
    if limit is _nobody_with_64_processes and (os.getuid() != 0 or not _readable_by_anyone(numerov.__file__)):
        # root alone can become nobody, and nobody must reach the module
        # (the installed copy's scratch folder is private).
        pytest.skip("needs root and a module that nobody can read")
    done = run_python(SCAN_MANY_THREADS, preexec=limit)
    # Not "terminate called without an active exception" and status 134.
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith(("RuntimeError", "MemoryError")), done.stdout + done.stderr


INTERRUPTED = """
    import sys, time
    import numpy as np
    import numerov
    call = {call!r}
    def run(scale):
        if call == "scan":
            numerov.scan(np.full(int(800 * scale), -0.5), points=8001, threads=1)
        else:
            numerov.levels(list(range(1, 1 + int(4 * scale))), points=8001)
    start = time.monotonic()
    run(1)
    tenth = time.monotonic() - start
    print(tenth * 10, flush=True)  # how long the whole call takes
    start = time.monotonic()
    try:
        run(10)
        print("ended", time.monotonic() - start)
    except KeyboardInterrupt:
        print("interrupted", time.monotonic() - start)
"""


@pytest.mark.parametrize("call", ["scan", "levels"])
def test_ctrl_c_stops_a_long_call(call):
    child = subprocess.Popen([sys.executable, "-c", textwrap.dedent(INTERRUPTED.format(call=call))],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    whole = float(child.stdout.readline())
    time.sleep(0.3)
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=120)
    taken = time.monotonic() - sent
    assert out.startswith("interrupted"), out + err
    # Taken while the call still had most of its way to go.
    assert taken < whole - 0.3, (taken, whole)


BAD = [
    ("kind beyond an int", lambda: numerov.calculate(kind=2**31), ValueError, "kind must be a whole number"),
    ("kind not one of the menu", lambda: numerov.calculate(kind=7), ValueError,
     r"kind needs 1, 2, 3, 4 \(a formula\) or 0, not 7"),
    ("n beyond an int", lambda: numerov.levels(2**31), ValueError, "n must be whole numbers from 1 to 1000"),
    ("n a float", lambda: numerov.levels(1.0), TypeError, "n must be a whole number or a list of them, not float"),
    ("threads beyond an int", lambda: numerov.scan([-0.5], threads=2**32), ValueError,
     "threads must be a whole number 1 or more"),
    ("below minus infinity", lambda: numerov.levels(below=-math.inf), ValueError,
     "below needs an energy of 0 or below, not -inf"),
    ("a scan's energy not finite", lambda: numerov.scan([-0.5, math.inf]), ValueError, "energy needs a number"),
    ("the file's date impossible", lambda: numerov.calculate().results_text(when=(-1,) * 6), ValueError,
     "when needs a date and time of day"),
    ("a table number not finite", lambda: numerov._numerov.table_number_text(math.inf), ValueError,
     "value needs a finite number, not inf"),
    ("a parameter of another kind", lambda: numerov.calculate(kind=1, H=2), ValueError,
     "H is a parameter of kind 3"),
]


@pytest.mark.parametrize("name,call,error,message", BAD, ids=[b[0] for b in BAD])
def test_bad_arguments_are_refused_clearly(name, call, error, message):
    with pytest.raises(error, match=message) as raised:
        call()
    assert "incompatible function arguments" not in str(raised.value)


def _results(tmp_path, change):
    data = numerov.calculate(kind=2, charge=19, A=0.5, a1=1.2, a2=2.0, energy=-3, rmax=10).results_text(
        when=(2004, 3, 2, 9, 5, 7))
    path = tmp_path / "psi.txt"
    path.write_bytes(change(data))
    return path


def _table_line(data, k, text):
    lines = data.split(b"\r\n")
    lines[k] = lines[k][:11] + text
    return b"\r\n".join(lines)


MANGLED = [
    ("a parameter's label", lambda d: d.replace(b"Parametro a1 del", b"Parametro x1 del"),
     "line 6 is not the line of the parameter a1"),
    ("inf in the table", lambda d: _table_line(d, 60, b"        inf"), "line 61 is not table line 51"),
    ("nan in the table", lambda d: _table_line(d, 60, b"        nan"), "line 61 is not table line 51"),
    ("1e999 in the table", lambda d: _table_line(d, 60, b"      1e999"), "line 61 is not table line 51"),
    ("cut short", lambda d: d[:3000], "is not table line"),
]


@pytest.mark.parametrize("name,change,message", MANGLED, ids=[m[0] for m in MANGLED])
def test_a_mangled_results_file_is_refused_naming_its_line(name, change, message, tmp_path):
    with pytest.raises(ValueError, match=message):
        numerov.read_results(_results(tmp_path, change))


def test_a_file_with_line_feeds_alone_reads_as_the_program_wrote_it(tmp_path):
    c = numerov.read_results(_results(tmp_path, lambda d: d.replace(b"\r\n", b"\n")))
    assert c.input.kind == 2 and c.input.a1 == np.float32(1.2)
    assert np.array_equal(c.r, numerov.calculate(kind=2, charge=19, A=0.5, a1=1.2, a2=2.0, energy=-3, rmax=10).r)


def test_scan_takes_the_processors_this_process_may_use():
    allowed = len(os.sched_getaffinity(0))
    assert numerov.scan([-0.5] * 64).threads_used == min(allowed, 64)
    done = run_python("import numerov; print(numerov.scan([-0.5] * 64).threads_used, "
                      "numerov.scan([-0.5] * 64, threads=7).threads_used)",
                      preexec=lambda: os.sched_setaffinity(0, {0, 1}))
    assert done.stdout.split() == ["2", "7"], done.stderr
