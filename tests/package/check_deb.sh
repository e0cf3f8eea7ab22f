#!/usr/bin/env bash
# Builds the two Debian packages from a build tree, has lintian check them,
# and checks what a user of the installed files meets. numerov alone, unpacked into a scratch root:
# the installed README's links (its pictures) lead to installed files,
# its Depends name no window library, the typical stream session and
# numerov-levels run from it without mapping one, the terminal's program
# starts, the window is refused in one line naming the missing program and
# its package, and both manual pages read cleanly. numerov-window unpacked
# over it: numerov hands over to it, which gets as far as asking for a display.
# usage: tests/package/check_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/numerov-deb-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }
trap 'echo "check_deb: stopped at line $LINENO" >&2' ERR

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
version=$(sed -n 's/^project(numerov VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
base="$scratch/out/numerov_${version}_$arch.deb"
window="$scratch/out/numerov-window_${version}_$arch.deb"
for deb in "$base" "$window"; do
  [[ -f $deb ]] || fail "no $deb (built: $(ls "$scratch/out"))"
done

# What each package asks of the system.
depends=$(dpkg-deb -f "$base" Depends)
for wanted in libc6 libstdc++6 libpng16-16; do
  [[ $depends == *"$wanted"* ]] || fail "numerov's Depends lacks $wanted: $depends"
done
window_libraries=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' |
  grep -E '^(libsdl|libx|libasound|libpulse|libwayland|libdrm|libgl1|libegl|libgbm|libdecor)' || true)
[[ -z $window_libraries ]] || fail "numerov depends on window libraries: $window_libraries"
[[ $(dpkg-deb -f "$base" Recommends) == numerov-window ]] || fail "numerov does not recommend numerov-window"
window_depends=$(dpkg-deb -f "$window" Depends)
[[ $window_depends == *"numerov (= $version)"* && $window_depends == *libsdl2* ]] ||
  fail "numerov-window's Depends: $window_depends"

# lintian: no errors or warnings (the overrides say why for the rest).
lintian --fail-on error,warning "$base" "$window" >"$scratch/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v '^running with root privileges' "$scratch/lintian.txt")"

# Where the files are.
contents() { dpkg-deb -c "$1" | awk '{print $6}'; }
for path in ./usr/bin/numerov ./usr/bin/numerov-levels ./usr/bin/numerov-terminal \
            ./usr/share/man/man1/numerov-terminal.1.gz \
            ./usr/share/man/man1/numerov.1.gz ./usr/share/man/man1/numerov-levels.1.gz \
            ./usr/share/doc/numerov/README.md ./usr/share/doc/numerov/reading-results.md \
            ./usr/share/doc/numerov/pictures/hydrogen-1s-radial-zoom1.png \
            ./usr/share/doc/numerov/copyright ./usr/share/doc/numerov/changelog.gz \
            ./usr/share/lintian/overrides/numerov ./usr/share/doc/numerov/examples/hydrogen-1s.txt \
            ./usr/share/doc/numerov/examples/orsenda.txt ./usr/share/doc/numerov/examples/green-sellin-zachor.txt \
            ./usr/share/bash-completion/completions/numerov ./usr/share/bash-completion/completions/numerov-levels; do
  grep -qx "$path" <<<"$(contents "$base")" || fail "numerov lacks $path"
done
for path in ./usr/bin/numerov-window ./usr/share/man/man1/numerov-window.1.gz \
            ./usr/share/applications/numerov.desktop ./usr/share/icons/hicolor/48x48/apps/numerov.png \
            ./usr/share/doc/numerov-window/copyright \
            ./usr/share/doc/numerov-window/changelog.gz; do
  grep -qx "$path" <<<"$(contents "$window")" || fail "numerov-window lacks $path"
done
! grep -Eq 'numerov-window$|\.desktop$|/icons/' <<<"$(contents "$base")" || fail "numerov holds the window's files"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$source_dir/package/copyright" || fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$source_dir/package/copyright" || fail "the copyright file grants no licence"

# numerov alone.
root="$scratch/root"
dpkg -x "$base" "$root"
bin="$root/usr/bin"
# The installed README's links lead to installed files, its pictures among them.
doc="$root/usr/share/doc/numerov"
links=$(grep -oE '\]\([^)]+\)' "$doc/README.md" | sed -E 's/^\]\(//; s/\)$//; s/#.*//' | grep -v '://' | grep . | sort -u)
grep -q '^pictures/.*\.png$' <<<"$links" || fail "the installed README links no pictures: $links"
for link in $links; do
  [[ -f $doc/$link ]] || fail "the installed README links $link, which is not installed"
done
mkdir "$scratch/run" "$scratch/run/shots"
cd "$scratch/run"
answers() { printf '%s\n' '' 1 1 0 "$1" 30 '' '' '' n psi.txt; }
answers -0.5 | timeout 60 "$bin/numerov" --screens shots >transcript.txt 2>errors.txt ||
  fail "the installed session failed: $(cat errors.txt)"
[[ $(cat errors.txt) == "numerov: 2 pictures saved in shots: numerov-0001-calc01-radial-zoom1.png to numerov-0002-calc01-density.png" ]] ||
  fail "the installed session said: $(cat errors.txt)"
grep -q 'maximo valor de la funcion  .7357512  en r= .9978781' transcript.txt || fail "no peak line in the transcript"
[[ $(grep -c '' psi.txt) -eq $((7 + 401)) ]] || fail "psi.txt has $(grep -c '' psi.txt) lines"
[[ $(ls shots) == $'numerov-0001-calc01-radial-zoom1.png\nnumerov-0002-calc01-density.png' ]] || fail "pictures: $(ls shots)"
"$bin/numerov" --help | grep -q "$root/usr/share/doc/numerov" || fail "--help does not name the installed documents"

# The stream session and numerov-levels load no window library.
answers -0.5 | LD_DEBUG=files timeout 60 "$bin/numerov" >/dev/null 2>loaded-numerov.txt
LD_DEBUG=files timeout 60 "$bin/numerov-levels" --kind 1 --charge 1 --L 0 --n 1 --rmax 30 \
  >/dev/null 2>loaded-numerov-levels.txt
for program in numerov numerov-levels; do
  grep -q 'file=libc.so.6' "loaded-$program.txt" || fail "LD_DEBUG shows no loading for $program"
  mapped=$( (grep -Eio 'file=[^ ]*(sdl|x11|xcb|asound|pulse|wayland)[^ ]*' "loaded-$program.txt" || true) |
    sort -u | tr '\n' ' ')
  [[ -z $mapped ]] || fail "$program loads a window library: $mapped"
done

# numerov-levels finds the 1s level near -1/2, and the dialogue at that
# energy shows the maximum the table gives.
levels=$(timeout 60 "$bin/numerov-levels" --kind 1 --charge 1 --L 0 --n 1 --rmax 30 2>&1) ||
  fail "the installed numerov-levels failed: $levels"
read -r n l nodes energy peak at exact _ <<<"$(sed -n 2p <<<"$levels")"
[[ $n == 1 && $l == 0 && $nodes == 0 && $exact == -.5 ]] || fail "numerov-levels: $levels"
awk -v e="$energy" 'BEGIN { exit !(e > -0.5005 && e < -0.4995) }' || fail "the 1s energy $energy is not near -1/2"
tsv_energy=$("$bin/numerov-levels" --kind 1 --charge 1 --L 0 --n 1 --rmax 30 --format tsv | awk -F'\t' 'NR == 2 {print $4}')
answers "$tsv_energy" | timeout 60 "$bin/numerov" >at-level.txt 2>&1 || fail "the session at $tsv_energy failed"
grep -q "maximo valor de la funcion  $peak  en r= $at" at-level.txt ||
  fail "the dialogue at $tsv_energy does not show $peak at $at: $(grep maximo at-level.txt)"

# The terminal's program is installed beside numerov: it takes the
# terminal's alternate screen instead of reporting no display.
timeout 5 script -qec "$bin/numerov --terminal" /dev/null </dev/null >terminal.txt 2>&1 || true
grep -q $'\e\\[?1049h' terminal.txt || fail "the installed terminal console: $(head -c 300 terminal.txt | cat -v)"
# The window without its package: one line naming the missing program and
# the package that brings it.
said=$(DISPLAY=:96 timeout 10 script -qec "$bin/numerov --window" /dev/null 2>&1 </dev/null || true)
[[ $said == *"no window (the numerov-window program $bin/numerov-window is missing: the package numerov-window brings it)"* ]] ||
  fail "the window without numerov-window: $said"

for page in numerov numerov-levels; do
  file="$root/usr/share/man/man1/$page.1.gz"
  warnings=$(man --warnings -l "$file" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings $page: $warnings"
  lexgrog "$file" | grep -q "$page - " || fail "lexgrog finds no NAME line in $page.1.gz"
done
MANWIDTH=80 man -l "$root/usr/share/man/man1/numerov.1.gz" 2>/dev/null | grep -q -- '--screens' ||
  fail "numerov.1 does not render"
MANWIDTH=80 man -l "$root/usr/share/man/man1/numerov-levels.1.gz" 2>/dev/null | grep -q -- '--rmax' ||
  fail "numerov-levels.1 does not render"

# numerov-window over it: numerov hands over to the installed window's program,
# without a display it gets as far as asking SDL for one.
dpkg -x "$window" "$root"
said=$(DISPLAY=:96 timeout 10 script -qec "$bin/numerov --window" /dev/null 2>&1 </dev/null || true)
[[ $said == *"no graphics display"* && $said != *missing* ]] || fail "the installed window: $said"
echo "check_deb: $(basename "$base") ok (Depends: $depends)"
echo "check_deb: $(basename "$window") ok (Depends: $window_depends)"
