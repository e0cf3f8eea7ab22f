#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a scratch root
# and checks what a user of the installed files meets: the files are where
# the package says, the typical stream session runs from them (and from them
# only: no window library is mapped), and the manual page reads cleanly.
# usage: tests/package/check_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/numerov-deb-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
version=$(sed -n 's/^project(numerov VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
deb="$scratch/out/numerov_${version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "no $deb (built: $(ls "$scratch/out"))"

depends=$(dpkg-deb -f "$deb" Depends)
for wanted in libc6 libstdc++6 libpng16-16; do
  [[ $depends == *"$wanted"* ]] || fail "Depends lacks $wanted: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/numerov ./usr/lib/numerov/numerov-window.so ./usr/share/man/man1/numerov.1 \
            ./usr/share/doc/numerov/README.md ./usr/share/doc/numerov/reading-results.md; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
mkdir "$scratch/run" "$scratch/run/shots"
cd "$scratch/run"
printf '%s\n' '' 1 1 0 -0.5 30 '' '' '' n psi.txt |
  "$root/usr/bin/numerov" --screens shots >transcript.txt 2>errors.txt || fail "the installed session failed: $(cat errors.txt)"
[[ ! -s errors.txt ]] || fail "the installed session said: $(cat errors.txt)"
grep -q 'maximo valor de la funcion  .7357512  en r= .9978781' transcript.txt || fail "no peak line in the transcript"
[[ $(grep -c '' psi.txt) -eq $((7 + 401)) ]] || fail "psi.txt has $(grep -c '' psi.txt) lines"
[[ $(ls shots) == $'numerov-0001-calc01-radial-zoom1.png\nnumerov-0002-calc01-density.png' ]] || fail "pictures: $(ls shots)"
"$root/usr/bin/numerov" --help | grep -q "$root/usr/share/doc/numerov" || fail "--help does not name the installed documents"

# The installed program finds its installed module: without a display it
# gets as far as asking SDL for one.
said=$(DISPLAY=:96 script -qec "$root/usr/bin/numerov --window" /dev/null 2>&1 </dev/null || true)
[[ $said == *"no graphics display"* && $said != *module* ]] || fail "the installed window: $said"

page="$root/usr/share/man/man1/numerov.1"
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"
lexgrog "$page" | grep -q 'numerov - ' || fail "lexgrog finds no NAME line"
MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- '--screens' || fail "the page does not render"
echo "check_deb: $(basename "$deb") ok (Depends: $depends)"
