// An office with BOSS as the system manager, jo and the members sorted just before and after him,
// and a few activity codes; the positions of the planning screens on the 80 x 25 screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "reference/tests/reference_fixture.h"

namespace tav::testing {

// Planner list (22 x 43, centred): rows at screen rows 6 to 18, the nickname at column 21.
constexpr int kPlannerListTop = 2, kPlannerListLeft = 19;
// Planner form (18 x 35, centred).
constexpr int kPlannerFormTop = 4, kPlannerFormLeft = 23;
// The calendar (11 x 26, centred): its title at row 2, column 5.
constexpr int kCalendarTitleRow = 9, kCalendarTitleCol = 32;
// Activity code list (23 x 33) and "Select Reason" (21 x 30), centred.
constexpr int kCodeListTop = 2, kCodeListLeft = 24;
constexpr int kSelectReasonTop = 3, kSelectReasonLeft = 26;

struct PlanningOffice : ReferenceOffice {
  PlanningOffice() {
    for (const char* n : {"BOSS", "jim", "jo", "joe"}) add_staff(boss.st, n, storage::make_time(9, 0));
  }

  static int32_t day(int month, int d) { return storage::make_date(month, d, 2026); }

  // Runs `f` once, the first time `s` waits for a key and the script says "Idle".
  static void on_next_idle(OfficeStation& s, std::function<void()> f) {
    auto once = std::make_shared<bool>(false);
    s.st.ui().set_idle([f = std::move(f), once] {
      if (*once) return;
      *once = true;
      f();
    });
  }
};

}  // namespace tav::testing
