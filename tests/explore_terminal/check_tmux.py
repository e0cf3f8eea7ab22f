#!/usr/bin/env python3
"""numerov --explore in a real tmux pane of 80 x 24 (characters: tmux takes
no pictures here): the view drawn, the keys of the view (Page Up to the 2s
level, the energy by a step, the homing, a refused field, F1), the results
file saved, and Escape ending it with status 0."""
import os
import subprocess
import sys
import tempfile
import time

numerov = sys.argv[1]
failures = []
session = f"explore-test-{os.getpid()}"


def tmux(*args):
    return subprocess.run(["tmux", "-L", session, *args], capture_output=True, text=True, timeout=20)


def screen():
    return tmux("capture-pane", "-p", "-t", session).stdout


def wait_for(text, seconds=10):
    end = time.time() + seconds
    shown = ""
    while time.time() < end:
        shown = screen()
        if text in shown:
            return shown
        time.sleep(0.05)
    failures.append(f"never shown: {text!r}\n{shown}")
    return shown


with tempfile.TemporaryDirectory() as folder:
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX")}
    env["TERM"] = "xterm-256color"
    command = f"cd {folder} && {numerov} --explore --lang en; echo EXIT $?; sleep 60"
    subprocess.run(["tmux", "-L", session, "-f", "/dev/null", "new-session", "-d", "-s", session, "-x", "80", "-y", "24",
                    command], env=env, check=True)
    try:
        shown = wait_for("too high: lower the energy")
        lines = shown.split("\n")
        if any(len(line) > 80 for line in lines):
            failures.append("a line wider than 80 columns")
        wait_for("E = -0.45  step = 0.01  nodes = 1 (wanted 0)")
        tmux("send-keys", "-t", session, "PageUp")
        wait_for("on the state")
        wait_for("nodes = 1 (wanted 1)")
        tmux("send-keys", "-t", session, "Right")
        wait_for("too high: lower the energy")
        tmux("send-keys", "-t", session, "h")
        wait_for("homed in after", 20)
        wait_for("on the state")
        tmux("send-keys", "-t", session, "Tab")
        wait_for("edit kind = [1_]")
        tmux("send-keys", "-t", session, "BSpace", "7", "Enter")
        wait_for("Redo from start: the kind is 1, 2 or 3")
        tmux("send-keys", "-t", session, "Escape")
        time.sleep(0.2)
        tmux("send-keys", "-t", session, "s")
        wait_for("saved numerov-explore-0001.txt")
        results = os.path.join(folder, "numerov-explore-0001.txt")
        saved = open(results, "rb").read() if os.path.exists(results) else b""
        if b"Valores de la funci" not in saved or saved.count(b"\r\n") != 7 + 401:
            failures.append(f"the results file: {saved[:300]!r}")
        tmux("send-keys", "-t", session, "F1")
        wait_for("F1: this help")
        tmux("send-keys", "-t", session, "Escape")
        time.sleep(0.3)
        tmux("send-keys", "-t", session, "Escape")
        wait_for("EXIT 0")
    finally:
        tmux("kill-server")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
