#!/usr/bin/env bash
# The window's start and key latency under a fresh Xvfb (black root, 24-bit):
# medians over RUNS starts of the program, KEYS key presses in each.
# usage: bench/window_latency.sh [BUILD_DIR] [RUNS] [KEYS]   (default build, 10, 40)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-10}
keys=${3:-40}
tool="$build/bench/window_latency/window_latency"
[[ -x $tool && -x $build/numerov ]] ||
  { echo "window_latency: no $tool or $build/numerov; build first (needs libxtst-dev)" >&2; exit 2; }

work=$(mktemp -d /tmp/numerov-latency-XXXXXX)
exec 3>"$work/display"
Xvfb -displayfd 3 -br -nolisten tcp -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "window_latency: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
cd "$work"  # the program's F12 pictures and the like land here
DISPLAY=:$(cat "$work/display") "$tool" "$build/numerov" "$runs" "$keys"
