// The options menu: every entry shown to everyone, the update entries refused to anyone but the
// manager (whose test ignores letter case), and the menu staying open until Esc.
#include "board/options.h"

#include <gtest/gtest.h>

#include "kit/manager.h"
#include "reference/tests/reference_fixture.h"

namespace tav {
namespace {

using storage::make_time;
using testing::add_staff;
using testing::OfficeStation;

struct OptionsTest : testing::ReferenceOffice {};

// The menu (21 x 26, centred) starts at screen row 3, column 28; entries at column 30.
constexpr int kTop = 3, kEntryCol = 30;

TEST_F(OptionsTest, ShowsAllTenEntries) {
  jo.run_to_end({}, [&] { TAV_OPTIONS(jo.st); });
  const auto& entries = option_entries();
  for (int i = 0; i < 10; ++i) {
    const int row = kTop + (i < 5 ? 4 + i : 12 + i - 5);
    const std::string& text = entries[static_cast<size_t>(i)].text;
    EXPECT_EQ(jo.text(row, kEntryCol, static_cast<int>(text.size())), text);
  }
  EXPECT_EQ(jo.text(kTop + 10, kEntryCol + 1, 14), "Update Options");
  EXPECT_EQ(jo.attr(kTop + 10, kEntryCol + 1), ui::attr(ui::kRed, ui::kLightGrey));
}

TEST_F(OptionsTest, UpdateEntriesAreRestricted) {
  // "Holiday Dates" is the ninth entry; the menu stays open.
  jo.run_to_end({"End", "Up", "Enter"}, [&] { TAV_OPTIONS(jo.st); });
  EXPECT_EQ(jo.st.STATUS_MESSAGE, "Restricted to System Manager");
  EXPECT_EQ(jo.text(kTop + 15, kEntryCol, 13), "Holiday Dates");
  // The entries for everyone run (and return to the menu): Esc leaves Today's Calendar's
  // pop-up calendar, the next Esc closes the menu.
  jo.backend.add({"Home", "Enter", "Esc", "Esc"});
  TAV_OPTIONS(jo.st);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
}

TEST_F(OptionsTest, EveryEntryHasItsScreen) {
  // An entry without a procedure would only say "Not available"; every screen is built now.
  for (const OptionEntry& entry : option_entries()) {
    SCOPED_TRACE(entry.text);
    EXPECT_NE(entry.procedure, nullptr);
  }
}

TEST_F(OptionsTest, TheCalendarsOpenTheirFirstWindow) {
  struct Case {
    std::initializer_list<std::string> keys;
    const char* shows;
  };
  for (const Case& c : {Case{{"Home", "Enter"}, "March, 2026"}, Case{{"Home", "Down", "Enter"}, "Select Month/Year"},
                        Case{{"Home", "Down", "Down", "Enter"}, "Planning Dates"}}) {
    SCOPED_TRACE(c.shows);
    jo.run_to_end(c.keys, [&] { TAV_OPTIONS(jo.st); });
    std::string screen;
    for (int r = 1; r <= 25; ++r) screen += jo.line(r);
    EXPECT_NE(screen.find(c.shows), std::string::npos);
  }
}

TEST_F(OptionsTest, ManagerTestIgnoresLetterCase) {
  add_staff(boss.st, "amy", make_time(9, 0));
  boss.st.USER_NAME = "Boss";
  EXPECT_TRUE(is_system_manager(boss.st));
  // "Staffing Updates" opens the staff list (top-left at row 3, column 16).
  boss.run_to_end({"S", "S", "Enter"}, [&] { TAV_OPTIONS(boss.st); });
  EXPECT_EQ(boss.text(4, 28, 5), "Staff");
  EXPECT_EQ(boss.text(7, 18, 3), "amy");
  boss.st.USER_NAME = "Bossy";
  EXPECT_FALSE(is_system_manager(boss.st));
}

TEST_F(OptionsTest, PrinterForEveryoneAndHolidaysForTheManager) {
  testing::add_holiday(boss.st, storage::make_date(12, 25, 2026), "Christmas");
  struct Case {
    const char* what;
    OfficeStation& who;
    std::initializer_list<std::string> keys;
    int row, col;
    const char* title;
  };
  const Case cases[] = {
      {"Select a Printer", jo, {"Home", "Down", "Down", "Down", "Down", "Enter"}, 4, 30, "Printer Type Selection"},
      {"Holiday Dates", boss, {"End", "Up", "Enter"}, 4, 35, "Holidays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.who.run_to_end(c.keys, [&] { TAV_OPTIONS(c.who.st); });
    EXPECT_EQ(c.who.text(c.row, c.col, static_cast<int>(std::string(c.title).size())), c.title);
  }
  EXPECT_EQ(boss.text(7, 18, 21), "12/25/2026  Christmas");
}

TEST_F(OptionsTest, PlanningEntriesOpenTheirScreens) {
  struct Case {
    const char* what;
    OfficeStation& who;
    std::initializer_list<std::string> keys;
    int row, col;
    const char* shown;
  };
  // Empty files: each list opens its add form at once.
  const Case cases[] = {
      {"Personal Planner, for everyone", jo, {"Home", "Down", "Down", "Down", "Enter"}, 5, 30, "Multi-Day Planner"},
      {"Activity Master, for the manager", boss, {"End", "Up", "Up", "Up", "Enter"}, 5, 30, "Multi-Day Planner"},
      {"Activity Codes, for the manager", boss, {"End", "Up", "Up", "Enter"}, 12, 21, "Description :"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.who.run_to_end(c.keys, [&] { TAV_OPTIONS(c.who.st); });
    EXPECT_EQ(c.who.text(c.row, c.col, static_cast<int>(std::string(c.shown).size())), c.shown);
    EXPECT_EQ(c.who.st.STATUS_MESSAGE, "Record will be Added");
  }
}

TEST_F(OptionsTest, CtrlEscCloses) {
  jo.backend.add({"Down", "Ctrl+Esc"});
  TAV_OPTIONS(jo.st);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
}

}  // namespace
}  // namespace tav
