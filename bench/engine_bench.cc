// The engine's side: the same single-record work as SQLite's side, on a sign-out file opened with
// SHARE as the board opens it (so every operation takes the header lock and re-reads the header
// and the keys' tops), on 10,000 and 1,000,000 records; BUILD of both keys; and several processes
// changing one file at once against one process alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/process_race.h"
#include "bench/signout_rows.h"
#include "storage/tests/signout_fixture.h"

namespace tav::bench {
namespace {

namespace st = tav::storage;
using st::testing::SignoutFile;

void load_row(SignoutFile& f, uint64_t i) { to_record(make_row(i), f.record_bytes()); }

// A new file with `records` rows, added one by one as SQLite's side inserts its rows into a
// table whose indexes are already there: both sides' trees grow by inserts, with the room in
// their nodes that inserts leave. (A file made by BUILD has every key node full, so nearly every
// ADD at a random place would split a node.)
void make_file(const std::string& path, int64_t records) {
  st::Engine e;
  SignoutFile f(e, path);
  f.create_for_installation();
  f.OPEN();
  for (int64_t i = 1; i <= records && e.error_code() == 0; ++i) {
    load_row(f, static_cast<uint64_t>(i));
    f.ADD();
  }
  if (e.error_code() != 0) throw std::runtime_error("make " + path + ": " + e.error_text());
  f.CLOSE();
}

// One file of one size, made on first use and shared by the benchmarks of that size.
class LazyFile {
 public:
  LazyFile(std::string path, int64_t records) : path_(std::move(path)), records_(records) {}
  const std::string& path() {
    if (!made_) {
      make_file(path_, records_);
      made_ = true;
    }
    return path_;
  }
  int64_t records() const { return records_; }

 private:
  std::string path_;
  int64_t records_;
  bool made_ = false;
};

// A station with the file shared, for the single-record benchmarks.
struct Station {
  explicit Station(const std::string& path) : file(engine, path) {
    file.SHARE();
    if (engine.error_code() != 0) throw std::runtime_error("share: " + engine.error_text());
  }
  ~Station() { file.CLOSE(); }
  bool failed(benchmark::State& state) {
    if (engine.error_code() == 0) return false;
    state.SkipWithError(engine.error_text().c_str());
    return true;
  }
  st::Engine engine;
  SignoutFile file;
};

void bm_add(benchmark::State& state, LazyFile& lazy) {
  Station s(lazy.path());
  uint64_t next = static_cast<uint64_t>(lazy.records()) + 1;
  std::vector<int32_t> added;
  auto undo = [&] {
    for (int32_t r : added) {
      s.file.GET(r);
      s.file.DELETE();
    }
    added.clear();
  };
  for (auto _ : state) {
    load_row(s.file, next++);
    s.file.ADD();
    if (s.failed(state)) break;
    added.push_back(s.file.POINTER());
    if (added.size() == 1000) {  // back to the size (the slots are reused by the next ADDs)
      state.PauseTiming();
      undo();
      state.ResumeTiming();
    }
  }
  undo();
}

void bm_get_key(benchmark::State& state, LazyFile& lazy) {
  Station s(lazy.path());
  Rng rng(1);
  for (auto _ : state) {
    load_row(s.file, 1 + rng.below(static_cast<uint64_t>(lazy.records())));
    s.file.GET(s.file.TIME_KEY);
    if (s.failed(state)) break;
  }
}

// GET by number and PUT: the record must be current to be put, as after the board's HOLD + GET.
void bm_put(benchmark::State& state, LazyFile& lazy) {
  Station s(lazy.path());
  Rng rng(2);
  for (auto _ : state) {
    s.file.GET(static_cast<int32_t>(1 + rng.below(static_cast<uint64_t>(lazy.records()))));
    s.file.RETURN_DATE = s.file.DUE_DATE;
    s.file.RETURN_TIME = static_cast<int32_t>(1 + rng.below(8640000));
    s.file.PUT();
    if (s.failed(state)) break;
  }
}

// The key changes are undone now and then (untimed), so that the lookups by key of the other
// benchmarks, which may run between this one's repetitions, find every row.
void bm_put_key(benchmark::State& state, LazyFile& lazy) {
  Station s(lazy.path());
  Rng rng(3);
  std::vector<std::pair<int32_t, int32_t>> changed;  // record, OUT_TIME before
  auto undo = [&] {
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
      s.file.GET(it->first);
      s.file.OUT_TIME = it->second;
      s.file.PUT();
    }
    changed.clear();
  };
  for (auto _ : state) {
    auto r = static_cast<int32_t>(1 + rng.below(static_cast<uint64_t>(lazy.records())));
    s.file.GET(r);
    changed.emplace_back(r, static_cast<int32_t>(s.file.OUT_TIME));
    s.file.OUT_TIME = static_cast<int32_t>(1 + rng.below(8640000));
    s.file.PUT();
    if (s.failed(state)) break;
    if (changed.size() == 1000) {
      state.PauseTiming();
      undo();
      state.ResumeTiming();
    }
  }
  undo();
}

void bm_delete(benchmark::State& state, LazyFile& lazy) {
  Station s(lazy.path());
  std::vector<int32_t> order(static_cast<size_t>(lazy.records()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i + 1);
  Rng rng(4);
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);
  size_t pos = 0, refill = std::min<size_t>(order.size() / 2, 20000);
  std::vector<st::testing::SignoutRecord> gone;
  auto restore = [&] {  // the same rows again (into the freed slots)
    for (const st::testing::SignoutRecord& r : gone) {
      s.file.record() = r;
      s.file.ADD();
    }
    gone.clear();
  };
  for (auto _ : state) {
    s.file.GET(order[pos]);
    gone.push_back(s.file.record());
    s.file.DELETE();
    if (s.failed(state)) break;
    if (++pos == refill) {
      state.PauseTiming();
      restore();
      pos = 0;
      // The restored rows sit in other slots now: take the next victims among all live ones.
      for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i + 1);
      for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);
      state.ResumeTiming();
    }
  }
  restore();
}

void bm_next_key(benchmark::State& state, LazyFile& lazy) {
  Station s(lazy.path());
  s.file.SET(s.file.TIME_KEY);
  for (auto _ : state) {
    s.file.NEXT();
    if (s.engine.error_code() != 0) {
      s.file.SET(s.file.TIME_KEY);
      s.file.NEXT();
    }
  }
}

void bm_build(benchmark::State& state, LazyFile& lazy) {
  const std::string& path = lazy.path();
  st::Engine e;
  for (auto _ : state) {
    SignoutFile f(e, path);
    f.BUILD();
    if (e.error_code() != 0) state.SkipWithError(e.error_text().c_str());
  }
}

// `procs` processes sharing `ops` operations (ADD, GET + PUT, GET by key in turn) on one file.
// Every run starts from the same fresh file and does the same work in all, so that the file
// grows alike and one process and four are timed on the same thing.
void bm_processes(benchmark::State& state, LazyFile& lazy, int procs, int64_t ops) {
  const std::string& path = lazy.path();
  const uint64_t records = static_cast<uint64_t>(lazy.records());
  time_processes(
      state, procs, ops, [&] { make_file(path, lazy.records()); },
      [&](int p, int64_t share) -> std::function<bool()> {
        auto s = std::make_shared<Station>(path);
        return [s, p, share, records] {
          Rng rng(100 + static_cast<uint64_t>(p));
          for (int64_t i = 0; i < share; ++i) {
            switch (i % 3) {
              case 0:
                load_row(s->file, 5000000 + static_cast<uint64_t>(p) * 1000000 + static_cast<uint64_t>(i));
                s->file.ADD();
                break;
              case 1:
                s->file.GET(static_cast<int32_t>(1 + rng.below(records)));
                s->file.RETURN_TIME = static_cast<int32_t>(1 + rng.below(8640000));
                s->file.PUT();
                break;
              default:
                load_row(s->file, 1 + rng.below(records));
                s->file.GET(s->file.TIME_KEY);
                break;
            }
            if (s->engine.error_code() != 0) return false;
          }
          return true;
        };
      });
}

}  // namespace

void register_engine_benchmarks(const BenchConfig& config) {
  std::map<int64_t, std::shared_ptr<LazyFile>> files;
  auto file = [&](int64_t n) {
    auto& f = files[n];
    if (!f) f = std::make_shared<LazyFile>(config.dir + "/E" + std::to_string(n) + ".DAT", n);
    return f;
  };
  for (int64_t n : config.sizes) {
    auto lazy = file(n);
    auto reg = [&](const char* op, void (*fn)(benchmark::State&, LazyFile&)) {
      benchmark::RegisterBenchmark(("engine/" + std::string(op) + "/" + std::to_string(n)).c_str(),
                                   [lazy, fn](benchmark::State& st) { fn(st, *lazy); });
    };
    reg("add", bm_add);
    reg("get_key", bm_get_key);
    reg("put", bm_put);
    reg("put_key", bm_put_key);
    reg("delete", bm_delete);
    reg("next_key", bm_next_key);
  }
  // BUILD packs every key node full, which would change what ADD and DELETE meet on the file of
  // that size; it gets a file of its own.
  auto big = std::make_shared<LazyFile>(config.dir + "/B" + std::to_string(config.build_size) + ".DAT",
                                        config.build_size);
  benchmark::RegisterBenchmark(("engine/build/" + std::to_string(config.build_size)).c_str(),
                               [big](benchmark::State& st) { bm_build(st, *big); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  auto shared = std::make_shared<LazyFile>(config.dir + "/PROCS.DAT", 10000);
  for (int procs : {1, 4}) {
    int64_t ops = config.concurrent_ops;
    benchmark::RegisterBenchmark(("engine/procs" + std::to_string(procs) + "/" + std::to_string(ops)).c_str(),
                                 [shared, procs, ops](benchmark::State& st) { bm_processes(st, *shared, procs, ops); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace tav::bench
