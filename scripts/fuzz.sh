#!/usr/bin/env bash
# Runs each libFuzzer target for FUZZ_SECONDS (default 60) from the committed seed corpus
# (fuzz/corpus/TARGET), keeping what it finds in BUILD_DIR/fuzz-work/TARGET. A crash is written
# to fuzz/regressions/TARGET/ (commit it: the replay test then runs it in every test run).
# Usage: scripts/fuzz.sh [BUILD_DIR]
set -uo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
# Each input is written to files: memory-backed ones when there are, for more runs a second.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
for target in fuzz_data_file fuzz_key_file fuzz_memo_file fuzz_check fuzz_typed_input; do
  bin="$build/fuzz/$target"
  if [ ! -x "$bin" ]; then
    echo "no $bin: configure with clang and -DTAV_FUZZ=ON (make fuzz does)" >&2
    exit 2
  fi
  work="$build/fuzz-work/$target"
  crashes="$top/fuzz/regressions/$target"
  mkdir -p "$work" "$crashes"
  echo "== $target for ${seconds}s"
  log="$build/fuzz-work/$target.log"
  ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$work" "$top/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  grep -E "^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|==[0-9]+==ERROR|SUMMARY|#[0-9]+ +(DONE|INITED))" "$log"
  if [ "$rc" -ne 0 ]; then
    echo "$target: FAILED (see $crashes)"
    status=1
  fi
  rmdir "$crashes" 2>/dev/null || true
done
exit $status
