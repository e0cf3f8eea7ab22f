#!/usr/bin/env bash
# Builds libnumerov-dev with the other packages from a build tree, has
# lintian check it (no errors or warnings), unpacks it into a scratch root
# and builds the C++ example of examples/cpp against the unpacked files, as
# a user of the installed package would: with find_package(numerov) and
# with pkg-config, each run and its line compared with numerov-levels' 2s.
# usage: tests/package/check_dev_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/numerov-dev-deb-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_dev_deb: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
version=$(sed -n 's/^project(numerov VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
deb="$scratch/out/libnumerov-dev_${version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "no $deb (built: $(ls "$scratch/out"))"
[[ $(dpkg-deb -f "$deb" Section) == libdevel ]] || fail "libnumerov-dev is not in section libdevel"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libpng-dev* ]] || fail "libnumerov-dev's Depends lacks libpng-dev (numerov.pc requires libpng): $depends"
lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v '^running with root privileges' "$scratch/lintian.txt")"

root="$scratch/root"
dpkg -x "$deb" "$root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for path in include/numerov/numerov.h lib/libnumerov.a lib/libnumerov_core.a lib/cmake/numerov/numerovConfig.cmake \
            "lib/$multiarch/pkgconfig/numerov.pc" share/doc/libnumerov-dev/copyright share/doc/libnumerov-dev/changelog.gz; do
  [[ -f $root/usr/$path ]] || fail "libnumerov-dev lacks /usr/$path"
done
# The program's own files stay in their packages.
! dpkg-deb -c "$deb" | grep -Eq 'usr/bin/|dist-packages' || fail "libnumerov-dev holds programs or the Python module"

# What the example prints: numerov-levels' 2s at Rmax 60, to the digits printed.
IFS=$'\t' read -r _ _ _ energy peak at _ < <("$build/numerov-levels" --n 2 --rmax 60 --format tsv | sed -n 2p)
expected=$(printf 'E = %.9g: max |P| = %.7g at r = %.7g' "$energy" "$peak" "$at")
check_run() {
  local got; got=$("$1") || fail "$1 failed"
  [[ $got == "$expected" ]] || fail "$1 printed '$got', not '$expected'"
}
cmake -S "$source_dir/examples/cpp" -B "$scratch/with-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" \
  >"$scratch/cmake.log" 2>&1 || fail "configuring the example: $(tail -20 "$scratch/cmake.log")"
cmake --build "$scratch/with-cmake" >"$scratch/build.log" 2>&1 || fail "building the example: $(tail -20 "$scratch/build.log")"
check_run "$scratch/with-cmake/hydrogen_2s"
flags=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config --cflags --libs numerov)
include=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config --variable=includedir numerov)
[[ $(realpath "$include") == "$(realpath "$root/usr/include")" ]] || fail "numerov.pc's headers are not the unpacked ones: $include"
# shellcheck disable=SC2086 # the flags are words
g++ -o "$scratch/hydrogen_2s" "$source_dir/examples/cpp/hydrogen_2s.cpp" $flags || fail "g++ with pkg-config's flags failed"
check_run "$scratch/hydrogen_2s"
echo "check_dev_deb: $(basename "$deb") ok (Depends: $depends)"
