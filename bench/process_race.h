// Runs one piece of work in several processes at once and times them together: every process
// first gets ready (opens its files), then all start on one signal, and the time runs from that
// signal to the last exit. Forking and opening stay out of the figure, for one process as for four.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

namespace tav::bench {

// `ready(p)` runs in process p before the start and returns the work to time; the work returns
// false if it failed. The result is the seconds from the start to the last exit, or a negative
// number if any process failed.
double race_processes(int procs, const std::function<std::function<bool()>(int)>& ready);

// A benchmark of `procs` processes sharing `ops` operations: each iteration runs `fresh` (untimed,
// e.g. to make the file anew), then races the processes; `ready(p, share)` gets process p ready
// for its `share` of the operations. Reports the operations per second of all together.
void time_processes(benchmark::State& state, int procs, int64_t ops, const std::function<void()>& fresh,
                    const std::function<std::function<bool()>(int, int64_t)>& ready);

}  // namespace tav::bench
