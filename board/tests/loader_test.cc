// Preparing the board date: what the purge removes and keeps, the entries planned absences and
// holidays make, and that the planner wins over a holiday.
#include "board/loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/tests/office_fixture.h"
#include "storage/date_time.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;
using testing::add_code;
using testing::add_holiday;
using testing::add_signout;
using testing::add_staff;
using testing::add_vacation;
using testing::Office;
using testing::OfficeStation;
using testing::signout;
using testing::signouts;

// Tuesday 17 March 2026.
const int32_t kMonday = make_date(3, 16, 2026);
// Dates are whole-day counts, so adding one gives the next day: kTuesday is kMonday + 1 and
// kThursday is kMonday + 3.
const int32_t kTuesday = kMonday + 1;
const int32_t kWednesday = kMonday + 2;
const int32_t kThursday = kMonday + 3;

// Returns the first entry naming the person, or null if none does; the pointer points into `all`
// and is valid only while that vector lives unchanged.
const SignoutEntry* find(const std::vector<SignoutEntry>& all, const std::string& person) {
  auto it = std::find_if(all.begin(), all.end(), [&](const SignoutEntry& e) { return e.person == person; });
  return it == all.end() ? nullptr : &*it;
}

// With the board on kTuesday, three of the seven entries stay: one due yesterday, one due
// tomorrow, and one signed in today. The two due two or more days back, the one with no due date
// and the one signed in yesterday are purged.
TEST(Loader, PurgesFinishedEntriesAndKeepsOpenOnes) {
  Office office;
  OfficeStation s(office, "jo", kTuesday);
  add_signout(s.st, signout("open", kMonday, make_time(9, 0), kMonday));           // due yesterday
  add_signout(s.st, signout("late", kMonday - 2, make_time(9, 0), kMonday - 2));   // due 3 days ago
  add_signout(s.st, signout("twodays", kMonday - 1, make_time(9, 0), kMonday - 1));// due 2 days ago
  add_signout(s.st, signout("nodue", kTuesday, make_time(9, 0), 0));
  add_signout(s.st, signout("later", kWednesday, make_time(9, 0), kWednesday));
  SignoutEntry back_yesterday = signout("backmon", kMonday, make_time(9, 0), kTuesday);
  back_yesterday.return_date = kMonday;
  add_signout(s.st, back_yesterday);
  SignoutEntry back_today = signout("backtue", kTuesday, make_time(8, 0), kTuesday);
  back_today.return_date = kTuesday;
  add_signout(s.st, back_today);

  TAV_LOADER(s.st);
  EXPECT_EQ(s.st.BOARD_DATE, kTuesday);
  std::vector<std::string> left;
  // signouts returns record order, so the names are sorted before comparing with the expected
  // list.
  for (const SignoutEntry& e : signouts(s.st)) left.push_back(e.person);
  std::sort(left.begin(), left.end());
  // An entry signed in today stays until tomorrow; it is no longer listed.
  EXPECT_EQ(left, (std::vector<std::string>{"backtue", "later", "open"}));
}

// A plan covering the board date makes one entry per staff member. Ann's Monday–Wednesday "V" plan
// gives: out today at her start time, since Monday, due Thursday (the day after the plan ends) at
// that same time, and reason code plus description, "V" + "Vacation". Plans for an unknown person,
// or ones starting after the board date, add nothing.
TEST(Loader, PlannedAbsenceBecomesASignOut) {
  Office office;
  OfficeStation s(office, "jo", kTuesday);
  add_staff(s.st, "ann", make_time(8, 30));
  add_staff(s.st, "bob", make_time(8, 0));
  add_code(s.st, "V", "Vacation");
  add_vacation(s.st, "ann", kMonday, kWednesday, "V");
  add_vacation(s.st, "bob", kTuesday, kTuesday, "X");          // no such activity code
  add_vacation(s.st, "ghost", kMonday, kWednesday, "V");       // not a member of staff
  add_vacation(s.st, "bob", kThursday, kThursday + 1, "V");    // not yet

  // The board date set here is the day the plans are matched against.
  s.st.BOARD_DATE = kTuesday;
  TAV_LOADER(s.st);
  std::vector<SignoutEntry> all = signouts(s.st);
  ASSERT_EQ(all.size(), 2u);
  const SignoutEntry* ann = find(all, "ann");
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->out_date, kTuesday);
  EXPECT_EQ(ann->out_time, make_time(8, 30));
  EXPECT_EQ(ann->since_date, kMonday);
  EXPECT_EQ(ann->since_time, make_time(8, 30));
  EXPECT_EQ(ann->reason, "VVacation");
  EXPECT_EQ(ann->due_date, kThursday);
  EXPECT_EQ(ann->due_time, make_time(8, 30));
  EXPECT_EQ(ann->return_date, 0);
  const SignoutEntry* bob = find(all, "bob");
  ASSERT_NE(bob, nullptr);
  // An unknown activity code still signs bob out, with an empty reason. His plan ends Tuesday, so
  // he is due Wednesday.
  EXPECT_EQ(bob->reason, "");
  EXPECT_EQ(bob->due_date, kWednesday);

  // Run again (another station starting): nothing is added twice.
  TAV_LOADER(s.st);
  // The loader recognises the entries it made before and does not add them a second time.
  EXPECT_EQ(signouts(s.st).size(), 2u);
}

// A holiday on the board date signs out every staff member who has no plan, with the holiday's
// name as reason. Ann's vacation is kept instead. The Thursday holiday adds nothing on Tuesday.
TEST(Loader, HolidaySignsEveryoneOutAndThePlannerWins) {
  Office office;
  OfficeStation s(office, "jo", kTuesday);
  add_staff(s.st, "ann", make_time(8, 30));
  add_staff(s.st, "bob", make_time(8, 0));
  add_staff(s.st, "cy", make_time(9, 0));
  add_code(s.st, "V", "Vacation");
  add_vacation(s.st, "ann", kMonday, kWednesday, "V");
  add_holiday(s.st, kTuesday, "Spring Day");
  add_holiday(s.st, kThursday, "Other Day");

  s.st.BOARD_DATE = kTuesday;
  TAV_LOADER(s.st);
  std::vector<SignoutEntry> all = signouts(s.st);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(find(all, "ann")->reason, "VVacation");
  for (const char* who : {"bob", "cy"}) {
    SCOPED_TRACE(who);
    const SignoutEntry* e = find(all, who);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->reason, "Spring Day");
    EXPECT_EQ(e->out_date, kTuesday);
    EXPECT_EQ(e->due_date, kWednesday);
    // A holiday entry is due back the next day at the hour it went out, and it has no since date.
    EXPECT_EQ(e->due_time, e->out_time);
    EXPECT_EQ(e->since_date, 0);
  }
  // Each holiday entry goes out at that person's own start time: 9:00 for cy.
  EXPECT_EQ(find(all, "cy")->out_time, make_time(9, 0));
}

TEST(Loader, SignedInTodayIsNotSignedOutAgain) {
  // Back early from a planned absence: starting another station the same day leaves the
  // person in.
  Office office;
  OfficeStation s(office, "jo", kTuesday);
  add_staff(s.st, "ann", make_time(8, 30));
  add_vacation(s.st, "ann", kMonday, kWednesday, "V");
  s.st.BOARD_DATE = kTuesday;
  TAV_LOADER(s.st);
  // After the first load, SET then NEXT reads the single record, ann's. Putting a return date and
  // time into it signs her in.
  s.st.SGN.SET();
  s.st.SGN.NEXT();
  s.st.SGN.RETURN_DATE = kTuesday;
  s.st.SGN.RETURN_TIME = make_time(10, 0);
  s.st.SGN.PUT();
  // The second run neither purges ann's entry, because it was signed in today, nor re-creates it
  // from the plan that still covers Tuesday.
  TAV_LOADER(s.st);
  std::vector<SignoutEntry> all = signouts(s.st);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].return_date, kTuesday);
}

}  // namespace
}  // namespace tav
