// The holiday list and form: the empty file, date order fourteen to a page, the unique date and
// name, and the calendar on a blank date.
#include "reference/holidays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference/tests/reference_fixture.h"

namespace tav {
namespace {

using storage::make_date;
using testing::add_holiday;

// The list's top-left corner is at screen row 3, column 16: list rows from screen row 7, the
// date at column 18. The 8 x 46 form is centred: its top-left corner at row 9, column 18, the
// date field at row 12, column 27, the name at row 13.
constexpr int kFirstRow = 7, kListDate = 18;
constexpr int kDateRow = 12, kNameRow = 13, kFieldCol = 27;

struct HolidaysTest : testing::ReferenceOffice {
  std::vector<std::string> shown_rows() const {
    std::vector<std::string> rows;
    for (int r = kFirstRow; r < kFirstRow + 14; ++r) rows.push_back(boss.text(r, kListDate, 42));
    return rows;
  }
  static std::string row(const std::string& date, const std::string& name) {
    return date + "  " + name + std::string(30 - name.size(), ' ');
  }
};

TEST_F(HolidaysTest, EmptyFileOpensTheFormAtOnce) {
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({}, [&] { HOLIDAY_TBL(boss.st); });
  EXPECT_EQ(boss.text(10, 35, 7), "Holiday");
  EXPECT_EQ(cursor_row(boss), kDateRow);
  // Esc in the form closes the list too.
  boss.st.ACTION = Request::kDone;
  boss.backend.add({"Esc"});
  HOLIDAY_TBL(boss.st);
  EXPECT_EQ(boss.backend.keys_left(), 0u);
  EXPECT_EQ(boss.st.HOL.RECORDS(), 0);

  boss.run_to_end({"12/25/2026", "Enter", "Christmas", "Enter"}, [&] { HOLIDAY_TBL(boss.st); });
  EXPECT_EQ(boss.st.HOL.RECORDS(), 1);
  EXPECT_EQ(shown_rows().front(), row("12/25/2026", "Christmas"));
}

TEST_F(HolidaysTest, DateOrderFourteenToAPage) {
  // Sixteen holidays, added out of order: the first of each month of 2026, then two in 2027.
  for (int m : {7, 2, 12, 9, 1, 4, 11, 3, 6, 10, 5, 8}) add_holiday(boss.st, make_date(m, 1, 2026), "H" + std::to_string(m));
  add_holiday(boss.st, make_date(1, 1, 2027), "New Year 2027");
  add_holiday(boss.st, make_date(12, 31, 2025), "Eve 2025");
  std::vector<std::string> first = {row("12/31/2025", "Eve 2025")};
  for (int m = 1; m <= 12; ++m) {
    first.push_back(row((m < 10 ? "0" : "") + std::to_string(m) + "/01/2026", "H" + std::to_string(m)));
  }
  first.push_back(row("01/01/2027", "New Year 2027"));
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({}, [&] { HOLIDAY_TBL(boss.st); });
  EXPECT_EQ(shown_rows(), first);
  // The list has no locator: typing moves nothing.
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({"12"}, [&] { HOLIDAY_TBL(boss.st); });
  EXPECT_EQ(shown_rows(), first);

  add_holiday(boss.st, make_date(2, 1, 2027), "Feb 2027");
  add_holiday(boss.st, make_date(3, 1, 2027), "Mar 2027");
  boss.st.ACTION = Request::kDone;
  boss.run_to_end({"PgDn"}, [&] { HOLIDAY_TBL(boss.st); });
  std::vector<std::string> last(first.begin() + 2, first.end());
  last.push_back(row("02/01/2027", "Feb 2027"));
  last.push_back(row("03/01/2027", "Mar 2027"));
  EXPECT_EQ(shown_rows(), last);
}

TEST_F(HolidaysTest, DuplicateDateRefusedAtTheDateAndDuplicateNameAtTheName) {
  add_holiday(boss.st, make_date(12, 25, 2026), "Christmas");
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    int cursor_row;
  };
  const Case cases[] = {
      {"second holiday on the same date", {"12/25/2026", "Enter"}, kDateRow},
      {"same name in other letters on another date", {"12/26/2026", "Enter", "CHRISTMAS", "Enter"}, kNameRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int beeps = boss.backend.beeps();
    boss.st.HOL.CLEAR();
    boss.st.ACTION = Request::kAdd;
    boss.run_to_end(c.keys, [&] { HOLIDAY_UPD(boss.st); });
    EXPECT_EQ(boss.st.STATUS_MESSAGE, "CREATES DUPLICATE ENTRY");
    EXPECT_EQ(boss.backend.beeps() - beeps, 1);
    EXPECT_EQ(cursor_row(boss), c.cursor_row);
    EXPECT_EQ(boss.st.HOL.RECORDS(), 1);
  }
  // Changing the holiday itself is no duplicate of itself.
  boss.st.HOL.DATE = make_date(12, 25, 2026);
  boss.st.HOL.GET(boss.st.HOL.DATE_KEY);
  boss.st.ACTION = Request::kChange;
  boss.backend.add({"Enter", "Christmas Day", "Enter"});
  HOLIDAY_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.HOL.NAME.str(), "Christmas Day");
  EXPECT_EQ(boss.st.HOL.RECORDS(), 1);
}

TEST_F(HolidaysTest, BlankDateIsPickedOnTheCalendarAtToday) {
  boss.st.HOL.CLEAR();
  boss.st.ACTION = Request::kAdd;
  // The calendar (11 x 26, centred) opens on today's month, Saturday 14 March 2026.
  boss.run_to_end({"Enter"}, [&] { HOLIDAY_UPD(boss.st); });
  EXPECT_EQ(boss.text(9, 32, 15), "  March, 2026  ");

  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    const char* date;
  };
  const Case cases[] = {
      {"Enter takes today", {"Enter", "Enter"}, "03/14/2026"},
      {"a week further on", {"Enter", "Down", "Enter"}, "03/21/2026"},
      {"Esc leaves the date blank", {"Enter", "Esc"}, "          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boss.st.HOL.CLEAR();
    boss.st.ACTION = Request::kAdd;
    boss.run_to_end(c.keys, [&] { HOLIDAY_UPD(boss.st); });
    EXPECT_EQ(boss.text(kDateRow, kFieldCol, 10), c.date);
    EXPECT_EQ(cursor_row(boss), kDateRow);  // the date is entered again
  }
  // Confirmed, it is stored.
  boss.st.HOL.CLEAR();
  boss.st.ACTION = Request::kAdd;
  boss.backend.add({"Enter", "Enter", "Enter", "Founders Day", "Enter"});
  HOLIDAY_UPD(boss.st);
  EXPECT_EQ(boss.st.ACTION, Request::kDone);
  EXPECT_EQ(boss.st.HOL.DATE, make_date(3, 14, 2026));
}

}  // namespace
}  // namespace tav
