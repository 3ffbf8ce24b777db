// The two printed calendars on the large office (large_office.h): the monthly calendar of a busy
// month and of a quiet one, and the planning report of one day and of a 31-day range, each from
// the work file's creation to the last byte handed to the printer (a file that is thrown away).
// Reported per run and per selected entry (planner entries and open sign-outs together), beside
// the bare reading of the two files that every run does whatever it selects.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/large_office.h"
#include "kit/open_files.h"
#include "planning/mon_cal.h"
#include "planning/planning_report.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/scripted_backend.h"

namespace tav::bench {
namespace {

bool between(int32_t d, int32_t from, int32_t through) { return d >= from && d <= through; }

// What both reports select in a period: planner entries and open sign-outs that start or end in it.
int64_t selected(Station& st, int32_t from, int32_t through) {
  int64_t n = 0;
  st.VAC.SET();
  for (st.VAC.NEXT(); st.engine().error_code() == 0; st.VAC.NEXT()) {
    n += between(st.VAC.START_DATE, from, through) || between(st.VAC.ENDING_DATE, from, through);
  }
  st.SGN.SET();
  for (st.SGN.NEXT(); st.engine().error_code() == 0; st.SGN.NEXT()) {
    n += st.SGN.RETURN_DATE == 0 &&
         (between(st.SGN.OUT_DATE, from, through) || between(st.SGN.DUE_DATE, from, through));
  }
  st.engine().clear_error();
  return n;
}

void pick_first_marked(Station& st) {
  st.PR1.SET(st.PR1.MARKED_KEY);
  st.PR1.NEXT();
  if (st.engine().error_code() == 0) st.ACTION = Request::kDone;
}

struct ReportStation {
  ReportStation()
      : clock(kToday, storage::make_time(9, 0)),
        st(backend, clock, office_setup(office().dir(), "/dev/null")) {
    G_OPENFILES(st);
    st.USER_NAME = "S0001";
  }
  ui::ScriptedBackend backend;
  storage::FakeClock clock;
  Station st;
};

void per_entry(benchmark::State& state, int64_t entries) {
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["per_entry"] = benchmark::Counter(static_cast<double>(entries),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_MonthlyCalendar(benchmark::State& state) {
  ReportStation s;
  const int month = static_cast<int>(state.range(0));
  const int32_t first = storage::make_date(month, 1, 2026);
  const int32_t last = storage::make_date(month + 1, 1, 2026) - 1;
  for (auto _ : state) print_monthly_calendar(s.st, {month, month_name(month), 2026}, pick_first_marked);
  per_entry(state, selected(s.st, first, last));
}
// March is the busy month (the 5,000 open sign-outs fall in it); November is past the end of
// most planner entries.
BENCHMARK(BM_MonthlyCalendar)->Name("calendar/month")->Arg(3)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_PlanningReport(benchmark::State& state) {
  ReportStation s;
  const int32_t from = kToday, through = kToday + static_cast<int32_t>(state.range(0)) - 1;
  for (auto _ : state) print_planning_report(s.st, {from, through});
  per_entry(state, selected(s.st, from, through));
}
BENCHMARK(BM_PlanningReport)->Name("calendar/planning")->Arg(1)->Arg(31)->Unit(benchmark::kMillisecond);

// What every run costs before its own work: one pass over the whole planner and sign-out files.
void BM_BothPasses(benchmark::State& state) {
  ReportStation s;
  for (auto _ : state) benchmark::DoNotOptimize(selected(s.st, kToday, kToday));
  state.counters["records"] = kPlannerEntries + kSignouts;
}
BENCHMARK(BM_BothPasses)->Name("calendar/read_both_files")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav::bench
