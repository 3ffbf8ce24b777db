#include "planning/mon_cal.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "data/calendar_work.h"
#include "kit/form_input.h"
#include "kit/station.h"
#include "kit/status_line.h"
#include "planning/report_status.h"
#include "planning/work_directory.h"
#include "reference/pick_a_prt.h"
#include "storage/date_time.h"
#include "storage/errors.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/report.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool ok(Station& st) { return st.engine().error_code() == storage::kOk; }

// ---- The month window ----

constexpr int kMonthField = 1;

ui::WindowDesc month_window(std::string& name, int32_t& year) {
  ui::WindowDesc s;
  s.rows = 13;
  s.cols = 25;
  s.color = ui::attr(ui::kBlack, ui::kCyan);
  s.help = "mon_yr";
  s.texts = {ui::label(2, 5, "Select Month/Year"), ui::label(5, 1, std::string(25, '\xC4'))};
  std::vector<ui::Item> items;
  for (int i = 0; i < 12; ++i) items.push_back({6 + i % 6, i < 6 ? 3 : 13, kMonthNames[i], {}});
  s.fields = {ui::choice(4, 5, ui::fmt::text(9), ui::bind_string(name, 9), std::move(items)),
              ui::entry(4, 16, ui::fmt::number(4), ui::bind(year))};
  return s;
}

int month_number(std::string_view name) {
  name = ui::trim_right(name);
  for (int i = 0; i < 12; ++i) {
    if (name == kMonthNames[static_cast<size_t>(i)]) return i + 1;
  }
  return 0;
}

// ---- The work file ----

// Puts a person into the first free slot of the day record; a tenth person turns slot 9 into
// the marker, and later ones change nothing.
void place(data::CalendarWorkFile& OUT, std::string_view person, std::string_view category) {
  for (int k = 1; k <= data::kDaySlots; ++k) {
    if (OUT.PERSON(k).blank()) {
      OUT.PERSON(k) = person;
      OUT.CATEGORY(k) = category;
      return;
    }
  }
  OUT.PERSON(data::kDaySlots) = "... and others";
  OUT.CATEGORY(data::kDaySlots) = "";
}

// Places the entry on every day of [from, to] inside the month.
void place_days(Station& st, data::CalendarWorkFile& OUT, int32_t from, int32_t to, int32_t first,
                int32_t last, const std::string& person, const std::string& category) {
  for (int32_t d = std::max(from, first); d <= std::min(to, last); ++d) {
    OUT.OUT_DAY = d;
    OUT.GET(OUT.DAY_KEY);
    if (!ok(st)) continue;
    place(OUT, person, category);
    OUT.PUT();
  }
}

bool in_month(int32_t d, int32_t first, int32_t last) { return d >= first && d <= last; }

void planner_pass(Station& st, data::CalendarWorkFile& OUT, int32_t first, int32_t last,
                  ReportStatus& status, int32_t& count) {
  auto& VAC = st.VAC;
  auto& MUL = st.MUL;
  VAC.SET();
  for (VAC.NEXT(); ok(st); VAC.NEXT()) {
    if (!in_month(VAC.START_DATE, first, last) && !in_month(VAC.ENDING_DATE, first, last)) continue;
    status.show(2, selected_text(++count));
    const int32_t start = VAC.START_DATE, ending = VAC.ENDING_DATE;
    const std::string person = VAC.PERSON.str();
    MUL.CODE = VAC.TYPE;
    MUL.GET(MUL.CODE_KEY);
    // An activity code that is not on file prints as a blank category.
    const std::string category = ok(st) ? MUL.ABBREVIATION.str() : std::string();
    place_days(st, OUT, start, ending, first, last, person, category);
    st.engine().clear_error();
  }
}

void signout_pass(Station& st, data::CalendarWorkFile& OUT, int32_t first, int32_t last,
                  ReportStatus& status, int32_t& count) {
  auto& SGN = st.SGN;
  SGN.SET();
  for (SGN.NEXT(); ok(st); SGN.NEXT()) {
    if (SGN.RETURN_DATE != 0) continue;
    if (!in_month(SGN.OUT_DATE, first, last) && !in_month(SGN.DUE_DATE, first, last)) continue;
    status.show(2, selected_text(++count));
    const std::string reason = SGN.REASON.str();
    const std::string category = reason.size() <= 7 ? reason : "Other..";
    place_days(st, OUT, SGN.OUT_DATE, SGN.DUE_DATE, first, last, SGN.PERSON.str(), category);
    st.engine().clear_error();
  }
}

// ---- The grid ----

constexpr int kGridWidth = 132;
constexpr std::array<int, 8> kVerticals = {0, 18, 37, 56, 75, 94, 113, 131};
constexpr int kCellWidth = 17;
const char kV = '\xB3';

// A line across the grid: the left end, the box widths of `fill`, the joints and the right end.
std::string rule(char left, char fill, char joint, char right) {
  std::string line(kGridWidth, fill);
  for (size_t i = 0; i < kVerticals.size(); ++i) {
    line[static_cast<size_t>(kVerticals[i])] = i == 0 ? left : i + 1 == kVerticals.size() ? right : joint;
  }
  return line;
}

std::string frame_line() { return rule(kV, ' ', kV, kV); }

std::string control(Station& st, int k) { return std::string(st.PR1.control(k).view()); }

std::string heading_band(Station& st, const std::string& title) {
  std::string line1;
  ui::put_at(line1, 0, control(st, 7));
  ui::put_at(line1, 10, control(st, 57));
  ui::put_at(line1, 20, control(st, 41));
  ui::put_at(line1, 78, ui::center(title, 30));
  std::string titles = std::string(1, kV) + "     Sunday      " + kV + "      Monday      " + kV +
                       "      Tuesday     " + kV + "     Wednesday    " + kV + "     Thursday     " +
                       kV + "      Friday      " + kV + "    Saturday     " + kV;
  return line1 + "\n\r" + rule('\xD5', '\xCD', '\xD1', '\xB8') + "\n\r" + titles + "\n\r" +
         rule('\xC3', '\xC4', '\xC5', '\xB4') + "\r\n\r";
}

std::string closing_band(Station& st) {
  std::string line2 = " ";
  ui::put_at(line2, 1, control(st, 8));
  ui::put_at(line2, 10, " ");
  ui::put_at(line2, 11, control(st, 56));
  ui::put_at(line2, 20, control(st, 42));
  return rule('\xD4', '\xCD', '\xCF', '\xBE') + "\n\r" + line2 + "\r\n\r\f\r";
}

// The week row's bands: day numbers twice, the frame line, the nine lines of entries.
std::string week_bands(Station& st, data::CalendarWorkFile& OUT, int32_t sunday, int32_t first,
                       int32_t last) {
  std::string numbers(117, ' ');
  std::array<std::string, data::kDaySlots> lines;
  lines.fill(frame_line());
  for (size_t c = 0; c < 7; ++c) {
    const int32_t date = sunday + static_cast<int32_t>(c);
    if (!in_month(date, first, last)) continue;
    const size_t left = static_cast<size_t>(kVerticals[c]) + 1;
    ui::put_at(numbers, left + 1, storage::format_number(storage::split_date(date).day, 2));
    OUT.CLEAR();
    OUT.OUT_DAY = date;
    OUT.GET(OUT.DAY_KEY);
    if (!ok(st)) OUT.CLEAR();  // a day without its record shows blank
    for (int k = 1; k <= data::kDaySlots; ++k) {
      std::string cell = std::string(OUT.PERSON(k).view()) + " " + OUT.CATEGORY(k).str();
      ui::put_at(lines[static_cast<size_t>(k - 1)], left, ui::fit(cell, kCellWidth));
    }
  }
  std::string bands = numbers + "\r\r" + numbers + "\r\r" + frame_line() + "\r\n\r";
  for (int k = 0; k < data::kDaySlots; ++k) {
    bands += lines[static_cast<size_t>(k)] + (k + 1 < data::kDaySlots ? "\n\r" : "\r\n\r");
  }
  return bands;
}

// The grid on the printer: the heading, four to six week rows, the closing band.
void print_grid(Station& st, data::CalendarWorkFile& OUT, const MonthYear& m, int32_t first,
                int32_t last, ReportStatus& status) {
  ui::Report report(st.ui().printer(), st.ui().codec(), 60);
  if (!open_report(st, report, status)) return;
  const std::string title = std::string(ui::trim_right(m.name)) + " " + std::to_string(m.year) + " Calendar";
  report.print(ui::Band(heading_band(st, title)));
  int32_t sunday = first - storage::weekday(first);
  for (int week = 1;; ++week, sunday += 7) {
    report.print(ui::Band(week_bands(st, OUT, sunday, first, last)));
    if (week + 1 > 6 || sunday + 6 >= last) {
      report.print(ui::Band(closing_band(st)));
      break;
    }
    report.print(ui::Band(rule('\xC3', '\xC4', '\xC5', '\xB4') + "\r\n\r"));
  }
  close_report(st, report, status);
}


}  // namespace

std::string month_name(int month) {
  return month >= 1 && month <= 12 ? kMonthNames[static_cast<size_t>(month - 1)] : "";
}

void MON_YR_PICK(Station& st, MonthYear& m) {
  const storage::CalendarDate today = storage::split_date(st.clock().today());
  std::string name = ui::fit(month_name(today.month), 9);
  int32_t year = today.year;
  ui::Window w(st.ui(), month_window(name, year));
  w.display();
  while (accept_field(st, w)) {
    const int key = w.key();
    if (w.field() == kMonthField && key == ui::kEsc) return;
    if (w.field() == w.completion_field()) {
      m.month = month_number(name);
      m.name = std::string(ui::trim_right(name));
      m.year = year;
      st.ACTION = Request::kDone;
      return;
    }
  }
}

void print_monthly_calendar(Station& st, const MonthYear& m, const PrinterPick& pick) {
  const int32_t first = storage::make_date(m.month, 1, m.year);
  if (m.month < 1 || m.month > 12 || first == 0) return;
  const int32_t last = m.month == 12 ? storage::make_date(12, 31, m.year)
                                     : storage::make_date(m.month + 1, 1, m.year) - 1;
  ReportStatus status(st, {ui::label(2, 3, ui::fit(std::string(ui::trim_right(m.name)) + " " +
                                                      std::to_string(m.year), 14)),
                           ui::label(2, 27, "Monthly Calendar")});
  status.show(1, "Creating the Report File");

  WorkDirectory dir(st);
  data::CalendarWorkFile OUT(st.engine(), dir.file("CALENDAR.CAL"));
  if (!create_work_file(st, dir, OUT)) return;
  for (int32_t d = first; d <= last; ++d) {
    OUT.CLEAR();
    OUT.OUT_DAY = d;
    OUT.ADD();
  }

  status.show(1, "Selecting Entries for Report");
  int32_t count = 0;
  planner_pass(st, OUT, first, last, status, count);
  status.show(2, "Adding Unplanned Entries");
  signout_pass(st, OUT, first, last, status, count);

  // The pick list reopens until a type is picked; with no type marked it could never be.
  for (;;) {
    if (!printer_to_pick(st)) {
      set_status(st, kNoPrinterMarked);
      SHOW_STATUS(st);
      return;
    }
    st.ACTION = Request::kPick;
    pick(st);
    if (st.ACTION == Request::kDone) break;
  }
  print_grid(st, OUT, m, first, last, status);
}

void MON_CAL_PRT(Station& st, const PrinterPick& pick) {
  MonthYear m;
  st.ACTION = Request::kChange;
  MON_YR_PICK(st, m);
  if (st.ACTION != Request::kDone) return;
  print_monthly_calendar(st, m, pick);
}

void MON_CAL_PRT(Station& st) { MON_CAL_PRT(st, PICK_A_PRT); }

}  // namespace tav
