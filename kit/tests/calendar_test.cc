// The pop-up calendar: the month grid, the bar's moves between months and years, the starting
// date, and what Enter and Esc give back.
#include "kit/calendar.h"

#include <gtest/gtest.h>

#include "kit/tests/station_fixture.h"
#include "storage/date_time.h"
#include "ui/screen.h"

namespace tav {
namespace {

using storage::make_date;
using testing::ScriptedStation;

// The window is centred: 11 rows by 26 columns from screen row 8, column 28.
constexpr int kTitleRow = 9, kTitleCol = 32;
constexpr int kGridRow = 11, kGridCol = 30;
constexpr uint8_t kBar = ui::reverse(ui::attr(ui::kWhite, ui::kMagenta));

std::string grid_line(const ScriptedStation& s, int row) { return s.text(kGridRow + row - 1, kGridCol, 20); }

// The number under the bar, as shown.
std::string highlighted(const ScriptedStation& s) {
  std::string found;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      if (s.attr(kGridRow + r, kGridCol + 3 * c) == kBar) found += s.text(kGridRow + r, kGridCol + 3 * c, 2);
    }
  }
  return found;
}

TEST(Calendar, GridTableMapsReadingOrderOntoColumnOrder) {
  for (int logical = 1; logical <= 42; ++logical) {
    int row = (logical - 1) / 7, col = (logical - 1) % 7;
    EXPECT_EQ(kCalendarGridCell[static_cast<size_t>(logical - 1)], col * 6 + row + 1) << logical;
  }
}

TEST(Calendar, SeptemberTitleFillsFifteenCharacters) {
  EXPECT_EQ(calendar_title(9, 2026), "September, 2026");
  EXPECT_EQ(calendar_title(5, 2026), "   May, 2026   ");
  ScriptedStation s;
  s.run_to_end({}, [&] { CALENDAR(s.st, make_date(9, 1, 2026)); });
  EXPECT_EQ(s.text(kTitleRow, kTitleCol, 15), "September, 2026");
}

struct MonthCase {
  int32_t date;
  const char* title;
  std::string first_row;
  const char* row5;
  const char* row6;
  const char* bar;
};

TEST(Calendar, DrawsEachMonthInReadingOrder) {
  const MonthCase cases[] = {
      // March 2026 starts on a Sunday: day 1 in the top-left cell.
      {make_date(3, 14, 2026), "  March, 2026  ", " 1  2  3  4  5  6  7", "29 30 31            ",
       "                    ", "14"},
      // May 2026: 31 days from a Friday need a sixth row.
      {make_date(5, 1, 2026), "   May, 2026   ", std::string(16, ' ') + "1  2", "24 25 26 27 28 29 30",
       "31                  ", " 1"},
      // August 2026 starts on a Saturday: 30 and 31 in the sixth row.
      {make_date(8, 31, 2026), " August, 2026  ", std::string(19, ' ') + "1", "23 24 25 26 27 28 29",
       "30 31               ", "31"},
      // Leap February.
      {make_date(2, 29, 2028), "February, 2028 ", std::string(7, ' ') + "1  2  3  4  5", "27 28 29            ",
       "                    ", "29"},
  };
  for (const MonthCase& c : cases) {
    ScriptedStation s;
    s.run_to_end({}, [&] { CALENDAR(s.st, c.date); });
    SCOPED_TRACE(c.title);
    EXPECT_EQ(s.text(kTitleRow, kTitleCol, 15), c.title);
    EXPECT_EQ(s.text(kTitleRow + 1, kGridCol, 20), "Su Mo Tu We Th Fr Sa");
    EXPECT_EQ(grid_line(s, 1), c.first_row);
    EXPECT_EQ(grid_line(s, 5), c.row5);
    EXPECT_EQ(grid_line(s, 6), c.row6);
    EXPECT_EQ(highlighted(s), c.bar);
  }
}

TEST(Calendar, ZeroOpensOnToday) {
  ScriptedStation s;  // today is 14 March 2026
  EXPECT_EQ([&] { s.backend.add({"Enter"}); return CALENDAR(s.st, 0); }(), make_date(3, 14, 2026));
}

struct KeysCase {
  const char* what;
  int32_t start;
  std::initializer_list<std::string> keys;
  int32_t result;
};

TEST(Calendar, KeysMoveTheBarThroughDaysMonthsAndYears) {
  const KeysCase cases[] = {
      {"arrows inside the grid", make_date(3, 14, 2026), {"Left", "Up", "Right", "Right"}, make_date(3, 7, 2026)},
      {"Esc gives 0", make_date(3, 14, 2026), {"Right", "Esc"}, 0},
      // December: the bottom row is blank under Thursday; leaving it goes to January of the
      // next year, where the same column's top cell is blank too, so the bar drops to day 7.
      {"December to January", make_date(12, 31, 2026), {"Down", "Down"}, make_date(1, 7, 2027)},
      // From the top row of March 2026 to February, whose last two rows are blank: the bar
      // climbs to the last day of its column.
      {"Up onto a shorter column", make_date(3, 7, 2026), {"Up"}, make_date(2, 28, 2026)},
      {"Down then Up keeps the column", make_date(3, 31, 2026), {"Down", "Down", "Up", "Up"}, make_date(3, 31, 2026)},
      {"PgDn keeps the grid cell", make_date(3, 14, 2026), {"PgDn"}, make_date(4, 11, 2026)},
      {"PgUp across the year", make_date(1, 15, 2026), {"PgUp"}, make_date(12, 18, 2025)},
      {"Ctrl+PgDn next year", make_date(2, 29, 2028), {"Ctrl+PgDn"}, make_date(2, 27, 2029)},
      {"Ctrl+PgUp previous year", make_date(3, 14, 2026), {"Ctrl+PgUp"}, make_date(3, 8, 2025)},
      {"Ctrl+Home back to the start", make_date(3, 14, 2026),
       {"PgDn", "PgDn", "Ctrl+PgUp", "Right", "Down", "Ctrl+Home"}, make_date(3, 14, 2026)},
      {"other keys redraw", make_date(3, 14, 2026), {"Tab", "x", "F2"}, make_date(3, 14, 2026)},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedStation s;
    s.backend.add(c.keys);
    if (c.result != 0) s.backend.add({"Enter"});
    EXPECT_EQ(CALENDAR(s.st, c.start), c.result);
    EXPECT_EQ(s.backend.keys_left(), 0u);
  }
}

TEST(Calendar, DecemberRollsIntoJanuaryOfTheNextYear) {
  ScriptedStation s;
  s.run_to_end({"Down", "Down"}, [&] { CALENDAR(s.st, make_date(12, 31, 2026)); });
  EXPECT_EQ(s.text(kTitleRow, kTitleCol, 15), " January, 2027 ");
  EXPECT_EQ(grid_line(s, 1), std::string(16, ' ') + "1  2");
  EXPECT_EQ(highlighted(s), " 7");
}

TEST(Calendar, EnterOnABlankCellChoosesNothing) {
  ScriptedStation s;
  // 31 March is on row 5; Down reaches the blank cell below it.
  s.backend.add({"Down", "Enter", "Up", "Enter"});
  EXPECT_EQ(CALENDAR(s.st, make_date(3, 31, 2026)), make_date(3, 31, 2026));
  EXPECT_EQ(s.backend.beeps(), 1);
}

TEST(Calendar, StaysInsideTheYearsDatesCanHave) {
  ScriptedStation s;
  s.backend.add({"PgUp", "Ctrl+PgUp", "Enter"});
  EXPECT_EQ(CALENDAR(s.st, make_date(1, 1, 1801)), make_date(1, 1, 1801));
  EXPECT_EQ(s.backend.beeps(), 2);

  ScriptedStation t;
  t.run_to_end({"PgDn"}, [&] { CALENDAR(t.st, make_date(12, 31, 2099)); });
  EXPECT_EQ(t.text(kTitleRow, kTitleCol, 15), "December, 2099 ");
  EXPECT_EQ(grid_line(t, 5), "27 28 29 30 31      ");
  EXPECT_EQ(t.backend.beeps(), 1);
}

TEST(Calendar, ClosingPutsBackWhatItCovered) {
  ScriptedStation s;
  s.st.ui().screen().put(12, 35, "under", ui::kNormalAttr);
  s.backend.add({"Esc"});
  CALENDAR(s.st, make_date(3, 14, 2026));
  EXPECT_EQ(s.st.ui().screen().text(12, 35, 5), "under");
}

}  // namespace
}  // namespace tav
