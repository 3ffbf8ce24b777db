// One station of the stress run, meant to run in a process of its own: random ADD, PUT, DELETE,
// HOLD + GET and passes in key order on the two stress files, logging each change it is about to
// make ("B ...") and each change the engine acknowledged ("A ...") to its own log, flushed before
// it goes on, so that a controller that kills it at any moment knows what it had done.
#pragma once

#include <cstdint>
#include <string>

namespace tav::storage::testing {

// The two files every station works on, in `dir`: SGNMEMO.DAT (two keys and a memo) and
// SGNTEST.DAT (two keys).
void create_stress_files(const std::string& dir);

struct StationPlan {
  std::string dir;
  std::string log_path;
  int station = 0;    // tags records "s<station>-<n>"
  long operations = 0;
  uint64_t seed = 1;
};

// Runs the plan; returns the number of operations done. An engine stop is logged ("S FILE STOP
// code") and thrown on.
long run_station(const StationPlan& plan);

}  // namespace tav::storage::testing
