#!/usr/bin/env bash
# Builds python3-numerov with the other packages from a build tree, has
# lintian check it (no errors or warnings), unpacks it into a scratch root
# and runs the Python tests on the module found there, against the
# programs of the same build.
# usage: tests/package/check_python_deb.sh BUILD_DIR [PYTHON]
set -euo pipefail
build=$(cd "$1" && pwd)
python=${2:-/usr/bin/python3}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/numerov-python-deb-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_python_deb: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
version=$(sed -n 's/^project(numerov VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
deb="$scratch/out/python3-numerov_${version}_$(dpkg --print-architecture).deb"
[[ -f $deb ]] || fail "no $deb (built: $(ls "$scratch/out"))"

depends=$(dpkg-deb -f "$deb" Depends)
for wanted in "python3 (>= 3." python3-numpy libpng16-16 libstdc++6; do
  [[ $depends == *"$wanted"* ]] || fail "python3-numerov's Depends lacks $wanted: $depends"
done
[[ $(dpkg-deb -f "$deb" Section) == python ]] || fail "python3-numerov is not in section python"
lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v '^running with root privileges' "$scratch/lintian.txt")"

dpkg -x "$deb" "$scratch/root"
site="$scratch/root/usr/lib/python3/dist-packages"
for path in numerov/__init__.py numerov/__init__.pyi numerov/py.typed numerov/view_figure.py numerov/explore_view.py; do
  [[ -f $site/$path ]] || fail "python3-numerov lacks $path"
done
ls "$site"/numerov/_numerov.cpython-*.so >/dev/null || fail "python3-numerov lacks the extension"
[[ -f $scratch/root/usr/share/doc/python3-numerov/copyright ]] || fail "python3-numerov lacks its copyright file"

installed=$(cd / && PYTHONPATH="$site" "$python" -c 'import numerov; print(numerov.__file__)')
[[ $installed == "$site/numerov/__init__.py" ]] || fail "imported $installed instead of the package's module"
cd "$scratch"
NUMEROV_BINARY="$build/numerov" NUMEROV_LEVELS_BINARY="$build/numerov-levels" \
  NUMEROV_DUMP_CALCULATION="$build/tests/python/dump_calculation" PYTHONPATH="$site" \
  "$python" -m pytest -q -p no:cacheprovider "$source_dir/tests/python"
