#!/usr/bin/env bash
# Runs the benchmarks (engine, SQLite, floor) and prints the side-by-side table at the end, then
# the web board's load test.
# Usage: scripts/bench.sh [BUILD_DIR] [tav_bench options...]
#   BENCH_ARGS="--quick" make bench       10,000 records only
#   BENCH_ARGS="--benchmark_filter=get_key" make bench
# A shared machine's speed drifts from minute to minute, so every benchmark runs five times,
# the runs of all sides interleaved in a random order, and the table shows each one's median:
# the engine, SQLite and the floor are timed in the same minutes, not one after the other.
set -euo pipefail
build=${1:-build-bench}
shift || true
bin="$build/bench/tav_bench"
if [ ! -x "$bin" ]; then
  echo "no $bin: configure with -DTAV_BENCH=ON and build first (make bench does both)" >&2
  exit 2
fi
# shellcheck disable=SC2086
"$bin" --benchmark_color=false --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true ${BENCH_ARGS:-} "$@"

# tavweb: 200 clients on /api/out for 10 s while 4 processes change the sign-out file, with the
# stations' change lag beside (WEB_BENCH_ARGS="--clients 50 --seconds 5" to change it).
web_load="$build/bench/tavweb_load"
if [ -x "$web_load" ] && [ -x "$build/web/tavweb" ]; then
  echo
  # shellcheck disable=SC2086
  "$web_load" "$build/web/tavweb" ${WEB_BENCH_ARGS:-}
fi
