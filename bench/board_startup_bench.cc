// The board's start-up on a large office: opening the eight files, preparing the day (purge,
// planned absences, holidays) and showing the first page, until the board waits for a key.
// The office is the large office of large_office.h; the scripted screen stands in for the
// terminal and the clock is fixed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/large_office.h"
#include "board/tav.h"
#include "kit/station.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/scripted_backend.h"

namespace tav::bench {
namespace {

// From the program's start to the board waiting for its first key; Esc then ends it.
void start(const std::string& dir) {
  storage::FakeClock clock(kToday, storage::make_time(9, 0));
  ui::ScriptedBackend backend({"Esc"});
  Station st(backend, clock, office_setup(dir));
  TAV(st);
}

void BM_BoardStartup(benchmark::State& state) {
  const std::string& dir = office().dir();
  start(dir);  // the day's planned absences are made once; every later start finds them
  for (auto _ : state) start(dir);
  state.counters["signouts"] = kSignouts;
  state.counters["planner"] = kPlannerEntries;
  state.counters["staff"] = kStaff;
}
BENCHMARK(BM_BoardStartup)->Name("board/startup/5000")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace tav::bench
