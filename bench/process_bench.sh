#!/usr/bin/env bash
# Whole-process timings, side by side in one run, printed as ratios of
# medians: the typical scripted session (401 points, the answers piped in,
# the results file written) against /bin/true, and against the same
# calculation as a NumPy script (bench/numpy_session.py). The medians
# themselves are printed too, with `numerov --version`: the start-up alone
# (loading and initialising, no calculation), which splits the session's
# time into its start and its work.
#
# Each process is started directly (no shell), its standard input and output
# on files, and timed from the spawn to its end; the three are run in turn,
# round after round, so that a busy machine slows all of them alike.
# usage: bench/process_bench.sh [BUILD_DIR] [ROUNDS]   (default build, 100)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-100}
program="$build/numerov"
[[ -x $program ]] || { echo "process_bench: no $program; build first" >&2; exit 2; }

work=$(mktemp -d /tmp/numerov-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\n' '' 1 1 0 -0.5 30 '' '' '' n psi.txt >answers.txt
# A C++ hello world linked as numerov is (its C++ runtime static): what any
# C++ program of this build pays to start.
printf '#include <iostream>\nint main() { std::cout << "hello" << std::endl; }\n' >hello.cpp
c++ -std=c++20 -O2 -static-libstdc++ -static-libgcc hello.cpp -o hello

/usr/bin/python3 - "$program" "$here/numpy_session.py" "$rounds" <<'PY'
import statistics, subprocess, sys, time

program, numpy_script, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
commands = {
    "true": ["/bin/true"],
    "hello": ["./hello"],
    "session": [program],
    "start-up": [program, "--version"],
    "numpy": ["/usr/bin/python3", numpy_script, "psi-numpy.txt"],
}

def run(argv):
    with open("answers.txt", "rb") as answers, open("out.txt", "wb") as out:
        start = time.perf_counter()
        status = subprocess.run(argv, stdin=answers, stdout=out).returncode
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"process_bench: {argv[0]} failed with status {status}")
    return elapsed

times = {name: [] for name in commands}
for _ in range(3):
    for argv in commands.values():
        run(argv)  # warm the caches
for _ in range(rounds):
    for name, argv in commands.items():
        times[name].append(run(argv))
median = {name: statistics.median(values) for name, values in times.items()}
print(f"medians of {rounds} rounds (spawn to exit, no shell)")
for name, label in (("true", "/bin/true"), ("hello", "C++ hello world"), ("start-up", "numerov --version"),
                    ("session", "session"), ("numpy", "numpy script")):
    print(f"{label:25s} {median[name] * 1000:8.3f} ms")
print(f"session / /bin/true       = {median['session'] / median['true']:6.2f}   (goal: at most 1.5)")
print(f"session / hello world     = {median['session'] / median['hello']:6.2f}")
print(f"numpy script / session    = {median['numpy'] / median['session']:6.1f}   (goal: at least 50)")
PY
# The session really ran: the table of its 401 points after the 7 header lines.
[[ $(grep -c '' psi.txt) -eq 408 ]] || { echo "process_bench: the session's psi.txt is not whole" >&2; exit 1; }
