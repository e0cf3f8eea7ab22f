#!/usr/bin/env bash
# A whole `cmake --install` into a scratch root under /usr/local: the
# examples and the bash completions are there, the Debian packages' own files
# (their changelog, the lintian overrides) are not; the installed completions,
# sourced in bash, complete the installed programs' options and arguments.
# usage: tests/package/check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d /tmp/numerov-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr/local >/dev/null
prefix="$scratch/root/usr/local"
for path in share/doc/numerov/examples/hydrogen-1s.txt share/doc/numerov/examples/zoom.txt \
            share/doc/numerov/examples/second-calculation.txt share/doc/numerov/examples/orsenda.txt \
            share/doc/numerov/examples/green-sellin-zachor.txt share/doc/numerov/examples/README \
            share/doc/numerov/copyright \
            share/bash-completion/completions/numerov share/bash-completion/completions/numerov-levels; do
  [[ -f $prefix/$path ]] || fail "no $path"
done
debian_only=$(cd "$scratch/root" && find . -path '*lintian*' -o -name 'changelog*')
[[ -z $debian_only ]] || fail "Debian-only files installed: $debian_only"

# complete WORDS...: what the installed completion offers for the last word,
# sorted.
complete_words() {
  PATH="$prefix/bin:$PATH" bash --norc --noprofile -c '
    source "$1"; source "$2"; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    registered=$(complete -p "$1"); function=${registered#*-F }; function=${function%% *}
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ \
    "$prefix/share/bash-completion/completions/numerov" \
    "$prefix/share/bash-completion/completions/numerov-levels" "$@"
}
expect() {
  local wanted=$1; shift
  local got; got=$(complete_words "$@")
  [[ $got == "$wanted" ]] || fail "completing '$*': '$got', not '$wanted'"
}
mkdir "$scratch/shots" "$scratch/shelf"
cd "$scratch"
expect "--lang" numerov --la
expect "--screens --stream" numerov --s
expect "en es" numerov --lang ""
expect "en" numerov --lang = en
expect "shelf shots" numerov --screens sh
expect "--format" numerov-levels --fo
expect "0 1 2 3" numerov-levels --kind ""
expect "tsv" numerov-levels --format ts
echo "check_install: ok"
