// The monthly calendar's printed bytes, compared with bytes built here from the report layout:
// box widths 17, 18, 18, 18, 18, 18, 17 between vertical lines, code page 437 box characters,
// the day numbers twice, the frame line, nine lines of cells, separators, the closing band.
#include "planning/mon_cal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "planning/report_status.h"
#include "planning/work_directory.h"
#include "planning/tests/report_fixture.h"
#include "reference/pick_a_prt.h"
#include "ui/keys.h"

namespace tav::testing {
namespace {

using storage::make_date;

constexpr std::array<int, 7> kWidths = {17, 18, 18, 18, 18, 18, 17};

std::string line_of(char left, char fill, char joint, char right) {
  std::string s(1, left);
  for (size_t i = 0; i < kWidths.size(); ++i) {
    s += std::string(static_cast<size_t>(kWidths[i]), fill);
    s += i + 1 < kWidths.size() ? joint : right;
  }
  return s;
}

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Person (10) and category as a box line shows them, cut to the cell's 17.
std::string cell(const std::string& person, const std::string& category) {
  return pad(pad(person, 10) + " " + category, 17);
}

using Cells = std::map<int, std::vector<std::string>>;  // day of month -> its lines

// The control strings of the test printer type: string k is "C" and its number.
std::string ctl(int k) { return pad("C" + std::to_string(k), 9); }

std::string expected_calendar(const std::string& title, int month, int year, const Cells& cells) {
  const int32_t first = make_date(month, 1, year);
  const int days = storage::days_in_month(month, storage::split_date(first).year);
  const int w = storage::weekday(first);
  const std::string frame = line_of('\xB3', ' ', '\xB3', '\xB3');
  std::string centred_title = std::string(static_cast<size_t>((30 - title.size()) / 2), ' ') + title;
  std::string out = pad(ctl(7) + " " + ctl(57) + " " + ctl(41), 78) + pad(centred_title, 30) + "\n\r";
  out += line_of('\xD5', '\xCD', '\xD1', '\xB8') + "\n\r";
  out += "\xB3     Sunday      \xB3      Monday      \xB3      Tuesday     \xB3     Wednesday    \xB3"
         "     Thursday     \xB3      Friday      \xB3    Saturday     \xB3\n\r";
  out += line_of('\xC3', '\xC4', '\xC5', '\xB4') + "\r\n\r";
  const std::array<size_t, 7> number_at = {2, 20, 39, 58, 77, 96, 115};
  const std::array<size_t, 7> cell_at = {1, 19, 38, 57, 76, 95, 114};
  const int weeks = (w + days + 6) / 7;
  for (int week = 0; week < weeks; ++week) {
    std::string numbers(117, ' ');
    std::vector<std::string> lines(9, frame);
    for (int c = 0; c < 7; ++c) {
      const int day = week * 7 + c - w + 1;
      if (day < 1 || day > days) continue;
      std::string n = std::to_string(day);
      numbers.replace(number_at[static_cast<size_t>(c)], 2, std::string(2 - n.size(), ' ') + n);
      auto it = cells.find(day);
      for (size_t k = 0; k < 9; ++k) {
        std::string text = it != cells.end() && k < it->second.size() ? it->second[k] : cell("", "");
        lines[k].replace(cell_at[static_cast<size_t>(c)], 17, text);
      }
    }
    out += numbers + "\r\r" + numbers + "\r\r" + frame + "\r\n\r";
    for (size_t k = 0; k < 9; ++k) out += lines[k] + (k < 8 ? "\n\r" : "\r\n\r");
    if (week + 1 < weeks) out += line_of('\xC3', '\xC4', '\xC5', '\xB4') + "\r\n\r";
  }
  out += line_of('\xD4', '\xCD', '\xCF', '\xBE') + "\n\r";
  out += " " + ctl(8) + " " + ctl(56) + ctl(42) + "\r\n\r\f\r";
  return out;
}

void pick_first_marked(Station& st) {
  st.PR1.SET(st.PR1.MARKED_KEY);
  st.PR1.NEXT();
  if (st.engine().error_code() == 0) st.ACTION = Request::kDone;
}

struct MonthlyCalendar : ReportOffice {
  MonthlyCalendar() : jo(station("jo")) { add_printer(jo.st, "Test printer", 1); }
  void add_printer(Station& st, const std::string& name, uint8_t marked) {
    st.PR1.CLEAR();
    st.PR1.NAME = name;
    for (int k = 1; k <= 60; ++k) st.PR1.control(k) = "C" + std::to_string(k);
    st.PR1.MARKED = marked;
    st.PR1.ADD();
    ASSERT_EQ(st.engine().error_code(), 0);
  }
  void print(ReportStation& s, int month, int year) {
    print_monthly_calendar(s.st, {month, month_name(month), year}, pick_first_marked);
  }
  ReportStation& jo;
};

TEST_F(MonthlyCalendar, EmptyMonthsPrintByteForByte) {
  struct Case {
    int month, year;
    std::string title;
    int lines;  // line feeds before the form feed
  };
  // March 2026 starts on a Sunday (five weeks), August 2026 on a Saturday (six weeks), February
  // of a leap year typed as 28 (1928), December.
  for (const Case& c : {Case{3, 2026, "March 2026 Calendar", 60}, Case{8, 2026, "August 2026 Calendar", 71},
                        Case{2, 28, "February 28 Calendar", 0}, Case{12, 2026, "December 2026 Calendar", 0}}) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove(printer());
    print(jo, c.month, c.year);
    const std::string got = printed();
    EXPECT_EQ(got, expected_calendar(c.title, c.month, c.year, {}));
    if (c.lines) {
      EXPECT_EQ(std::count(got.begin(), got.begin() + static_cast<long>(got.find('\f')), '\n'), c.lines);
    }
  }
  // February 1928 ends on the 29th, December on the 31st.
  std::filesystem::remove(printer());
  print(jo, 2, 28);
  EXPECT_NE(printed().find("29"), std::string::npos);
  EXPECT_EQ(printed().find("30"), std::string::npos);
  EXPECT_EQ(entries_in(work()), 0);
}

TEST_F(MonthlyCalendar, EntriesLandInTheirDaysBoxes) {
  Station& st = jo.st;
  add_code(st, "V", "Vacatio");
  add_code(st, "C", "Course");
  // From the 28th of February to the 3rd of March: printed on the 1st to the 3rd only.
  add_vacation(st, "ann", make_date(2, 28, 2026), make_date(3, 3, 2026), "V");
  // Over the whole month: neither its start nor its end is in March, so it is not selected.
  add_vacation(st, "eve", make_date(2, 20, 2026), make_date(4, 5, 2026), "V");
  // A full nickname with a seven-character abbreviation loses the abbreviation's last letter.
  add_vacation(st, "CHRISTOPHE", make_date(3, 20, 2026), make_date(3, 20, 2026), "V");
  // An activity code that is not on file: a blank category.
  add_vacation(st, "gus", make_date(3, 21, 2026), make_date(3, 21, 2026), "X");
  // Nine persons on the 9th, ten on the 10th.
  for (int i = 1; i <= 10; ++i) {
    const std::string p = "p" + std::to_string(i);
    if (i <= 9) add_vacation(st, p, make_date(3, 9, 2026), make_date(3, 10, 2026), "C");
    else add_vacation(st, p, make_date(3, 10, 2026), make_date(3, 10, 2026), "C");
  }
  add_signout(st, "bob", make_date(3, 12, 2026), make_date(3, 13, 2026), "Sick");
  add_signout(st, "carl", make_date(3, 16, 2026), make_date(3, 16, 2026), "Doctor's visit");
  add_signout(st, "dan", make_date(3, 17, 2026), make_date(3, 17, 2026), "Sick", make_date(3, 17, 2026));
  add_signout(st, "fay", make_date(3, 18, 2026), 0, "Lunch");  // counted, on no day

  print(jo, 3, 2026);

  Cells cells;
  for (int d = 1; d <= 3; ++d) cells[d] = {cell("ann", "Vacatio")};
  for (int i = 1; i <= 9; ++i) cells[9].push_back(cell("p" + std::to_string(i), "Course"));
  cells[10] = cells[9];
  cells[10][8] = cell("... and ot", "");
  cells[12] = cells[13] = {cell("bob", "Sick")};
  cells[16] = {cell("carl", "Other..")};
  cells[20] = {"CHRISTOPHE Vacati"};
  cells[21] = {cell("gus", "")};
  EXPECT_EQ(printed(), expected_calendar("March 2026 Calendar", 3, 2026, cells));
  EXPECT_EQ(entries_in(work()), 0);
}

TEST_F(MonthlyCalendar, NoMarkedPrinterEndsWithAMessageAndNothingPrinted) {
  jo.st.PR1.SET();
  jo.st.PR1.NEXT();
  jo.st.PR1.MARKED = 0;
  jo.st.PR1.PUT();
  int picks = 0;
  print_monthly_calendar(jo.st, {3, "March", 2026}, [&](Station& st) { ++picks, pick_first_marked(st); });
  EXPECT_EQ(picks, 0);
  EXPECT_EQ(jo.st.STATUS_MESSAGE, kNoPrinterMarked);
  EXPECT_FALSE(std::filesystem::exists(printer()));
  EXPECT_EQ(entries_in(work()), 0);
}

// Ins in "Select a Printer" makes a marked type with a blank name, which the pick list of the
// types in use does not show: the run ends as with none marked instead of reopening an empty list.
TEST_F(MonthlyCalendar, AMarkedTypeWithoutANameEndsLikeNoneMarked) {
  jo.st.PR1.SET();
  jo.st.PR1.NEXT();
  jo.st.PR1.MARKED = 0;
  jo.st.PR1.PUT();
  add_printer(jo.st, "", 1);
  print_monthly_calendar(jo.st, {3, "March", 2026}, PICK_A_PRT);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
  EXPECT_EQ(jo.st.STATUS_MESSAGE, kNoPrinterMarked);
  EXPECT_FALSE(std::filesystem::exists(printer()));
  EXPECT_EQ(entries_in(work()), 0);
}

TEST_F(MonthlyCalendar, ThePickListReopensUntilATypeIsPicked) {
  int picks = 0;
  print_monthly_calendar(jo.st, {3, "March", 2026}, [&](Station& st) {
    if (++picks == 3) pick_first_marked(st);
  });
  EXPECT_EQ(picks, 3);
  EXPECT_EQ(printed(), expected_calendar("March 2026 Calendar", 3, 2026, {}));
}

// The whole run from the options menu's entry: this month and year as the window opens, then
// the printer types in use, where Esc only opens the list again.
TEST_F(MonthlyCalendar, FromTheMonthWindowThroughThePrinterPickList) {
  jo.backend.add({"Enter", "Enter", "Esc", "Enter"});
  MON_CAL_PRT(jo.st);
  EXPECT_EQ(jo.backend.keys_left(), 0u);
  EXPECT_EQ(printed(), expected_calendar("March 2026 Calendar", 3, 2026, {}));
  EXPECT_EQ(entries_in(work()), 0);
}

TEST_F(MonthlyCalendar, APrinterThatCannotBeWrittenIsReportedNotFinished) {
  for (const std::string& target : {scratch.path() + "/no/such/dir/printer.prn", std::string("|exit 3")}) {
    SCOPED_TRACE(target);
    ReportStation s(office, "jo", target, work());
    // The run waits for a key under the printer's message; the script ends there, and the run
    // leaves by that way out.
    s.run_to_end({}, [&] { print_monthly_calendar(s.st, {3, "March", 2026}, pick_first_marked); });
    // The printer's own words in the status window: "Cannot open printer file ..." or
    // "Printer command failed (exit 3): ...".
    const std::string said = s.line(13) + s.line(14);
    EXPECT_TRUE(said.find("Cannot open printer file") != std::string::npos ||
                said.find("Printer command failed (exit 3)") != std::string::npos) << said;
    EXPECT_EQ(s.st.STATUS_MESSAGE, kReportNotPrinted);
    EXPECT_EQ(entries_in(work()), 0);
  }
}

// Nicknames that would make a work file named like a data file of the office, or like another
// user's, or outside the office: every data file stays as it was and each calendar is right.
TEST_F(MonthlyCalendar, NicknamesNeverReachTheOfficesFiles) {
  add_code(jo.st, "V", "Vacat");
  add_vacation(jo.st, "ann", make_date(3, 2, 2026), make_date(3, 2, 2026), "V");
  jo.st.engine().clear_error();
  const auto before = directory_bytes(office.dir.path());
  for (const std::string user : {"STAFF", "SIGNOUT", "TAV", "PRINTER1", "CHRISTOPHE", "CHRISTOPHX",
                                 "../x", "a/b"}) {
    SCOPED_TRACE(user);
    ReportStation& s = station(user);
    std::filesystem::remove(printer());
    print(s, 3, 2026);
    EXPECT_EQ(printed(), expected_calendar("March 2026 Calendar", 3, 2026, {{2, {cell("ann", "Vacat")}}}));
    EXPECT_EQ(directory_bytes(office.dir.path()), before);
    EXPECT_EQ(entries_in(work()), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(office.dir.path() + "/../x.CAL"));
}

TEST_F(MonthlyCalendar, NoPlaceForTheWorkFileIsSaidAndNothingPrinted) {
  ReportStation s(office, "jo", printer(), scratch.path() + "/no/such/dir");
  const auto before = directory_bytes(office.dir.path());
  print(s, 3, 2026);
  EXPECT_EQ(s.st.STATUS_MESSAGE, kNoWorkFile);
  EXPECT_FALSE(std::filesystem::exists(printer()));
  EXPECT_EQ(directory_bytes(office.dir.path()), before);
}

TEST_F(MonthlyCalendar, MonthWindowAcceptsAMonthAndYear) {
  MonthYear m;
  jo.st.ACTION = Request::kChange;
  // Opens on today's month (March 2026); Right twice moves to May; the year is typed.
  jo.backend.add({"Right", "Right", "Enter", "1991", "Enter"});
  MON_YR_PICK(jo.st, m);
  EXPECT_EQ(jo.st.ACTION, Request::kDone);
  EXPECT_EQ(m.month, 5);
  EXPECT_EQ(m.name, "May");
  EXPECT_EQ(m.year, 1991);

  jo.st.ACTION = Request::kChange;
  jo.backend.add({"Esc"});
  MON_YR_PICK(jo.st, m);
  EXPECT_EQ(jo.st.ACTION, Request::kChange);
}

TEST_F(MonthlyCalendar, MonthWindowShowsTodaysMonth) {
  MonthYear m;
  jo.run_to_end({}, [&] { MON_YR_PICK(jo.st, m); });
  const std::string screen = [&] {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += jo.line(r) + "\n";
    return s;
  }();
  EXPECT_NE(screen.find("Select Month/Year"), std::string::npos);
  EXPECT_NE(screen.find("March      2026"), std::string::npos) << screen;
  EXPECT_NE(screen.find("June      December"), std::string::npos) << screen;
}

}  // namespace
}  // namespace tav::testing
