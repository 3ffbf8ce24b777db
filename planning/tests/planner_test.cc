// The multi-day planner: the personal list bounded to the user's own entries, the master kept
// for the manager, the empty list, and the form's calendar openings, duplicate ending date,
// activity code look-up and concurrent change.
#include "planning/planner.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "planning/activity_codes.h"
#include "planning/tests/planning_fixture.h"

namespace tav {
namespace {

using testing::add_code;
using testing::add_vacation;
using testing::kCalendarTitleCol;
using testing::kCalendarTitleRow;
using testing::kPlannerFormLeft;
using testing::kPlannerFormTop;
using testing::kPlannerListLeft;
using testing::kPlannerListTop;
using testing::kSelectReasonLeft;
using testing::kSelectReasonTop;
using testing::OfficeStation;

struct PlannerTest : testing::PlanningOffice {
  // The nicknames on the planner list's rows, blank rows left out.
  std::vector<std::string> listed(const OfficeStation& s) const {
    std::vector<std::string> names;
    for (int r = 0; r < 13; ++r) {
      std::string name = s.text(kPlannerListTop + 4 + r, kPlannerListLeft + 2, 10);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty()) names.push_back(name);
    }
    return names;
  }
  std::string form_text(const OfficeStation& s, int row, int col, int width) const {
    return s.text(kPlannerFormTop + row - 1, kPlannerFormLeft + col - 1, width);
  }
  std::string calendar_title(const OfficeStation& s) const {
    return s.text(kCalendarTitleRow, kCalendarTitleCol, 15);
  }
  int form_cursor_row(const OfficeStation& s) const { return cursor_row(s) - kPlannerFormTop + 1; }
};

TEST_F(PlannerTest, PersonalPlannerShowsOnlyTheUsersOwnEntries) {
  // Neighbours in key order on both sides, more of them than a page, and jo's entries in
  // between, one of them typed in another letter case by the manager.
  for (int i = 1; i <= 15; ++i) add_vacation(boss.st, "jim", day(1, i), day(1, i), "V");
  for (int i = 1; i <= 4; ++i) add_vacation(boss.st, "jo", day(4, i), day(4, i), "V");
  add_vacation(boss.st, "JO", day(5, 1), day(5, 2), "V");
  for (int i = 1; i <= 15; ++i) add_vacation(boss.st, "joe", day(2, i), day(2, i), "V");
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
  };
  const Case cases[] = {
      {"first page", {}},
      {"Up past the top", {"Up", "Up", "PgUp", "Ctrl+PgUp", "Up"}},
      {"Down past the bottom", {"Down", "Down", "Down", "Down", "Down", "Down", "Down"}},
      {"PgDn and the last page", {"PgDn", "PgDn", "Ctrl+PgDn", "Down", "PgDn"}},
      {"a locator naming a neighbour", {"j", "i", "m"}},
      {"a locator past everyone", {"z", "z"}},
      {"a locator before everyone", {"a", "Down", "Up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jo.st.ACTION = Request::kDone;
    jo.run_to_end(c.keys, [&] { VACATION_TBL(jo.st); });
    const std::vector<std::string> names = listed(jo);
    EXPECT_EQ(names.size(), 5u);
    for (const std::string& n : names) EXPECT_TRUE(n == "jo" || n == "JO") << n;
  }
}

TEST_F(PlannerTest, DelInThePersonalPlannerRemovesTheHighlightedEntryAfterEnter) {
  add_vacation(boss.st, "jo", day(4, 1), day(4, 2), "V");
  add_vacation(boss.st, "jo", day(5, 1), day(5, 2), "V");
  add_vacation(boss.st, "joe", day(4, 1), day(4, 2), "V");
  jo.st.ACTION = Request::kDone;
  // Any key but Enter at the confirmation keeps the entry.
  jo.run_to_end({"Down", "Del", "x", "Enter"}, [&] { VACATION_TBL(jo.st); });
  EXPECT_EQ(jo.st.VAC.RECORDS(), 2);
  EXPECT_EQ(listed(jo), std::vector<std::string>{"jo"});
  EXPECT_EQ(jo.text(kPlannerListTop + 4, kPlannerListLeft + 14, 10), "04/01/2026");
}

TEST_F(PlannerTest, PersonalFormKeepsToTheUsersOwnEntries) {
  // An entry the manager gave to someone else after jo's list showed it.
  add_vacation(boss.st, "jim", day(4, 1), day(4, 2), "V");
  jo.st.VAC.GET(boss.st.VAC.POINTER());
  for (Request r : {Request::kChange, Request::kDelete}) {
    jo.st.ACTION = r;
    EXPECT_NO_THROW(VACATION_UPD(jo.st));  // no window waits for a key
    EXPECT_EQ(jo.st.ACTION, r);
  }
  EXPECT_EQ(jo.st.VAC.RECORDS(), 1);
}

TEST_F(PlannerTest, ManagerOnlyScreensRefuseOthersBeforeShowingAnything) {
  add_vacation(boss.st, "jo", day(4, 1), day(4, 2), "V");
  add_code(boss.st, "V", "acation");
  for (auto* procedure : {VAC_MSTR_TBL, ACTIVITY_TBL}) {
    jo.st.STATUS_MESSAGE.clear();
    jo.st.ACTION = Request::kDone;
    // With no key to give, a screen that waited would end the script.
    EXPECT_NO_THROW(procedure(jo.st));
    EXPECT_EQ(jo.st.STATUS_MESSAGE, "Restricted to System Manager");
    jo.st.ui().present();
    EXPECT_EQ(jo.text(25, 32, 30), " Restricted to System Manager ");
    EXPECT_EQ(jo.line(kPlannerListTop + 1), std::string(80, ' '));
  }
  // The manager sees everybody's entries.
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({}, [&] { VAC_MSTR_TBL(boss.st); });
  EXPECT_EQ(listed(boss), std::vector<std::string>{"jo"});
}

TEST_F(PlannerTest, EmptyPersonalPlannerOpensTheAddFormAndClosesWhenItIsCancelled) {
  add_vacation(boss.st, "jim", day(4, 1), day(4, 2), "V");
  jo.st.ACTION = Request::kDone;
  jo.run_to_end({}, [&] { VACATION_TBL(jo.st); });
  EXPECT_EQ(form_text(jo, 4, 18, 10), "jo        ");
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "Record will be Added");
  jo.backend.add({"Esc"});
  VACATION_TBL(jo.st);  // returns: nothing was added, so nothing to list
  EXPECT_EQ(jo.backend.keys_left(), 0u);
  EXPECT_EQ(jo.st.VAC.RECORDS(), 1);
}

TEST_F(PlannerTest, CalendarOpensAtTodayForTheStartAndAtTheStartForTheEnd) {
  add_code(boss.st, "V", "acation");
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    const char* title;
    int field_row;  // where the picked date goes back into
  };
  const Case cases[] = {
      {"blank start", {"Enter"}, "  March, 2026  ", 5},
      {"blank end", {"05/04/2026", "Enter", "Enter"}, "   May, 2026   ", 6},
      {"end before the start", {"05/04/2026", "Enter", "05/01/2026", "Enter"}, "   May, 2026   ", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    jo.st.VAC.CLEAR();
    jo.st.ACTION = Request::kAdd;
    jo.run_to_end(c.keys, [&] { VACATION_UPD(jo.st); });
    EXPECT_EQ(calendar_title(jo), c.title);
  }
  // The day picked is filled in and the field entered again, where it can still be changed.
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.run_to_end({"Enter", "Enter"}, [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(form_text(jo, 5, 18, 10), "03/14/2026");
  EXPECT_EQ(form_cursor_row(jo), 5);
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.backend.add({"05/04/2026", "Enter", "Enter", "Right", "Enter", "Enter", "V", "Enter", "Enter"});
  VACATION_UPD(jo.st);
  ASSERT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(jo.st.VAC.START_DATE, day(5, 4));
  EXPECT_EQ(jo.st.VAC.ENDING_DATE, day(5, 5));
}

TEST_F(PlannerTest, SameEndingDateForTheSamePersonIsRefusedAnotherEndIsNot) {
  add_code(boss.st, "V", "acation");
  add_vacation(boss.st, "jo", day(4, 6), day(4, 10), "V");
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.run_to_end({"04/06/2026", "Enter", "04/10/2026", "Enter"}, [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "CREATES DUPLICATE ENTRY");
  EXPECT_EQ(form_cursor_row(jo), 6);
  // Another person may end on that day; the same start with another end is accepted.
  add_vacation(boss.st, "joe", day(4, 1), day(4, 11), "V");
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.backend.add({"04/06/2026", "Enter", "04/11/2026", "Enter", "V", "Enter", "Enter"});
  VACATION_UPD(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(jo.st.VAC.RECORDS(), 3);
  // Changing an entry keeps its own ending date.
  jo.backend.add({"Enter", "Enter", "Enter", "Enter"});
  jo.st.ACTION = Request::kChange;
  VACATION_UPD(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
}

TEST_F(PlannerTest, UnknownCodeOpensSelectReasonAtTheNextCode) {
  for (const char* c : {"B", "C", "T", "V"}) add_code(boss.st, c, "something");
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.run_to_end({"04/06/2026", "Enter", "04/07/2026", "Enter", "S", "Enter"}, [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(jo.text(kSelectReasonTop + 18, kSelectReasonLeft + 8, 13), "Select Reason");
  // The bar starts on T, the code after S: its row is shown in the bar's colours.
  const int t_row = kSelectReasonTop + 1 + 2;
  EXPECT_EQ(jo.text(t_row, kSelectReasonLeft + 2, 10), "Tsomething");
  EXPECT_NE(jo.attr(t_row, kSelectReasonLeft + 2), jo.attr(t_row - 1, kSelectReasonLeft + 2));
  // Cancelled: back in Signout Type with nothing picked.
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.run_to_end({"04/06/2026", "Enter", "04/07/2026", "Enter", "S", "Enter", "Esc"}, [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(form_cursor_row(jo), 7);
  EXPECT_EQ(form_text(jo, 7, 18, 1), "S");
  EXPECT_EQ(form_text(jo, 8, 4, 24), std::string(24, ' '));
  // Picked: the code goes into the field, its text into row 8, and Enter stores.
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.backend.add({"04/06/2026", "Enter", "04/07/2026", "Enter", "S", "Enter", "Down", "Enter", "Enter"});
  VACATION_UPD(jo.st);
  ASSERT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(jo.st.VAC.TYPE.str(), "V");
}

TEST_F(PlannerTest, SelectReasonOnAnEmptyCodeFileKeepsTheCursorInSignoutType) {
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.run_to_end({"04/06/2026", "Enter", "04/07/2026", "Enter", "V", "Enter"}, [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(form_cursor_row(jo), 7);
  EXPECT_EQ(jo.st.VAC.RECORDS(), 0);
}

TEST_F(PlannerTest, CompletionPointTakesOnlyEnterAndEntriesAreScheduled) {
  add_code(boss.st, "V", "acation");
  jo.st.VAC.CLEAR();
  jo.st.ACTION = Request::kAdd;
  jo.run_to_end({"04/06/2026", "Enter", "04/07/2026", "Enter", "v", "Enter", "x", "Space"},
                [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(jo.st.VAC.RECORDS(), 0);
  EXPECT_EQ(form_text(jo, 8, 4, 24), "Vacation                ");
  EXPECT_EQ(form_text(jo, 9, 4, 24), "   Activity Scheduled   ");
  // The master form too: the person typed, every entry scheduled.
  boss.st.VAC.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.backend.add({"joe", "Enter", "04/06/2026", "Enter", "04/07/2026", "Enter", "V", "Enter", "Enter"});
  VAC_MSTR_UPD(boss.st);
  ASSERT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.VAC.PERSON.str(), "joe");
  EXPECT_EQ(boss.st.VAC.EXPIRED, 0);
  // An expired entry says so.
  boss.st.VAC.EXPIRED = 1;
  boss.st.VAC.PUT();
  boss.st.ACTION = Request::kChange;
  boss.run_to_end({}, [&] { VAC_MSTR_UPD(boss.st); });
  EXPECT_EQ(form_text(boss, 9, 4, 24), "   Activity Completed   ");
}

TEST_F(PlannerTest, MasterFormPicksStaffForAnUnknownNickname) {
  add_code(boss.st, "V", "acation");
  boss.st.VAC.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.run_to_end({"jox", "Enter", "Esc"}, [&] { VAC_MSTR_UPD(boss.st); });
  EXPECT_EQ(form_cursor_row(boss), 4);  // cancelled: back on Staff
  boss.st.VAC.CLEAR();
  boss.st.ACTION = Request::kAdd;
  // The staff list starts at the first nickname after "jox": joe.
  boss.backend.add({"jox", "Enter", "Enter", "04/06/2026", "Enter", "04/07/2026", "Enter", "V", "Enter", "Enter"});
  VAC_MSTR_UPD(boss.st);
  ASSERT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.VAC.PERSON.str(), "joe");
}

TEST_F(PlannerTest, ChangeByAnotherStationShowsTheirVersion) {
  add_code(boss.st, "V", "acation");
  add_code(boss.st, "C", "ourse");
  add_vacation(boss.st, "jo", day(4, 6), day(4, 7), "V");
  const int32_t record = boss.st.VAC.POINTER();
  on_next_idle(jo, [&] {
    boss.st.VAC.GET(record);
    boss.st.VAC.ENDING_DATE = day(4, 9);
    boss.st.VAC.PUT();
  });
  jo.st.VAC.GET(record);
  jo.st.ACTION = Request::kChange;
  jo.run_to_end({"Idle", "Enter", "04/08/2026", "Enter", "Enter", "Enter"}, [&] { VACATION_UPD(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "CHANGED BY ANOTHER STATION");
  EXPECT_EQ(form_text(jo, 6, 18, 10), "04/09/2026");
  // A second pass stores the user's edit.
  jo.backend.add({"Enter", "04/08/2026", "Enter", "C", "Enter", "Enter"});
  VACATION_UPD(jo.st);
  ASSERT_EQ(jo.st.ACTION, Request::kDone);
  boss.st.VAC.GET(record);
  EXPECT_EQ(boss.st.VAC.ENDING_DATE, day(4, 8));
  EXPECT_EQ(boss.st.VAC.TYPE.str(), "C");
}

}  // namespace
}  // namespace tav
