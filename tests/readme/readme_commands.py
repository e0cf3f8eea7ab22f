#!/usr/bin/python3
"""The README's commands as a new user runs them: every command block of the
user's sections (all but "For developers"), in order, in a fresh copy of the
clone under a fresh HOME, in a network namespace of its own (offline, and
port 8000 is this test's alone).

A block is run as written with bash in the clone's folder. An HTML comment
just before it says otherwise:

    <!-- readme-test: KEY[=VALUE] ...; why -->

  run                 as written (the default)
  skip                not run: the comment says what tests it instead
  stdin=first-calculation
                      run with the answers of "A first calculation"'s table
                      piped in; the maximum line the section states must show
  with=PROGRAM        a python block, run by PROGRAM
  server              started in the background and left running
  prints              the first `text` of the paragraph after the block is
                      a line the block prints

A ```console block is a transcript: each "$ command" is run and what it
prints (standard output and error) must be the lines under it. The ```cpp
block is examples/cpp/hydrogen_2s.cpp, byte for byte.

sudo is a stand-in: `sudo apt-get install ./X.deb` unpacks the package
into a scratch root (dpkg -x) whose bin folders lead the PATH, whose
libraries pkg-config and CMake find and whose Python modules the user's
site-packages point to; `sudo apt-get install NAME` only checks that NAME
is installed (./setup installs what CI has); any other command runs with
DESTDIR set to the scratch root.

The copy keeps its build folders between runs (in WORK_DIR), so that a
command that builds builds only what changed, as it would for a user who
pulls.

usage: readme_commands.py SOURCE_DIR WORK_DIR
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(sys.argv[1]).resolve()
WORK = Path(sys.argv[2]).resolve()
CLONE = WORK / "clone"
HOME = WORK / "home"
ROOT = WORK / "root"          # what the stand-in sudo installs
STUBS = WORK / "stubs"
KEPT = ("build", "build-web")   # the build folders, kept between runs


def fail(message):
    print(f"readme_commands: {message}", file=sys.stderr)
    sys.exit(1)


# --- The README's blocks -------------------------------------------------

class Block:
    def __init__(self, language, text, line, marker, after):
        self.language, self.text, self.line, self.after = language, text, line, after
        keys, _, self.why = (marker or "run").partition(";")
        self.keys = dict(key.partition("=")[::2] for key in keys.split())

    def __repr__(self):
        return f"README.md:{self.line} ({self.language})"


def user_blocks(readme):
    lines = readme.splitlines()
    end = next(i for i, line in enumerate(lines) if line == "## For developers")
    blocks, i = [], 0
    while i < end:
        fence = re.match(r"^```(\w*)$", lines[i])
        if not fence:
            i += 1
            continue
        close = lines.index("```", i + 1)
        marker = None
        if i > 0:
            comment = re.match(r"^<!-- readme-test: (.*) -->$", lines[i - 1])
            marker = comment.group(1) if comment else None
        after = []
        for line in lines[close + 1:]:
            if after and not line.strip():
                break
            if line.strip():
                after.append(line)
        blocks.append(Block(fence.group(1), "\n".join(lines[i + 1:close]) + "\n", i + 1, marker,
                            " ".join(after)))
        i = close + 1
    return blocks


def first_calculation(readme):
    """The answers of the table of "A first calculation", and the maximum
    line the section says the screen shows."""
    section = readme.split("## A first calculation", 1)[1].split("\n## ", 1)[0]
    answers = []
    for row in re.findall(r"^\| (.*) \|$", section, re.M):
        cells = [cell.strip() for cell in row.split(" | ")]
        if len(cells) != 3 or cells[1] in ("Answer", "---"):
            continue
        answer = cells[1]
        # An empty answer is an empty line, and so is the key after the plot
        # for a text stream.
        answers.append("" if answer in ("(empty)", "any key") else answer.strip("`"))
    maximum = re.search(r"^```\n(maximo valor .*)\n```$", section, re.M).group(1)
    return answers, maximum


# --- The fresh clone, HOME and stand-ins ----------------------------------

def tracked_files():
    """What a clone holds: git's files, or, from a copy without git, every
    file but the build folders and what npm installed."""
    listed = subprocess.run(["git", "-C", str(SOURCE), "ls-files", "-z"], capture_output=True)
    if listed.returncode == 0:
        names = listed.stdout.decode().split("\0")
    else:
        names = [str(path.relative_to(SOURCE)) for path in SOURCE.rglob("*")
                 if path.is_file() and not path.relative_to(SOURCE).parts[0].startswith(("build", ".git"))
                 and "node_modules" not in path.parts]
    return [name for name in names if name and (SOURCE / name).is_file()]


def refresh_clone():
    """The clone's files are the source's tracked files; files unchanged keep
    their times, so that a kept build folder rebuilds only what changed."""
    files = set(tracked_files())
    CLONE.mkdir(parents=True, exist_ok=True)
    for name in files:
        source, copy = SOURCE / name, CLONE / name
        if copy.is_file() and copy.read_bytes() == source.read_bytes():
            continue
        copy.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source, copy)
    for path in sorted(CLONE.rglob("*"), reverse=True):
        relative = path.relative_to(CLONE)
        if relative.parts[0] in KEPT:
            continue
        if path.is_dir():
            if not any(path.iterdir()):
                path.rmdir()
        elif str(relative) not in files:
            path.unlink()


SUDO = r'''#!/bin/bash
# The README test's sudo: packages go into a scratch root, never the system.
set -euo pipefail
root=ROOT_FOLDER
if [[ $1 == apt-get && $2 == install ]]; then
  shift 2
  for item in "$@"; do
    case $item in
      -*) ;;
      *.deb) dpkg -x "$item" "$root" ;;
      *) dpkg-query -W -f='${Status}' "$item" 2>/dev/null | grep -q 'install ok installed' ||
           { echo "sudo (README test): $item is not installed on this machine: add it to ./setup" >&2; exit 1; } ;;
    esac
  done
  exit 0
fi
exec env DESTDIR="$root" "$@"
'''


def fresh_home():
    for folder in (HOME, ROOT, STUBS, CLONE / "build-example"):
        shutil.rmtree(folder, ignore_errors=True)
    for folder in (HOME, ROOT, STUBS):
        folder.mkdir(parents=True)
    sudo = STUBS / "sudo"
    sudo.write_text(SUDO.replace("ROOT_FOLDER", str(ROOT)))
    sudo.chmod(0o755)
    # The user's site-packages point into the scratch root, as Debian's
    # dist-packages would hold python3-numerov.
    version = f"python{sys.version_info.major}.{sys.version_info.minor}"
    user_site = HOME / ".local/lib" / version / "site-packages"
    user_site.mkdir(parents=True)
    (user_site / "numerov-readme-test.pth").write_text(f"{ROOT}/usr/lib/python3/dist-packages\n")


def user_environment():
    multiarch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                               text=True, check=True).stdout.strip()
    path = [ROOT / "usr/local/bin", ROOT / "usr/bin", STUBS]
    return {
        "HOME": str(HOME), "USER": "student", "LOGNAME": "student", "LANG": "C.UTF-8",
        "TERM": "dumb", "SHELL": "/bin/bash",
        "PATH": ":".join(map(str, path)) + ":/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
        "PKG_CONFIG_PATH": f"{ROOT}/usr/lib/{multiarch}/pkgconfig:{ROOT}/usr/lib/pkgconfig",
        "CMAKE_PREFIX_PATH": f"{ROOT}/usr",
        "TMPDIR": str(HOME / "tmp"),
    }


# --- Running the blocks ---------------------------------------------------

def run(command, block, environment, stdin=None, shell=("bash", "-eo", "pipefail", "-c")):
    started = time.monotonic()
    done = subprocess.run([*shell, command], cwd=CLONE, env=environment, input=stdin,
                          capture_output=True, text=True, errors="replace", timeout=1500)
    print(f"readme_commands: {block} took {time.monotonic() - started:.1f} s", flush=True)
    if done.returncode != 0:
        fail(f"{block} failed with status {done.returncode}:\n{command}\n"
             f"--- output (last lines):\n{done.stdout[-3000:]}\n--- errors:\n{done.stderr[-3000:]}")
    return done.stdout + done.stderr


def run_console(block, environment):
    commands = []
    for line in block.text.splitlines():
        if line.startswith("$ "):
            commands.append((line[2:], []))
        elif commands:
            commands[-1][1].append(line)
    for command, expected in commands:
        done = subprocess.run(["bash", "-c", command], cwd=CLONE, env=environment, capture_output=True,
                              text=True, timeout=300)
        got = (done.stdout + done.stderr).rstrip("\n").split("\n") if (done.stdout + done.stderr) else []
        if got != expected:
            fail(f"{block}: `{command}` printed\n" + "\n".join(got) + "\nnot, as the README says,\n" +
                 "\n".join(expected))


def wait_for_port(port, environment, seconds=30):
    probe = f"import socket; socket.create_connection(('127.0.0.1', {port}), 1)"
    for _ in range(seconds * 10):
        if subprocess.run(["python3", "-c", probe], env=environment, capture_output=True).returncode == 0:
            return
        time.sleep(0.1)
    fail(f"nothing answers on port {port}")


def main():
    readme = (SOURCE / "README.md").read_text(encoding="utf-8")
    blocks = user_blocks(readme)
    answers, maximum = first_calculation(readme)
    refresh_clone()
    fresh_home()
    environment = user_environment()
    Path(environment["TMPDIR"]).mkdir()
    servers = []
    ran = 0
    try:
        for block in blocks:
            keys = block.keys
            if "skip" in keys:
                if not block.why.strip():
                    fail(f"{block}: skipped without saying what tests it instead")
                continue
            if block.language == "console":
                run_console(block, environment)
            elif block.language == "cpp":
                example = (CLONE / "examples/cpp/hydrogen_2s.cpp").read_text()
                if block.text != example:
                    fail(f"{block} is not examples/cpp/hydrogen_2s.cpp")
            elif block.language == "python":
                program = os.path.expanduser(keys.get("with", "python3").replace("~", str(HOME), 1))
                run(block.text, block, environment, shell=(program, "-c"))
            elif block.language == "sh":
                if "server" in keys:
                    servers.append(subprocess.Popen(["bash", "-c", block.text], cwd=CLONE, env=environment,
                                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                                    start_new_session=True))
                    port = re.search(r"\b(\d{4,5})\b", block.text)
                    wait_for_port(int(port.group(1)) if port else 8000, environment)
                    check_page(environment, f"http://localhost:{port.group(1) if port else 8000}/")
                    continue
                stdin = None
                if keys.get("stdin") == "first-calculation":
                    stdin = "\n".join(answers) + "\n"
                    (CLONE / "psi.txt").unlink(missing_ok=True)
                output = run(block.text, block, environment, stdin=stdin)
                if stdin is not None:
                    check_first_calculation(output, maximum, CLONE, block)
                if "prints" in keys:
                    said = re.search(r"`([^`]+)`", block.after)
                    if not said or said.group(1) not in output.splitlines():
                        fail(f"{block} did not print {said.group(1) if said else '(nothing named)'}:\n{output[-2000:]}")
            else:
                continue
            ran += 1
        after_the_readme(environment, answers, maximum)
    finally:
        for server in servers:
            os.killpg(server.pid, signal.SIGTERM)
            server.wait()
    print(f"readme_commands: {ran} blocks of the README ran as written")


def check_first_calculation(output, maximum, folder, block):
    if maximum not in output:
        fail(f"{block}: the first calculation does not show '{maximum}':\n{output[-2000:]}")
    saved = folder / "psi.txt"
    if not saved.is_file() or len(saved.read_bytes().split(b"\r\n")) != 7 + 401 + 1:
        fail(f"{block}: psi.txt is not in {folder} with its 7 + 401 lines")


def check_page(environment, address):
    """The page over http and from the disk, in headless Chromium: it shows
    its first question."""
    script = SOURCE / "tests/readme/page_opens.mjs"
    for where in (address, (CLONE / "build-web/site/index.html").as_uri()):
        done = subprocess.run(["node", str(script), where], env=environment, capture_output=True, text=True,
                              timeout=300)
        if done.returncode != 0:
            fail(f"the page at {where}: {done.stdout}{done.stderr}")


def after_the_readme(environment, answers, maximum):
    """What the blocks' success does not show by itself."""
    # ./setup run starts numerov in the folder it is called from.
    elsewhere = HOME / "elsewhere"
    elsewhere.mkdir()
    done = subprocess.run([str(CLONE / "setup"), "run"], cwd=elsewhere, env=environment, capture_output=True,
                          text=True, input="\n".join(answers) + "\n", timeout=900)
    if done.returncode != 0:
        fail(f"./setup run from another folder: {done.stderr[-2000:]}")
    check_first_calculation(done.stdout, maximum, elsewhere, "./setup run from another folder")
    # Each Python install is the one imported where the README uses it.
    checks = {"python3": f"{ROOT}/usr/lib/python3/dist-packages/numerov/",
              str(HOME / "numerov-venv/bin/python"): str(HOME / "numerov-venv/lib/")}
    for program, wanted in checks.items():
        where = subprocess.run([program, "-c", "import numerov; print(numerov.__file__)"], cwd=HOME,
                               env=environment, capture_output=True, text=True).stdout.strip()
        if not where.startswith(wanted):
            fail(f"{program} imports numerov from {where or '(nowhere)'}, not from {wanted}")


if __name__ == "__main__":
    if os.environ.get("NUMEROV_README_NETNS") != "1":
        # A network namespace of its own, with only the loopback: offline, as
        # the README promises, and port 8000 free whatever else runs.
        os.execvp("unshare", ["unshare", "--net", "sh", "-c",
                              'ip link set lo up && NUMEROV_README_NETNS=1 exec "$0" "$@"',
                              sys.executable, *sys.argv])
    main()
