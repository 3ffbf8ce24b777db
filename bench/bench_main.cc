// The benchmark program: registers every side, runs what the filter selects, then prints the
// side-by-side table. `--dir=PATH` chooses where the files go (default: a new temporary
// directory, removed at the end); `--quick` runs on 10,000 records only; `--procs-ops=N` sets the
// operations of the one-against-four run, shared among the processes (default 200,000).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/bench_setup.h"
#include "bench/table_reporter.h"

int main(int argc, char** argv) {
  tav::bench::BenchConfig config;
  bool own_dir = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) {
      config.dir = argv[i] + 6;
      own_dir = false;
    } else if (std::strncmp(argv[i], "--procs-ops=", 12) == 0) {
      config.concurrent_ops = std::atoll(argv[i] + 12);
    } else if (std::strcmp(argv[i], "--quick") == 0) {
      config.sizes = {10000};
      config.build_size = 100000;
      config.concurrent_ops = 10000;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (own_dir) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavbench.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::cerr << "cannot make a scratch directory\n";
      return 2;
    }
    config.dir = tmpl;
  }
  std::filesystem::create_directories(config.dir);

  benchmark::Initialize(&argc, argv);
  tav::bench::register_engine_benchmarks(config);
  tav::bench::register_sqlite_benchmarks(config);
  tav::bench::register_floor_benchmarks(config);
  tav::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_table(std::cout);
  benchmark::Shutdown();
  if (own_dir) std::filesystem::remove_all(config.dir);
  return 0;
}
