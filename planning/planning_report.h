// The planning report, "Today's Calendar" and "Future Calendar": DATE_SELECT, the "Planning
// Dates" window, and MAKE_ROSTEL, which gathers the planner entries and open sign-outs that
// start or end in a period into a work file and prints one line per absence, sorted by first
// day, 53 lines to a page.
#pragma once

#include <cstdint>

namespace tav {

class Station;

// The period of a run: the from and the through date.
struct PlanningPeriod {
  int32_t from = 0;
  int32_t through = 0;
};

// The "Planning Dates" window; ACTION is kDone when it was completed. Both dates start at 0.
void DATE_SELECT(Station& st, PlanningPeriod& period);

// All that follows once the period is known: the work file, both passes, the report or "No entries
// found". The work file is gone when it returns, whatever way.
void print_planning_report(Station& st, const PlanningPeriod& period);

// Mode 1: one day picked in the pop-up calendar ("Today's Calendar"); mode 2: a range typed in
// DATE_SELECT ("Future Calendar").
void MAKE_ROSTEL(Station& st, int mode);

// The options menu's entries.
void TODAYS_CALENDAR(Station& st);
void FUTURE_CALENDAR(Station& st);

}  // namespace tav
