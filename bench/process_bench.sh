#!/usr/bin/env bash
# Whole-process timings, side by side in one run, printed as ratios of
# medians (hyperfine, several runs each): the typical scripted session (401
# points, the answers piped in, the results file written) against /bin/true,
# and against the same calculation as a NumPy script (bench/numpy_session.py).
# usage: bench/process_bench.sh [BUILD_DIR] [RUNS]   (default build, 50 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-50}
program="$build/numerov"
[[ -x $program ]] || { echo "process_bench: no $program; build first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "process_bench: needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d /tmp/numerov-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\n' '' 1 1 0 -0.5 30 '' '' '' n psi.txt >answers.txt

# Every command goes through the same shell with the same redirections;
# hyperfine subtracts the shell's own start-up.
true_session="/bin/true < answers.txt > /dev/null"
session="$program < answers.txt > transcript.txt"
numpy_session="/usr/bin/python3 $here/numpy_session.py psi-numpy.txt > numpy.txt"
hyperfine --style none --warmup 5 --runs "$runs" --export-json times.json \
  -n true "$true_session" -n session "$session" -n numpy "$numpy_session" >/dev/null 2>hyperfine.txt ||
  { cat hyperfine.txt >&2; exit 1; }
grep -q 'maximo valor de la funcion  .7357512' transcript.txt || { echo "process_bench: the session went wrong" >&2; exit 1; }

/usr/bin/python3 - times.json <<'PY'
import json, statistics, sys
results = {r["command"]: r["times"] for r in json.load(open(sys.argv[1]))["results"]}
median = {name: statistics.median(times) for name, times in results.items()}
runs = len(results["session"])
print(f"medians of {runs} runs each (hyperfine, shell start-up subtracted)")
print(f"session / /bin/true       = {median['session'] / median['true']:6.2f}   (goal: at most 2)")
print(f"numpy script / session    = {median['numpy'] / median['session']:6.1f}   (goal: at least 40)")
PY
