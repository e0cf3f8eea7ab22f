#!/bin/sh
# The library and the module as a user installs them, into a scratch
# prefix: the headers, libnumerov.a, its CMake package and numerov.pc from
# `cmake --install`, the README's C++ example built with find_package and
# with pkg-config and run (the README's example is examples/cpp/hydrogen_2s.cpp); then `pip install .` (offline, without build
# isolation) and the Python tests run on the installed module.
# usage: install_check.sh BUILD_DIR PYTHON   (the tools' paths in the environment, as for pytest)
set -eu
build=$(cd "$1" && pwd)
python=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --component library --prefix "$scratch/prefix" > "$scratch/install.log"
for f in include/numerov/numerov.h lib/libnumerov.a lib/cmake/numerov/numerovConfig.cmake lib/pkgconfig/numerov.pc; do
  test -f "$scratch/prefix/$f" || { echo "not installed: $f" >&2; exit 1; }
done

# The 2s line of numerov-levels --format tsv --n 2 --rmax 60, to the digits printed.
expected='E = -0.124966875: max |P| = 0.4369251 at r = 5.268562'
check_run() {
  (cd "$scratch/$1" && ./hydrogen_2s > out.txt)
  got=$(cat "$scratch/$1/out.txt")
  [ "$got" = "$expected" ] || { echo "$1: the example printed '$got'" >&2; exit 1; }
}

# With find_package(numerov).
cmake -S "$source_dir/examples/cpp" -B "$scratch/with-cmake" -DCMAKE_PREFIX_PATH="$scratch/prefix" > "$scratch/cmake.log"
cmake --build "$scratch/with-cmake" > "$scratch/cmake-build.log"
check_run with-cmake

# With pkg-config.
mkdir "$scratch/with-pkg-config"
PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" sh -c \
  "g++ -o '$scratch/with-pkg-config/hydrogen_2s' '$source_dir/examples/cpp/hydrogen_2s.cpp' \$(pkg-config --cflags --libs numerov)"
check_run with-pkg-config

# pip install . from a copy of the sources as a clone has them (no build
# folders), into a scratch folder, then the tests against it.
mkdir "$scratch/clone"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=./tests/web/node_modules -cf - . |
  tar -C "$scratch/clone" -xf -
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} "$python" -m pip install --no-build-isolation --no-deps \
  --no-cache-dir --target "$scratch/site" "$scratch/clone" > "$scratch/pip.log" 2>&1 ||
  { tail -30 "$scratch/pip.log" >&2; exit 1; }
installed=$(cd / && PYTHONPATH="$scratch/site" "$python" -c 'import numerov; print(numerov.__file__)')
case $installed in
  "$scratch/site/"*) ;;
  *) echo "the installed module was not the one imported: $installed" >&2; exit 1 ;;
esac
cd "$scratch" && PYTHONPATH="$scratch/site" "$python" -m pytest -q -p no:cacheprovider "$source_dir/tests/python"
