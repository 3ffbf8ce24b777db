// The engine's side of the benchmarks; it fills in as the record files land.
#include "bench/bench_setup.h"

namespace tav::bench {

void register_engine_benchmarks(const BenchConfig& config) { (void)config; }

}  // namespace tav::bench
