// The sign-out and sign-in forms on an office: who may name the person, the defaults of the due
// and return fields, the calendar on empty or impossible dates, the prompts, and two stations
// storing the same entry.
#include "board/sign_in.h"
#include "board/sign_out.h"

#include <gtest/gtest.h>

#include "board/checker.h"
#include "board/tav.h"
#include "board/tests/office_fixture.h"
#include "storage/date_time.h"
#include "ui/scripted_backend.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;
using testing::add_signout;
using testing::add_staff;
using testing::Office;
using testing::OfficeStation;
using testing::signout;
using testing::signouts;

const int32_t kToday = testing::default_today();  // Saturday 14 March 2026

// The office's configuration with its manager.
void configure(Station& st, const std::string& manager) {
  st.TAV.CLEAR();
  st.TAV.MANAGER_ID = manager;
  st.TAV.ADD();
  ASSERT_EQ(st.engine().error_code(), 0);
}

// As the board does for Ins.
void new_entry(Station& st) {
  st.SGN.CLEAR();
  st.SGN.PERSON = st.USER_NAME;
  st.SGN.OUT_DATE = st.BOARD_DATE;
  st.ACTION = Request::kAdd;
}

// As the board does for Enter and Ctrl+Enter: the entry read by its record number.
void read_entry(Station& st, int32_t record) {
  st.SGN.GET(record);
  ASSERT_EQ(st.engine().error_code(), 0);
  st.ACTION = Request::kChange;
}

// Screen positions of the centred sign-out (12 x 52) and sign-in (14 x 52) windows.
constexpr int kOutTop = 7, kInTop = 6, kLeft = 15;

struct SignOutTest : ::testing::Test {
  SignOutTest() {
    configure(boss.st, "BOSS");
    add_staff(boss.st, "amy", make_time(9, 0));
    add_staff(boss.st, "jo", make_time(9, 0));
    for (OfficeStation* s : {&jo, &boss}) {
      s->st.USER_NAME = s == &jo ? "jo" : "BOSS";
      s->st.BOARD_DATE = kToday;
      s->st.TAV.GET(1);
    }
  }
  int cursor_row(const OfficeStation& s) const { return s.screen().cursor_row + 1; }
  int cursor_col(const OfficeStation& s) const { return s.screen().cursor_col + 1; }

  Office office;
  OfficeStation jo{office, "jo"};
  OfficeStation boss{office, "BOSS"};
};

TEST_F(SignOutTest, NonManagerSignsOutAsHimself) {
  new_entry(jo.st);
  jo.run_to_end({}, [&] { TAV_UPDATE(jo.st); });
  // The cursor starts on the sign-out date, not on the person.
  EXPECT_EQ(cursor_row(jo), kOutTop + 4);
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "Record will be Added");

  new_entry(jo.st);
  jo.backend.add({"Enter", "14:30", "Enter", "Lunch", "Enter", "Enter", "Enter", "Enter"});
  TAV_UPDATE(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  auto all = signouts(jo.st);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].person, "jo");
  EXPECT_EQ(all[0].out_date, kToday);
  EXPECT_EQ(all[0].out_time, make_time(14, 30));
  EXPECT_EQ(all[0].reason, "Lunch");
  EXPECT_EQ(all[0].due_date, kToday);              // the sign-out date
  EXPECT_EQ(all[0].due_time, make_time(15, 30));   // an hour later
  EXPECT_EQ(jo.st.SGN.POINTER(), all[0].record_number);

  // Esc on the date leaves: there is nothing before it for him.
  new_entry(jo.st);
  jo.backend.add({"Esc"});
  TAV_UPDATE(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kAdd);
}

TEST_F(SignOutTest, ManagerTestOfTheFormFollowsLetterCase) {
  struct Case {
    const char* user;
    int row;  // where the cursor starts
  };
  const Case cases[] = {{"BOSS", kOutTop + 3}, {"Boss", kOutTop + 4}, {"boss", kOutTop + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    boss.st.USER_NAME = c.user;
    new_entry(boss.st);
    boss.run_to_end({}, [&] { TAV_UPDATE(boss.st); });
    EXPECT_EQ(cursor_row(boss), c.row);
  }
}

TEST_F(SignOutTest, ManagerPicksAPersonWhoIsNoMemberOfStaff) {
  new_entry(boss.st);
  // "zed" is unknown: the staff list opens; Enter picks its first row, "amy".
  boss.backend.add({"zed", "Enter", "Ctrl+PgUp", "Enter", "Enter", "09:00", "Enter", "Lunch", "Ctrl+Enter"});
  TAV_UPDATE(boss.st);
  ASSERT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(signouts(boss.st).at(0).person, "amy");

  // Leaving the list without a pick puts the cursor back on the person.
  new_entry(boss.st);
  boss.run_to_end({"zed", "Enter", "Esc"}, [&] { TAV_UPDATE(boss.st); });
  EXPECT_EQ(cursor_row(boss), kOutTop + 3);
  EXPECT_EQ(boss.st.STATUS_MESSAGE, "Not on the staff list");

  // A member typed in another letter case stands as typed.
  new_entry(boss.st);
  boss.backend.add({"AMY", "Enter", "Enter", "09:00", "Enter", "Lunch", "Ctrl+Enter"});
  TAV_UPDATE(boss.st);
  ASSERT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(signouts(boss.st).at(1).person, "AMY");
}

TEST_F(SignOutTest, DueDefaults) {
  struct Case {
    const char* what;
    const char* typed;
    int32_t out_time;
    int32_t due_date, due_time;  // already in the entry
    int32_t want_date, want_time;
  };
  const Case cases[] = {
      {"an hour later", "14:30", make_time(14, 30), 0, 0, kToday, make_time(15, 30)},
      {"a typed due time stays", "14:30", make_time(14, 30), kToday + 1, make_time(17, 0), kToday + 1, make_time(17, 0)},
      {"past midnight: the next day", "23:30", make_time(23, 30), 0, 0, kToday + 1, make_time(0, 30)},
      {"past midnight, a later due date stays", "23:30", make_time(23, 30), kToday + 3, 0, kToday + 3, make_time(0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    add_signout(jo.st, signout("jo", kToday, make_time(8, 0), c.due_date, c.due_time));
    read_entry(jo.st, jo.st.SGN.POINTER());
    jo.backend.add({"Enter", c.typed, "Ctrl+Enter"});
    TAV_UPDATE(jo.st);
    ASSERT_EQ(jo.st.ACTION, Request::kDone);
    jo.st.SGN.GET(jo.st.SGN.POINTER());
    EXPECT_EQ(jo.st.SGN.OUT_TIME, c.out_time);
    EXPECT_EQ(jo.st.SGN.DUE_DATE, c.want_date);
    EXPECT_EQ(jo.st.SGN.DUE_TIME, c.want_time);
  }
}

TEST_F(SignOutTest, EmptyOutDateOpensTheCalendar) {
  new_entry(jo.st);
  jo.st.SGN.OUT_DATE = 0;
  // Space empties the date; the calendar opens on today; Left and Enter choose the 13th, and
  // the date field is entered again.
  jo.run_to_end({"Space", "Enter", "Left", "Enter"}, [&] { TAV_UPDATE(jo.st); });
  EXPECT_EQ(jo.st.SGN.OUT_DATE, kToday - 1);
  EXPECT_EQ(cursor_row(jo), kOutTop + 4);
  EXPECT_EQ(jo.text(kOutTop + 4, kLeft + 14, 10), "03/13/2026");
}

// Ctrl+Enter runs every check of the form: nothing is stored until the entry has a valid time,
// a reason and a due date; the cursor stops on the first field that fails, and the status line
// says why.
TEST_F(SignOutTest, CtrlEnterStopsOnTheFirstFieldThatFails) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    const char* status;
    int row, col;  // of the cursor, in the window
  } const cases[] = {
      {"Ins and at once Ctrl+Enter", {"Ctrl+Enter"}, "Sign-out time required", 5, 29},
      {"no reason", {"Enter", "14:30", "Ctrl+Enter"}, "Reason required", 6, 15},
      {"an impossible time", {"Enter", "25:99", "Ctrl+Enter"}, "Invalid time", 5, 29},
      {"an impossible date", {"02/30/26", "Ctrl+Enter"}, "Invalid date", 5, 15},
      {"an impossible due time", {"Enter", "14:30", "Enter", "Desk", "Enter", "Enter", "24:61", "Ctrl+Enter"},
       "Invalid time", 7, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_entry(jo.st);
    jo.backend.add(c.keys);
    EXPECT_THROW(TAV_UPDATE(jo.st), ui::ScriptExhausted);
    EXPECT_EQ(jo.st.STATUS_MESSAGE, c.status);
    EXPECT_EQ(cursor_row(jo), kOutTop + c.row - 1);
    EXPECT_EQ(cursor_col(jo), kLeft + c.col - 1);
    EXPECT_EQ(signouts(jo.st).size(), 0u);
  }
  // What was typed stays in the field to be corrected.
  EXPECT_EQ(jo.text(kOutTop + 6, kLeft + 28, 5), "24:61");
}

// The due date cannot be left empty: the calendar opens on the out date, and the field is entered
// again with the date chosen. Esc in the calendar leaves it empty, and the field is entered again.
TEST_F(SignOutTest, EmptyDueDateOpensTheCalendarOnTheOutDate) {
  new_entry(jo.st);
  jo.run_to_end({"02/10/2026", "Enter", "09:00", "Enter", "Desk", "Enter", "Space", "Enter"},
                [&] { TAV_UPDATE(jo.st); });
  bool calendar = false;
  for (int r = 1; r <= 25; ++r) calendar |= jo.line(r).find("February, 2026") != std::string::npos;
  EXPECT_TRUE(calendar);
  new_entry(jo.st);
  jo.backend.add({"02/10/2026", "Enter", "09:00", "Enter", "Desk", "Enter", "Space", "Enter", "Right", "Enter",
                  "Ctrl+Enter"});
  TAV_UPDATE(jo.st);
  ASSERT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(signouts(jo.st).at(0).due_date, make_date(2, 11, 2026));

  new_entry(jo.st);
  jo.run_to_end({"Enter", "09:00", "Enter", "Desk", "Enter", "Space", "Ctrl+Enter", "Esc"}, [&] { TAV_UPDATE(jo.st); });
  EXPECT_EQ(jo.st.SGN.DUE_DATE, 0);
  EXPECT_EQ(cursor_row(jo), kOutTop + 6);
  EXPECT_EQ(signouts(jo.st).size(), 1u);
}

// Enter on an impossible date says so and offers the calendar, as an empty date does.
TEST_F(SignOutTest, InvalidDateOffersTheCalendar) {
  new_entry(jo.st);
  jo.backend.add({"02/30/2026", "Enter", "Left", "Enter", "09:00", "Enter", "Desk", "Ctrl+Enter"});
  TAV_UPDATE(jo.st);
  ASSERT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(jo.backend.beeps(), 1);
  EXPECT_EQ(signouts(jo.st).at(0).out_date, kToday - 1);  // the calendar opens on today
}

TEST_F(SignOutTest, PromptPassesOnlyWithEnter) {
  new_entry(jo.st);
  jo.backend.add({"Enter", "10:00", "Enter", "Bank", "Enter", "Enter", "Enter", "x", "Tab", "Enter"});
  TAV_UPDATE(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(jo.backend.beeps(), 2);
}

// A sign-in records when the person came back: now (10:30 today in these tests), whether the
// entry was due back earlier or later.
TEST_F(SignOutTest, SignInStartsFromNow) {
  const int32_t dues[][2] = {{kToday - 1, make_time(17, 0)}, {kToday, make_time(16, 0)}};
  for (const auto& due : dues) {
    add_signout(jo.st, signout("jo", kToday - 1, make_time(9, 0), due[0], due[1]));
    const int32_t record = jo.st.SGN.POINTER();
    read_entry(jo.st, record);
    jo.run_to_end({}, [&] { TAV_SIGN_IN(jo.st); });
    EXPECT_EQ(jo.text(kInTop + 7, kLeft + 13, 10), "03/14/2026");
    EXPECT_EQ(jo.text(kInTop + 7, kLeft + 27, 5), "10:30");
    EXPECT_EQ(jo.st.STATUS_MESSAGE, "Record will be Changed");

    read_entry(jo.st, record);
    jo.backend.add({"Enter", "Enter", "Enter"});
    TAV_SIGN_IN(jo.st);
    EXPECT_EQ(jo.st.ACTION, Request::kDone);
    jo.st.SGN.GET(record);
    EXPECT_EQ(jo.st.SGN.RETURN_DATE, kToday);
    EXPECT_EQ(jo.st.SGN.RETURN_TIME, make_time(10, 30));
  }
}

TEST_F(SignOutTest, ReturnBeforeTheOutDateOpensTheCalendar) {
  add_signout(jo.st, signout("jo", kToday, make_time(9, 0), kToday, make_time(17, 0)));
  const int32_t record = jo.st.SGN.POINTER();
  read_entry(jo.st, record);
  // The 12th is before the out date: the calendar opens there; Right Right Enter is the 14th.
  jo.backend.add({"03/12/2026", "Enter", "Right", "Right", "Enter", "Enter", "Enter", "Enter"});
  TAV_SIGN_IN(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  jo.st.SGN.GET(record);
  EXPECT_EQ(jo.st.SGN.RETURN_DATE, kToday);
}

TEST_F(SignOutTest, TwoStationsSignInTheSameEntry) {
  add_signout(jo.st, signout("jo", kToday, make_time(9, 0), kToday, make_time(17, 0)));
  const int32_t record = jo.st.SGN.POINTER();
  read_entry(jo.st, record);
  read_entry(boss.st, record);
  // While jo's form is open, the manager signs the entry in at 16:00.
  auto done = std::make_shared<bool>(false);
  jo.st.ui().set_idle([&, done] {
    if (*done) return;
    *done = true;
    boss.backend.add({"Enter", "16:00", "Enter", "Enter"});
    TAV_SIGN_IN(boss.st);
    ASSERT_EQ(boss.st.ACTION, Request::kDone);
  });
  jo.run_to_end({"Idle", "Enter", "16:30", "Enter", "Enter"}, [&] { TAV_SIGN_IN(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "CHANGED BY ANOTHER STATION");
  EXPECT_EQ(jo.text(kInTop + 7, kLeft + 27, 5), "16:00");  // the stored version

  // Within one form, a second pass after the conflict stores.
  boss.st.SGN.GET(record);
  boss.st.SGN.RETURN_DATE = 0;
  boss.st.SGN.RETURN_TIME = 0;
  boss.st.SGN.PUT();
  read_entry(jo.st, record);
  read_entry(boss.st, record);
  *done = false;
  jo.backend.add({"Idle", "Enter", "16:30", "Enter", "Enter", "Enter", "16:45", "Enter", "Enter"});
  TAV_SIGN_IN(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  boss.st.SGN.GET(record);
  EXPECT_EQ(boss.st.SGN.RETURN_TIME, make_time(16, 45));
}

TEST_F(SignOutTest, ChangeOfAnEntryAnotherStationRemovedIsAddedAgain) {
  add_signout(jo.st, signout("jo", kToday, make_time(9, 0), kToday, make_time(17, 0)));
  const int32_t record = jo.st.SGN.POINTER();
  read_entry(jo.st, record);
  auto done = std::make_shared<bool>(false);
  jo.st.ui().set_idle([&, done] {
    if (*done) return;
    *done = true;
    boss.st.SGN.GET(record);
    boss.st.SGN.DELETE();
  });
  jo.backend.add({"Idle", "Enter", "Enter", "Dentist", "Ctrl+Enter"});
  TAV_UPDATE(jo.st);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  auto all = signouts(boss.st);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].reason, "Dentist");
  EXPECT_EQ(jo.st.SGN.POINTER(), all[0].record_number);
}

// Through the board: a completed sign-in clears the person's messages, and the flipped change
// toggle makes the board reload without the entry.
TEST_F(SignOutTest, SignInFromTheBoardCompletesThere) {
  add_signout(jo.st, signout("jo", kToday, make_time(9, 0), kToday, make_time(17, 0), "Dentist"));
  const int32_t record = jo.st.SGN.POINTER();
  testing::add_message(jo.st, "jo", 1);
  testing::add_message(jo.st, "jo", 2);
  testing::add_message(jo.st, "amy", 1);
  testing::ScriptedStation s(testing::office_setup(office, "jo"));
  // The board reloads at the first idle moment; the toggle flips once it has stood still for
  // kToggleQuietMs (each "Idle" is an idle interval of the station's clock, 100 ms).
  std::vector<std::string> keys = {"Enter", "Enter", "Enter", "Enter"};
  keys.insert(keys.end(), kToggleQuietMs / 100 + 2, "Idle");
  s.backend.advance_on_idle(&s.clock);
  s.backend.add(keys);
  EXPECT_THROW(TAV(s.st), ui::ScriptExhausted);
  boss.st.SGN.GET(record);
  EXPECT_EQ(boss.st.SGN.RETURN_DATE, kToday);
  EXPECT_EQ(boss.st.NTE.RECORDS(), 1);  // only amy's
  boss.st.TAV.GET(1);
  EXPECT_EQ(boss.st.TAV.CHANGE_TOGGLE, 1);
  EXPECT_EQ(s.text(5, 3, 10), "          ");  // the board reloaded without the entry
}

}  // namespace
}  // namespace tav
