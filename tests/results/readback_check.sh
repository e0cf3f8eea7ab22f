#!/usr/bin/env bash
# Reads a saved results file back the ways docs/reading-results.md shows, with
# numpy and with gnuplot, and checks that each gets the file's N table rows
# with the first and the last row the table's text shows.
#
# usage: readback_check.sh FILE [N R1 P1 RN PN]
#   With the optional five values the file itself must also have them: its
#   point count and its first and last table rows.
# Exits 0 when every reading agrees, 1 on a mismatch, 2 when it cannot run.
set -euo pipefail
export LC_ALL=C  # the file's texts are code page 437 bytes

fail() { echo "readback: $*" >&2; exit 1; }
cannot() { echo "readback: $*" >&2; exit 2; }

[[ $# -eq 1 || $# -eq 6 ]] || cannot "usage: $0 FILE [N R1 P1 RN PN]"
file=$(realpath -- "$1") || cannot "no file $1"
[[ -f $file ]] || cannot "no file $1"

# A python with numpy: the one on the path, else the system's.
python=""
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import numpy' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || cannot "no python3 with numpy (apt-get install python3-numpy)"
command -v gnuplot >/dev/null || cannot "no gnuplot (apt-get install gnuplot-nox)"

if grep -q $'[^\r]$\|^$' "$file" || [[ -n $(tail -c 1 "$file" | tr -d '\n') ]]; then
    fail "a line that does not end with CR LF"
fi

# What the text says: the point count, the header length (the table starts
# right after the "Formato:" line) and the first and last table rows.
count=$(sed -n 's/^Valores de la funci.n de onda radial P(r) en \([0-9][0-9]*\)  puntos\r$/\1/p' "$file")
[[ -n $count ]] || fail "no point-count line"
header=$(grep -n '^Formato: r(i),P(i) con r(i)=' "$file" | cut -d: -f1)
[[ -n $header ]] || fail "no format line"
case $header in 6 | 7 | 10) ;; *) fail "a header of $header lines (6, 7 or 10 expected)" ;; esac
table_lines=$(($(wc -l <"$file") - header))
[[ $table_lines -eq $count ]] || fail "$table_lines table lines for $count points"
first=$(sed -n "$((header + 1))p" "$file" | tr -d '\r')
last=$(tail -n 1 "$file" | tr -d '\r')
read -r r1 p1 <<<"$first"
read -r rn pn <<<"$last"
echo "readback: $file: $count points after $header header lines, first row $r1 $p1, last row $rn $pn"

if [[ $# -eq 6 ]]; then
    "$python" - "$count $r1 $p1 $rn $pn" "${*:2}" <<'PY' || fail "the file's values differ from the expected ones"
import sys
text, expected = (s.split() for s in sys.argv[1:])
ok = int(text[0]) == int(expected[0]) and all(
    abs(float(a) - float(b)) <= 1e-12 * max(abs(float(a)), abs(float(b))) for a, b in zip(text[1:], expected[1:]))
if not ok:
    print("readback: file has", *text, "expected", *expected, file=sys.stderr)
sys.exit(0 if ok else 1)
PY
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$file" "$work/psi.txt"
cd "$work"

# Compares rows read by a program (in a file of "x y" lines) with the text.
check_rows() {  # name, file of rows, relative tolerance
    "$python" - "$1" "$2" "$3" "$count" "$r1" "$p1" "$rn" "$pn" <<'PY'
import sys
name, rows_file, tolerance, count = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
want = [float(v) for v in sys.argv[5:]]
rows = [tuple(float(v) for v in line.split()[:2]) for line in open(rows_file) if line.strip()]
def close(a, b):
    return abs(a - b) <= tolerance * max(abs(a), abs(b))
got = [*rows[0], *rows[-1]] if rows else []
if len(rows) != count or not all(close(a, b) for a, b in zip(got, want)):
    print(f"readback: {name}: {len(rows)} rows, first and last {got}; expected {count} rows, {want}",
          file=sys.stderr)
    sys.exit(1)
print(f"readback: {name}: {len(rows)} rows, first and last as written")
PY
}

# numpy, the two ways of the reading guide.
"$python" - "$header" <<'PY' || fail "numpy could not read the file"
import sys
import numpy
header = int(sys.argv[1])
data = numpy.loadtxt('psi.txt', skiprows=header, encoding='cp437')
numpy.savetxt('numpy_skiprows.rows', data, fmt='%.17g')
data = numpy.loadtxt(line for line in open('psi.txt', encoding='cp437') if len(line.split()) == 2)
numpy.savetxt('numpy_filter.rows', data, fmt='%.17g')
PY
check_rows "numpy.loadtxt skiprows=$header" numpy_skiprows.rows 1e-15 || exit 1
check_rows "numpy.loadtxt, two-field lines" numpy_filter.rows 1e-15 || exit 1

# gnuplot: the plot commands of the guide, their points written as tables.
gnuplot 2>gnuplot.err <<GP || { cat gnuplot.err >&2; fail "gnuplot could not read the file"; }
set table 'gnuplot_every.table'
plot 'psi.txt' every ::$header using 1:2 with lines
set table 'gnuplot_skip.table'
plot 'psi.txt' skip $header using 1:2 with lines
set table 'gnuplot_awk.table'
plot "< awk 'NF==2' psi.txt" using 1:2 with lines
unset table
GP
for way in every skip awk; do
    # The table's point lines: "x y type"; comments and blank lines dropped.
    grep -v '^#' "gnuplot_$way.table" | awk 'NF >= 2 { print $1, $2 }' >"gnuplot_$way.rows"
done
# gnuplot writes its tables with 6 significant digits; the file has 4.
check_rows "gnuplot every ::$header" gnuplot_every.rows 1e-6 || exit 1
check_rows "gnuplot skip $header" gnuplot_skip.rows 1e-6 || exit 1
check_rows "gnuplot awk 'NF==2'" gnuplot_awk.rows 1e-6 || exit 1
echo "readback: ok"
