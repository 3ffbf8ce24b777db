// The board's start-up on a large office: opening the eight files, preparing the day (purge,
// planned absences, holidays) and showing the first page, until the board waits for a key.
// The office has 1,000 staff, 50,000 planner entries and 5,000 open sign-outs; the scripted
// screen stands in for the terminal and the clock is fixed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/open_files.h"
#include "kit/station.h"
#include "board/tav.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/scripted_backend.h"

namespace tav::bench {
namespace {

constexpr int kStaff = 1000;
constexpr int kPlannerEntries = 50000;
constexpr int kSignouts = 5000;
const int32_t kToday = storage::make_date(3, 17, 2026);

StationSetup office_setup(const std::string& dir) {
  StationSetup s;
  s.environment = [](std::string_view name) -> std::optional<std::string> {
    if (name == "SNAME") return std::string("S0001");
    return std::nullopt;
  };
  s.directory = dir;
  return s;
}

std::string nickname(int i) {
  char name[12];
  std::snprintf(name, sizeof name, "S%04d", i);
  return name;
}

// Makes the office once per process; removed at exit.
class LargeOffice {
 public:
  LargeOffice() {
    char tmpl[] = "/tmp/tav-board-bench.XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    dir_ = tmpl;
    storage::FakeClock clock(kToday, storage::make_time(9, 0));
    ui::ScriptedBackend backend;
    Station st(backend, clock, office_setup(dir_));
    for (const Station::OpenedFile& f : st.files_in_opening_order()) {
      f.file.create_for_installation();
      f.file.CLOSE();
    }
    G_OPENFILES(st);
    st.TAV.CLEAR();
    st.TAV.MANAGER_ID = "S0000";
    st.TAV.ADD();
    st.MUL.CLEAR();
    st.MUL.CODE = "V";
    st.MUL.DESCRIPTION = "Vacation";
    st.MUL.ADD();
    for (int i = 0; i < kStaff; ++i) {
      st.STF.CLEAR();
      st.STF.NICKNAME = nickname(i);
      st.STF.FULL_NAME = "Staff member " + nickname(i);
      st.STF.HOURS_FROM = storage::make_time(8, 0) + (i % 8) * 6000;
      st.STF.ADD();
    }
    // Fifty three-day absences per person, ten days apart: about three in ten people are away
    // on the day.
    const int per_person = kPlannerEntries / kStaff;
    for (int p = 0; p < kStaff; ++p) {
      for (int k = 0; k < per_person; ++k) {
        st.VAC.CLEAR();
        st.VAC.PERSON = nickname(p);
        st.VAC.START_DATE = kToday - 250 + (p % 10) + 10 * k;
        st.VAC.ENDING_DATE = st.VAC.START_DATE + 2;
        st.VAC.TYPE = "V";
        st.VAC.ADD();
      }
    }
    // Open sign-outs of the last five days, due back in the coming days.
    for (int i = 0; i < kSignouts; ++i) {
      st.SGN.CLEAR();
      st.SGN.PERSON = nickname(i % kStaff);
      st.SGN.OUT_DATE = kToday - (i % 5);
      st.SGN.OUT_TIME = storage::make_time(7, 0) + i * 100;
      st.SGN.REASON = "Errand";
      st.SGN.DUE_DATE = kToday + 1 + (i % 3);
      st.SGN.DUE_TIME = storage::make_time(17, 0);
      st.SGN.ADD();
    }
  }
  ~LargeOffice() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

LargeOffice& office() {
  static LargeOffice o;
  return o;
}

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
