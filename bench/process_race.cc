#include "bench/process_race.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace tav::bench {

double race_processes(int procs, const std::function<std::function<bool()>(int)>& ready) {
  int ready_pipe[2];
  int start_pipe[2];
  if (::pipe(ready_pipe) != 0) return -1;
  if (::pipe(start_pipe) != 0) {
    ::close(ready_pipe[0]);
    ::close(ready_pipe[1]);
    return -1;
  }
  std::vector<pid_t> kids;
  for (int p = 0; p < procs; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready_pipe[0]);
      ::close(start_pipe[1]);
      int code = 2;
      try {
        std::function<bool()> work = ready(p);
        char c = 'r';
        (void)!::write(ready_pipe[1], &c, 1);
        ::close(ready_pipe[1]);  // so that one dying before this cannot leave the parent waiting
        // Blocks until the parent closes its end: the start signal for all at once.
        (void)!::read(start_pipe[0], &c, 1);
        code = work() ? 0 : 1;
      } catch (...) {
        code = 2;
      }
      ::_exit(code);
    }
    if (pid > 0) kids.push_back(pid);
  }
  ::close(ready_pipe[1]);
  ::close(start_pipe[0]);
  // Each process says it is ready with one byte and closes its end; the read ends early once
  // every end is closed, which is also what a process dying before it is ready does.
  char c;
  int readied = 0;
  while (readied < static_cast<int>(kids.size()) && ::read(ready_pipe[0], &c, 1) == 1) ++readied;
  auto t0 = std::chrono::steady_clock::now();
  ::close(start_pipe[1]);
  bool ok = static_cast<int>(kids.size()) == procs && readied == procs;
  for (pid_t k : kids) {
    int status = 0;
    ::waitpid(k, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  auto t1 = std::chrono::steady_clock::now();
  ::close(ready_pipe[0]);
  return ok ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void time_processes(benchmark::State& state, int procs, int64_t ops, const std::function<void()>& fresh,
                    const std::function<std::function<bool()>(int, int64_t)>& ready) {
  const int64_t share = ops / procs;
  for (auto _ : state) {
    fresh();
    double seconds = race_processes(procs, [&](int p) { return ready(p, share); });
    if (seconds < 0) {
      state.SkipWithError("a process failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * share * procs);
}

}  // namespace tav::bench
