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
# on files, and timed from the spawn to its end, with its processor time
# (user and system) and page faults; the commands are run in turn, round
# after round, so that a busy machine slows all of them alike.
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
import os, statistics, sys, time

program, numpy_script, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
# (argv, whether psi.txt is removed first, untimed): the session replaces
# the file of the round before, as a user saving again does; on ext4 that
# costs a flush at its close (auto_da_alloc), which a new file does not.
commands = {
    "true": (["/bin/true"], False),
    "hello": (["./hello"], False),
    "start-up": ([program, "--version"], False),
    "session": ([program], False),
    "new file": ([program], True),
    "numpy": (["/usr/bin/python3", numpy_script, "psi-numpy.txt"], False),
}

# Spawned directly, timed from the spawn to the end; the child's processor
# time and page faults from wait4.
def run(argv, new_file):
    if new_file and os.path.exists("psi.txt"):
        os.unlink("psi.txt")
    answers = os.open("answers.txt", os.O_RDONLY)
    out = os.open("out.txt", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, answers, 0), (os.POSIX_SPAWN_DUP2, out, 1)])
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(answers)
    os.close(out)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"process_bench: {argv[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return elapsed, usage.ru_utime, usage.ru_stime, usage.ru_minflt

samples = {name: [] for name in commands}
for _ in range(3):
    for command in commands.values():
        run(*command)  # warm the caches
for _ in range(rounds):
    for name, command in commands.items():
        samples[name].append(run(*command))
def median(name, field=0):
    return statistics.median(sample[field] for sample in samples[name])
# Processor time is charged by the tick: only its mean over the rounds says
# how it splits.
def mean(name, field):
    return statistics.mean(sample[field] for sample in samples[name])
print(f"{rounds} rounds (spawn to exit, no shell): median wall time, mean processor time, median page faults")
print(f"{'':25s} {'wall':>10s} {'user':>9s} {'system':>9s} {'faults':>6s}")
for name, label in (("true", "/bin/true"), ("hello", "C++ hello world"), ("start-up", "numerov --version"),
                    ("session", "session"), ("new file", "session, new psi.txt"), ("numpy", "numpy script")):
    print(f"{label:25s} {median(name) * 1000:7.3f} ms {mean(name, 1) * 1000:6.3f} ms "
          f"{mean(name, 2) * 1000:6.3f} ms {median(name, 3):6.0f}")
print(f"session / /bin/true       = {median('session') / median('true'):6.2f}   (goal: at most 1.5)")
print(f"  with a new psi.txt      = {median('new file') / median('true'):6.2f}")
print(f"session / hello world     = {median('session') / median('hello'):6.2f}")
print(f"numpy script / session    = {median('numpy') / median('session'):6.1f}   (goal: at least 50)")
PY
# The session really ran: the table of its 401 points after the 7 header lines.
[[ $(grep -c '' psi.txt) -eq 408 ]] || { echo "process_bench: the session's psi.txt is not whole" >&2; exit 1; }
