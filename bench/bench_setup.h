// What the benchmark programs share: where their files go, which sizes they run on, and the
// registration functions of each side (the engine, SQLite, the bare system calls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tav::bench {

struct BenchConfig {
  std::string dir;                            // scratch directory for the files
  std::vector<int64_t> sizes{10000, 1000000};  // records in the file
  int64_t build_size = 1000000;               // records for BUILD / CREATE INDEX
  int64_t concurrent_ops = 200000;            // operations in all in the 1-vs-4 run
};

// Benchmark names are SIDE/OPERATION/RECORDS, e.g. "sqlite/get_key/10000"; the table printer
// lines the sides up by operation and size.
void register_sqlite_benchmarks(const BenchConfig& config);
void register_floor_benchmarks(const BenchConfig& config);
void register_engine_benchmarks(const BenchConfig& config);

}  // namespace tav::bench
