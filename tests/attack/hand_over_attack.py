#!/usr/bin/env python3
"""The hand-over under attack: every pairing of standard input and output
(a terminal, a file, a pipe, the null device, closed, a socket), the program
folder's broken layouts (a sibling that is numerov again, one without the
execute bit, one whose interpreter is missing) and displays that hang or die.
Each case must end within its bound with its status and numerov's line.

    hand_over_attack.py BUILD_DIR
"""
import os, pty, shutil, signal, socket, subprocess, sys, tempfile, threading, time

BUILD = os.path.abspath(sys.argv[1])
ANSWERS = b"\n1\n1\n0\n-0.5\n30\n\n\n\nn\n\n"  # the typical session, no file
failures = []


cases = 0


def check(name, ok, detail=""):
    global cases
    cases += 1
    if not ok:
        failures.append(f"{name}: {detail}")


def run(name, argv, stdin_kind, stdout_kind, env=None, bound=15.0, kill_after=None):
    """Runs argv with the two ends as asked; returns (status, stderr, seconds)."""
    keep = []  # what must stay open until the end
    env = dict(env if env is not None else os.environ)
    kwargs = {}
    master = None

    def end(kind, reading):
        nonlocal master
        if kind == "file":
            f = tempfile.TemporaryFile()
            if reading:
                f.write(ANSWERS); f.seek(0)
            keep.append(f); return f.fileno()
        if kind == "pipe":
            r, w = os.pipe()
            if reading:
                os.write(w, ANSWERS); os.close(w); keep.append(r); return r
            threading.Thread(target=lambda: drain(r), daemon=True).start(); return w
        if kind == "socket":
            a, b = socket.socketpair()
            keep.extend([a, b])
            if reading:
                a.sendall(ANSWERS); a.shutdown(socket.SHUT_WR)
            else:
                threading.Thread(target=lambda: drain(a.fileno()), daemon=True).start()
            return b.fileno()
        if kind == "null":
            f = open(os.devnull, "r+b"); keep.append(f); return f.fileno()
        if kind == "tty":
            if master is None:
                master, slave = pty.openpty()
                keep.append(slave)
                threading.Thread(target=lambda: drain(master), daemon=True).start()
                end.slave = slave
            if reading:
                os.write(master, ANSWERS)
            return end.slave
        return None  # closed

    def drain(fd):
        try:
            while os.read(fd, 65536):
                pass
        except OSError:
            pass

    fds = {0: end(stdin_kind, True), 1: end(stdout_kind, False)}
    err_r, err_w = os.pipe()
    started = time.monotonic()

    def child():
        for target, fd in fds.items():
            if fd is None:
                os.close(target)
            else:
                os.dup2(fd, target)
        os.dup2(err_w, 2)

    pid = os.fork()
    if pid == 0:
        try:
            child()
            os.setsid() if stdin_kind == "tty" or stdout_kind == "tty" else None
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(err_w)
    errors = []
    reader = threading.Thread(target=lambda: errors.append(read_all(err_r)), daemon=True)
    reader.start()
    if kill_after is not None:
        time.sleep(kill_after)
        os.kill(pid, signal.SIGTERM)
    status = None
    while time.monotonic() - started < bound:
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = os.waitstatus_to_exitcode(code)
            break
        time.sleep(0.02)
    if status is None:
        os.kill(pid, signal.SIGKILL); os.waitpid(pid, 0)
    reader.join(2)
    for k in keep:
        try:
            k.close() if hasattr(k, "close") else os.close(k)
        except OSError:
            pass
    if master is not None:
        os.close(master)
    return status, (errors[0] if errors else b"").decode(errors="replace"), time.monotonic() - started


def read_all(fd):
    data = b""
    while chunk := os.read(fd, 65536):
        data += chunk
    os.close(fd)
    return data


def numerov_lines(said):
    lines = said.splitlines()
    return bool(lines) and said.endswith("\n") and all(l.startswith("numerov: ") for l in lines)


no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
no_display["TERM"] = "xterm"

# Every pairing of the two ends but a terminal on both (the terminal's own tests).
kinds = ["tty", "file", "pipe", "null", "closed", "socket"]
for stdin_kind in kinds:
    for stdout_kind in kinds:
        if stdin_kind == stdout_kind == "tty":
            continue
        name = f"stdin {stdin_kind}, stdout {stdout_kind}"
        status, said, took = run(name, [f"{BUILD}/numerov"], stdin_kind, stdout_kind, env=no_display)
        stream = stdin_kind in ("file", "pipe", "socket") or stdout_kind in ("file", "pipe")
        answers = stdin_kind in ("file", "pipe", "socket", "tty")
        if stream and answers and stdout_kind != "closed":
            check(name, status == 0 and said == "", f"status {status}, said {said!r}")
        else:
            # The end of input, an output that cannot be written, or no
            # screen to be had: a failure, said in numerov's lines.
            check(name, status == 1 and numerov_lines(said), f"status {status}, said {said!r}")
            if not stream:
                check(name, "no graphics display" in said and "no terminal" in said, said)

# The program folder's layouts: a sibling that is numerov again (a link, or
# the other console's program), one that cannot run.
DIALOGUE = ("numerov", "numerov-terminal", "numerov-window")


def layout(name, make, argv, phrase, programs=DIALOGUE, ends="tty", display=":1"):
    folder = tempfile.mkdtemp(prefix="numerov-layout-")
    try:
        for program in programs:
            if os.path.exists(f"{BUILD}/{program}"):
                shutil.copy(f"{BUILD}/{program}", folder)
        make(folder)
        status, said, took = run(name, [f"{folder}/numerov"] + argv, ends, ends, env=dict(no_display, DISPLAY=display))
        check(name, status == 1 and took < 5 and phrase in said and len(said.splitlines()) == 1,
              f"status {status} in {took:.1f} s, said {said!r}")
    finally:
        shutil.rmtree(folder)


def relink(folder, name, to):
    os.remove(f"{folder}/{name}")
    os.symlink(to, f"{folder}/{name}")


def script(folder, name, first_line, mode):
    os.remove(f"{folder}/{name}")
    with open(f"{folder}/{name}", "w") as f:
        f.write(first_line + "\n")
    os.chmod(f"{folder}/{name}", mode)


layout("window a link to numerov", lambda f: relink(f, "numerov-window", "numerov"), ["--window"],
       "it is this program (numerov) again")
layout("terminal a link to numerov", lambda f: relink(f, "numerov-terminal", "numerov"), ["--terminal"],
       "it is this program (numerov) again")
layout("window a link to the terminal's", lambda f: relink(f, "numerov-window", "numerov-terminal"), ["--window"],
       "it is this program (numerov-terminal) again")
layout("window without the execute bit", lambda f: os.chmod(f"{f}/numerov-window", 0o644), ["--window"],
       "it lacks the execute permission")
layout("window's interpreter missing", lambda f: script(f, "numerov-window", "#!/nonexistent/sh", 0o755), ["--window"],
       "its interpreter /nonexistent/sh is missing")
layout("window missing", lambda f: os.remove(f"{f}/numerov-window"), ["--window"],
       "the package numerov-window brings it")

# The explore view's programs, in the same layouts. Its ends are the null
# device, so that the terminal it falls back to refuses at once, and its
# display one that is not there, so that no window opens.
absent_display = next(f":{n}" for n in range(150, 250)
                      if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))
EXPLORE = ("numerov", "numerov-explore", "numerov-explore-window")
explore_layouts = [
    ("explore a link to numerov", "numerov-explore", "numerov", [], "it is this program (numerov) again"),
    ("explore's window a link to explore", "numerov-explore-window", "numerov-explore", [],
     "it is this program (numerov-explore) again"),
    ("explore's window a link to explore, --window", "numerov-explore-window", "numerov-explore", ["--window"],
     "it is this program (numerov-explore) again"),
    ("explore a link to its window", "numerov-explore", "numerov-explore-window", [],
     "it is this program (numerov-explore-window) again"),
    ("explore missing", "numerov-explore", None, [], "the package numerov brings it"),
    ("explore's window missing, a display named", "numerov-explore-window", None, [],
     "the package numerov-window brings it"),
    ("explore's window without the execute bit", "numerov-explore-window", 0o644, ["--window"],
     "it lacks the execute permission"),
]
if os.path.exists(f"{BUILD}/numerov-explore-window"):
    for name, program, change, argv, phrase in explore_layouts:
        def make(folder, program=program, change=change):
            if isinstance(change, str):
                relink(folder, program, change)
            elif change is None:
                os.remove(f"{folder}/{program}")
            else:
                os.chmod(f"{folder}/{program}", change)
        layout(name, make, ["--explore"] + argv, phrase, programs=EXPLORE, ends="null", display=absent_display)

# Displays that take the connection and then never answer, or drop it.
if os.path.exists(f"{BUILD}/numerov-window"):
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    number = 90 + os.getpid() % 9
    path = f"/tmp/.X11-unix/X{number}"
    for behaviour in ("hung", "dead"):
        listener = socket.socket(socket.AF_UNIX)
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass
        listener.bind(path); listener.listen(16)
        held = []

        def serve():
            while True:
                try:
                    c, _ = listener.accept()
                except OSError:
                    return
                if behaviour == "dead":
                    c.close()
                else:
                    held.append(c)

        threading.Thread(target=serve, daemon=True).start()
        env = dict(no_display, DISPLAY=f":{number}")
        name = f"{behaviour} display"
        status, said, took = run(name, [f"{BUILD}/numerov", "--window"], "null", "null", env=env)
        check(name, status == 1 and took < 8 and "no graphics display" in said, f"status {status} in {took:.1f} s: {said!r}")
        if behaviour == "hung":
            check(name, "did not answer" in said, said)
            for argv in (["--explore", "--window"], ["--explore"]):
                explore_name = f"{name}, {' '.join(argv)}"
                status, said, took = run(explore_name, [f"{BUILD}/numerov"] + argv, "null", "null", env=env)
                check(explore_name, status == 1 and took < 8 and "did not answer" in said and len(said.splitlines()) == 1,
                      f"status {status} in {took:.1f} s: {said!r}")
            status, said, took = run(name + ", --explore, SIGTERM", [f"{BUILD}/numerov", "--explore"], "null", "null",
                                     env=env, kill_after=1.0)
            check(f"{name}, --explore, SIGTERM after 1 s", status == -signal.SIGTERM and took < 3,
                  f"status {status} in {took:.1f} s")
            for quit_signal_after in (0.3, 2.0):
                status, said, took = run(name + ", SIGTERM", [f"{BUILD}/numerov", "--window"], "null", "null", env=env,
                                         kill_after=quit_signal_after)
                check(f"{name}, SIGTERM after {quit_signal_after} s", status == -signal.SIGTERM and took < 3,
                      f"status {status} in {took:.1f} s")
        listener.close()
        os.unlink(path)

for failure in failures:
    print("FAILED", failure)
print(f"{len(failures)} failures of {cases} checks")
sys.exit(1 if failures else 0)
