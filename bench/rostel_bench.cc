// rostel on a large office: the whole command (a backward pass over the time key, holding each
// record while it is examined, formatting the line) per record, beside a plain pass over the
// same file in record order and a pass in key order without holds.
//
//   rostel_bench [--dir=PATH] [--records=N] [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>

#include "data/signout.h"
#include "rostel/rostel.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/engine.h"

namespace {

using tav::storage::make_date;
using tav::storage::make_time;

std::string g_dir;
int64_t g_records = 100000;
const int32_t kToday = make_date(3, 14, 2026);

// Discards what is written, so the figures are the command's, not the terminal's.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The office: sign-outs over the last 30 days, one in eight of them back in.
void make_office() {
  tav::storage::FakeClock clock(kToday, make_time(12, 0));
  tav::storage::Engine engine(tav::storage::posix_io(), clock);
  tav::data::SignoutFile f(engine);
  f.set_name(g_dir + "/SIGNOUT.DAT");
  f.create_for_installation();
  f.SHARE();
  for (int64_t i = 0; i < g_records; ++i) {
    f.CLEAR();
    f.PERSON = "P" + std::to_string(i % 5000);
    f.OUT_DATE = kToday - static_cast<int32_t>(i % 30);
    f.OUT_TIME = make_time(static_cast<int>(7 + i % 11), static_cast<int>(i % 60));
    f.REASON = "Meeting with a customer";
    f.DUE_DATE = kToday + 1;
    f.DUE_TIME = make_time(17, 0);
    if (i % 8 == 0) {
      f.RETURN_DATE = kToday;
      f.RETURN_TIME = make_time(16, 0);
    }
    f.ADD();
    if (engine.error_code() != 0) {
      std::cerr << "cannot fill the office: error " << engine.error_code() << "\n";
      std::exit(2);
    }
  }
  f.CLOSE();
}

void rostel(benchmark::State& state) {
  NullBuffer null;
  std::ostream out(&null);
  for (auto _ : state) {
    tav::storage::FakeClock clock(kToday, make_time(12, 0));
    tav::storage::Engine engine(tav::storage::posix_io(), clock);
    if (tav::run_rostel(engine, g_dir, out, std::cerr) != 0) state.SkipWithError("rostel failed");
  }
  state.SetItemsProcessed(state.iterations() * g_records);
}

void record_order_pass(benchmark::State& state) {
  for (auto _ : state) {
    tav::storage::Engine engine;
    tav::data::SignoutFile f(engine);
    f.set_name(g_dir + "/SIGNOUT.DAT");
    f.SHARE();
    int64_t n = 0;
    f.SET();
    for (f.NEXT(); engine.error_code() == 0; f.NEXT()) ++n;
    if (n != g_records) state.SkipWithError("short pass");
    f.CLOSE();
  }
  state.SetItemsProcessed(state.iterations() * g_records);
}

void key_order_pass_without_holds(benchmark::State& state) {
  for (auto _ : state) {
    tav::storage::Engine engine;
    tav::data::SignoutFile f(engine);
    f.set_name(g_dir + "/SIGNOUT.DAT");
    f.SHARE();
    int64_t n = 0;
    f.SET(f.TIME_KEY);
    for (f.PREVIOUS(); engine.error_code() == 0; f.PREVIOUS()) ++n;
    if (n != g_records) state.SkipWithError("short pass");
    f.CLOSE();
  }
  state.SetItemsProcessed(state.iterations() * g_records);
}

}  // namespace

int main(int argc, char** argv) {
  bool own_dir = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) {
      g_dir = argv[i] + 6;
      own_dir = false;
    } else if (std::strncmp(argv[i], "--records=", 10) == 0) {
      g_records = std::atoll(argv[i] + 10);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (own_dir) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavbench.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 2;
    g_dir = tmpl;
  }
  std::filesystem::create_directories(g_dir);
  make_office();

  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("rostel/whole_command", rostel)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("signout/record_order_pass", record_order_pass)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("signout/key_order_pass_no_holds", key_order_pass_without_holds)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (own_dir) std::filesystem::remove_all(g_dir);
  return 0;
}
