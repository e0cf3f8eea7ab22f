#!/usr/bin/env bash
# Makes the README's pictures: the program itself saves its screen with
# --screens (1280 x 960 palette PNGs, the screen as the window, the terminal
# and the page show it) while an answer file runs through the text stream;
# each picture is then given a name that says what it shows.
# usage: tools/make_readme_pictures.sh [BUILD_DIR [OUT_DIR]]
#        (default: build, docs/pictures)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
numerov="$build/numerov"
out=${2:-$source_dir/docs/pictures}
scratch=$(mktemp -d /tmp/numerov-pictures-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
[[ -x $numerov ]] || { echo "make_readme_pictures: no $numerov (build it first)" >&2; exit 1; }
mkdir -p "$out"

# shoot NAME "PLOTS" OPTIONS... -- ANSWERS...: runs the answers and keeps
# the session's pictures of PLOTS (radial-zoomF, density) as NAME-PLOT.png.
shoot() {
  local name=$1 plots=$2; shift 2
  local options=()
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  shift
  local shots="$scratch/$name"
  mkdir "$shots"
  printf '%s\n' "$@" | (cd "$scratch" && "$numerov" --stream --screens "$shots" "${options[@]}" >/dev/null)
  for plot in $plots; do
    local picture=("$shots"/numerov-*-calc01-"$plot".png)
    [[ -f ${picture[0]} ]] || { echo "make_readme_pictures: $name drew no $plot" >&2; exit 1; }
    cp "${picture[0]}" "$out/$name-$plot.png"
  done
}

# Hydrogen 1s at its energy: the whole range, the origin enlarged 10 times,
# the density.
shoot hydrogen-1s 'radial-zoom1 radial-zoom10 density' -- '' 1 1 0 -0.5 30 10 '' '' '' n ''
# An energy too high and one too low: near the origin the curve ends below
# and above the axis.
shoot energy-too-high radial-zoom10 -- '' 1 1 0 -0.45 30 10 '' '' '' n ''
shoot energy-too-low radial-zoom10 -- '' 1 1 0 -0.55 30 10 '' '' '' n ''
# Hydrogen 2s: one node.
shoot hydrogen-2s radial-zoom1 -- '' 1 1 0 -0.125 40 '' '' '' n ''
# The typical session with --lang en.
shoot english radial-zoom1 --lang en -- '' 1 1 0 -0.5 30 '' '' '' n ''
ls -l "$out" >&2
