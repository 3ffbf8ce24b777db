#!/usr/bin/env bash
# The long stress run of the record engine: TAV_STRESS_STATIONS station processes (default 8),
# each doing TAV_STRESS_OPS operations (default 100000), on the same files while some are killed;
# then check (clean without any rebuild: the next station mends what a killed one cut short) and
# the audit of acknowledged ADDs. (make test runs a short version.)
# Usage: scripts/stress.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
bin="$build/storage/storage_tests"
if [ ! -x "$bin" ]; then
  echo "no $bin: build first (make stress does)" >&2
  exit 2
fi
export TAV_STRESS_STATIONS=${TAV_STRESS_STATIONS:-8}
export TAV_STRESS_OPS=${TAV_STRESS_OPS:-100000}
echo "stress: $TAV_STRESS_STATIONS stations x $TAV_STRESS_OPS operations"
exec "$bin" --gtest_filter='StressStations.*'
