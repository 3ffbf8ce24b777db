// The staff lists and form: the empty file, the locator, the unique
// nickname, the shift and telephone formats, the "System Manager" marker and request code 5.
#include "reference/staff.h"

#include <gtest/gtest.h>

#include "reference/tests/reference_fixture.h"

namespace tav {
namespace {

using storage::make_time;
using testing::add_staff;

struct StaffTest : testing::ReferenceOffice {};

// The staff form (11 x 51, centred) starts at screen row 8, column 15.
constexpr int kFormTop = 8, kFormLeft = 15;

// An empty file opens the add form at once. Esc there closes the list as well and stores nothing.
TEST_F(StaffTest, EmptyFileOpensTheAddFormAtOnce) {
  boss.st.ACTION = Request::kDone;
  boss.backend.add({"Esc"});
  STAFFING_TBL(boss.st);
  EXPECT_EQ(boss.backend.keys_left(), 0u);
  EXPECT_EQ(boss.st.STF.RECORDS(), 0);

  // Ctrl+Enter stores the record straight from the nickname field, and the list then shows BOSS.
  boss.run_to_end({"BOSS", "Ctrl+Enter"}, [&] { STAFFING_TBL(boss.st); });
  EXPECT_EQ(boss.st.STF.RECORDS(), 1);
  // The list (top-left at row 3, column 16) shows the new member.
  EXPECT_EQ(boss.text(7, 18, 10), "BOSS      ");
}

TEST_F(StaffTest, LocatorAndPick) {
  for (const char* n : {"Adam", "JOAN", "john", "kim", "zoe"}) add_staff(boss.st, n, make_time(9, 0));
  boss.st.ACTION = Request::kPick;
  // "jo" moves the bar to JOAN, the first nickname at or after the typed prefix, and Enter picks
  // it into the staff buffer.
  boss.backend.add({"jo", "Enter"});
  STAFF_TBL(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.STF.NICKNAME.str(), "JOAN");
  // The pick list has no form: Ins and Del do nothing, Esc leaves without a pick.
  boss.st.ACTION = Request::kPick;
  boss.backend.add({"Ins", "Del", "Esc"});
  STAFF_TBL(boss.st);
  // On Esc, ACTION stays kPick, which is how a caller tells that nothing was picked.
  EXPECT_EQ(boss.st.ACTION, Request::kPick);
  EXPECT_EQ(boss.st.STF.RECORDS(), 5);
}

TEST_F(StaffTest, RowsShowTheTelephone) {
  add_staff(boss.st, "amy", make_time(9, 0));
  boss.st.STF.AREA_CODE = 617;
  boss.st.STF.PHONE_NUMBER = 5551234;
  boss.st.STF.PUT();
  add_staff(boss.st, "bo", make_time(9, 0));
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({}, [&] { STAFFING_TBL(boss.st); });
  // The row starts at column 17, one past the window's left edge at 16. It runs 27 columns, the
  // width worked out in staff_row.
  EXPECT_EQ(boss.text(7, 17, 27), " amy        (617) 555-1234 ");
  // bo has no stored number, so his row is blank after the nickname.
  EXPECT_EQ(boss.text(8, 17, 27), " bo" + std::string(24, ' '));
}

TEST_F(StaffTest, DuplicateNicknameRefusedOnLeavingTheField) {
  add_staff(boss.st, "john", make_time(9, 0));
  boss.st.STF.CLEAR();
  boss.st.ACTION = Request::kAdd;
  // "JOHN" clashes with "john", so the key comparison ignores letter case.
  boss.run_to_end({"JOHN", "Enter"}, [&] { STAFF_UPD(boss.st); });
  EXPECT_EQ(boss.st.STATUS_MESSAGE, "CREATES DUPLICATE ENTRY");
  // kFormTop + 3 is the nickname row, so the cursor stayed on the field that was refused.
  EXPECT_EQ(cursor_row(boss), kFormTop + 3);
}

TEST_F(StaffTest, FormStoresShiftHoursAndTelephone) {
  boss.st.STF.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.backend.add({"zoe", "Enter", "Zoe Smith", "Enter", "Clerk", "Enter", "E", "Enter", "08:30",
                    "Enter", "16:30", "Enter", "617", "Enter", "5551234", "Enter"});
  STAFF_UPD(boss.st);
  ASSERT_EQ(boss.st.ACTION, Request::kDone);
  auto& STF = boss.st.STF;
  // The record was stored as "zoe", yet the lookup by "ZOE" finds it.
  STF.NICKNAME = "ZOE";
  STF.GET(STF.NICKNAME_KEY);
  ASSERT_EQ(boss.st.engine().error_code(), 0);
  EXPECT_EQ(STF.FULL_NAME.str(), "Zoe Smith");
  EXPECT_EQ(STF.SHIFT.str(), "E");
  EXPECT_EQ(STF.HOURS_FROM, make_time(8, 30));
  EXPECT_EQ(STF.HOURS_THRU, make_time(16, 30));
  EXPECT_EQ(int64_t{STF.AREA_CODE}, 617);
  EXPECT_EQ(int64_t{STF.PHONE_NUMBER}, 5551234);
}

TEST_F(StaffTest, SystemManagerMarkerFollowsLetterCase) {
  struct Case {
    const char* nickname;
    const char* marker;
  };
  for (const Case& c : {Case{"BOSS", "System Manager   "}, Case{"Boss", "                 "}}) {
    SCOPED_TRACE(c.nickname);
    boss.st.STF.CLEAR();
    boss.st.STF.NICKNAME = c.nickname;
    boss.st.ACTION = Request::kAdd;
    boss.run_to_end({}, [&] { STAFF_UPD(boss.st); });
    // The marker starts at window column 30, screen column 44, and is padded out to 17 characters.
    EXPECT_EQ(boss.text(kFormTop + 3, kFormLeft + 29, 17), c.marker);
  }
}

// kFillReserved writes into the record that already exists instead of appending one, so the count
// stays at 1 even though the status line says the record will be added.
TEST_F(StaffTest, RequestFiveIsAnAddWrittenInPlace) {
  add_staff(boss.st, "new", make_time(9, 0));
  const int32_t record = boss.st.STF.POINTER();
  boss.st.ACTION = Request::kFillReserved;
  boss.run_to_end({}, [&] { STAFF_UPD(boss.st); });
  EXPECT_EQ(boss.st.STATUS_MESSAGE, "Record will be Added");
  boss.st.STF.GET(record);
  boss.st.ACTION = Request::kFillReserved;
  boss.backend.add({"Enter", "New Person", "Ctrl+Enter"});
  STAFF_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.STF.RECORDS(), 1);
  boss.st.STF.GET(record);
  EXPECT_EQ(boss.st.STF.FULL_NAME.str(), "New Person");
}

// Deleting one's own staff record or the manager's asks first: N (or Esc) keeps it, Y goes on
// to the usual Enter to delete. Anybody else's record is deleted as before.
TEST_F(StaffTest, DeletingOwnOrManagersRecordAsksFirst) {
  struct Case {
    const char* user;
    const char* nickname;
    std::vector<std::string> keys;
    // A null question means the delete goes straight to the usual "Press Enter to Delete" prompt.
    const char* question;  // nullptr: none asked
    bool deleted;
  } const cases[] = {
      {"BOSS", "boss", {"N"}, "Delete your own record? (Y/N)", false},
      {"BOSS", "BOSS", {"Esc"}, "Delete your own record? (Y/N)", false},
      {"BOSS", "BOSS", {"x", "y", "Enter"}, "Delete your own record? (Y/N)", true},
      {"amy", "boss", {"Y", "Enter"}, "Delete manager's record? (Y/N)", true},
      {"BOSS", "kim", {"Enter"}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " deletes " + c.nickname);
    boss.st.USER_NAME = c.user;
    add_staff(boss.st, c.nickname, make_time(9, 0));
    boss.st.STF.NICKNAME = c.nickname;
    boss.st.STF.GET(boss.st.STF.NICKNAME_KEY);
    ASSERT_EQ(boss.st.engine().error_code(), 0);
    boss.st.ACTION = Request::kDelete;
    boss.st.STATUS_MESSAGE.clear();
    std::string asked;
    // The idle hook records the first status message shown while the form waits for a key, that
    // is, whichever question came first.
    boss.st.ui().set_idle([&] { if (asked.empty()) asked = boss.st.STATUS_MESSAGE; });
    boss.backend.add({"Idle"});
    boss.backend.add(c.keys);
    STAFF_UPD(boss.st);
    boss.st.ui().set_idle({});
    EXPECT_EQ(boss.backend.keys_left(), 0u);
    EXPECT_EQ(asked, c.question ? c.question : "Press Enter to Delete");
    EXPECT_EQ(boss.st.ACTION, c.deleted ? Request::kDone : Request::kDelete);
    EXPECT_EQ(boss.st.STF.RECORDS(), c.deleted ? 0 : 1);
    // A record that was kept is removed here, so every case starts from an empty file and the 0 or
    // 1 record count holds.
    if (!c.deleted) {
      boss.st.STF.GET(boss.st.STF.NICKNAME_KEY);
      boss.st.STF.DELETE();
    }
  }
}

}  // namespace
}  // namespace tav
