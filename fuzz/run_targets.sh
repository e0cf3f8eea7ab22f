#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each, all at once,
# starting from the committed corpus, and reports how many inputs each tried
# and whether it found a disagreement or a crash.
#   fuzz/run_targets.sh BUILD_DIR SECONDS
# New inputs that widen coverage go to BUILD_DIR/fuzz-corpus/TARGET (the
# committed corpus is only read); a failing input goes to
# BUILD_DIR/fuzz-findings/TARGET/ and the run's log beside it.
set -euo pipefail
if (($# != 2)) || ! [[ $2 =~ ^[0-9]+$ ]] || (($2 == 0)); then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
targets=(number_answer text_answer number_text utf8_decoder line_editor terminal_keys program_run levels_request
         terminal_sizing potential_formula results_reading)

# terminal_keys: long enough for strings past the 4096 bytes that are kept.
declare -A max_len=([number_text]=64 [program_run]=200 [levels_request]=200 [terminal_keys]=10000
                  [potential_formula]=200 [results_reading]=4096)
pids=()
for target in "${targets[@]}"; do
  program=$build/fuzz/fuzz_$target
  if [[ ! -x $program ]]; then
    echo "$0: no fuzz target $program (build with -DNUMEROV_FUZZ=ON)" >&2
    exit 1
  fi
  mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-findings/$target"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
           -artifact_prefix="$build/fuzz-findings/$target/")
  [[ -n ${max_len[$target]:-} ]] && options+=(-max_len="${max_len[$target]}")
  "$program" "${options[@]}" "$build/fuzz-corpus/$target" "$source_dir/corpus/$target" \
    >"$build/fuzz-findings/$target/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$build/fuzz-findings/$target/log
  status=0
  wait "${pids[$i]}" || status=$?
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(find "$build/fuzz-corpus/$target" -type f | wc -l)
  if ((status == 0)); then
    printf '%-14s %12s inputs in %s s, %s inputs kept in its work corpus, no findings\n' \
      "$target" "${inputs:-?}" "$seconds" "$corpus"
  else
    failed=1
    finding=$(find "$build/fuzz-findings/$target" -type f ! -name log | head -1)
    printf '%-14s %12s inputs, FAILED (status %s): %s, log %s\n' \
      "$target" "${inputs:-?}" "$status" "${finding:-no input saved}" "$log"
    grep -m1 -A4 -E '^(number answer|text answer|free number text|field text|UTF-8|append_utf8|cp437|code page|line editor|terminal keys|program run|levels request)|ERROR: ' \
      "$log" | sed 's/^/    /' || true
  fi
done
exit "$failed"
