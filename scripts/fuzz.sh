#!/usr/bin/env bash
# Runs every fuzz target built in BUILD (make fuzz) for SECONDS, side by side, each on its corpus
# in tests/fuzz/corpus/<target>. New inputs go to BUILD/findings/<target>/corpus and whatever fails
# (a crash, a hang, a sanitizer report) to BUILD/findings/<target>/; keep a failing input in the
# tree's corpus once it is fixed. Prints the executions of each target; exit status 1 when any
# target failed. FUZZ_TARGETS (names, blank-separated) runs only those targets.
set -euo pipefail
build=${1:?usage: fuzz.sh BUILD SECONDS}
seconds=${2:?usage: fuzz.sh BUILD SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)

targets=()
for bin in "$build"/tests/fuzz/fuzz_*; do
  t=$(basename "$bin" | sed 's/^fuzz_//')
  [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $t "* ]] && continue
  [ -x "$bin" ] && targets+=("$t")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }

# The longest input each target is given. A data file is cut to its first 32 records: header,
# indexes and the first thoughts, where the reading paths start; its whole seeds (a used
# application is 52 KB, mostly free records) run at a quarter of the speed. FUZZ_MAX_LEN=0 lifts
# the bound for every target.
max_len_of() {
  [ -n "${FUZZ_MAX_LEN:-}" ] && { echo "$FUZZ_MAX_LEN"; return; }
  case $1 in
    data_file | shell_reads) echo 8192 ;;
    *) echo 0 ;;
  esac
}

for t in "${targets[@]}"; do
  out="$build/findings/$t"
  mkdir -p "$out/corpus"
  # A hang is an input that takes more than 10 seconds.
  ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
    -max_len="$(max_len_of "$t")" -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/" \
    "$out/corpus" "$root/tests/fuzz/corpus/$t" >"$out/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log="$build/findings/$t/log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${runs:-?} executions in ${secs:-$seconds} s, none failed"
  else
    failed=1
    echo "$t: FAILED after ${runs:-?} executions (status $status): see $log and $build/findings/$t/"
    grep -m1 -E "ERROR: |SUMMARY: |runtime error" "$log" || true
  fi
done
exit $failed
