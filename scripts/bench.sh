#!/usr/bin/env bash
# Runs the benchmarks (engine, SQLite, floor) and prints the side-by-side table at the end.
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
exec "$bin" --benchmark_color=false --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true ${BENCH_ARGS:-} "$@"
