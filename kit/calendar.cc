#include "kit/calendar.h"

#include "kit/station.h"
#include "storage/date_time.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {

const std::array<int, 42> kCalendarGridCell = {
    1, 7,  13, 19, 25, 31, 37, 2, 8,  14, 20, 26, 32, 38, 3, 9,  15, 21, 27, 33, 39,
    4, 10, 16, 22, 28, 34, 40, 5, 11, 17, 23, 29, 35, 41, 6, 12, 18, 24, 30, 36, 42};

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January,  ", "February, ", "March,    ", "April,    ", "May,      ", "June,     ",
    "July,     ", "August,   ", "September,", "October,  ", "November, ", "December, "};

constexpr int kGridField = 1;
constexpr int kGridRows = 6;
constexpr int kFirstYear = 1801;
constexpr int kLastYear = 2099;

ui::WindowDesc calendar_window() {
  ui::WindowDesc s;
  s.rows = 11;
  s.cols = 26;
  s.color = ui::attr(ui::kWhite, ui::kMagenta);
  s.help = "Popcal";
  s.boxes = {ui::shadowed(1, 1, 10, 24, ui::kCalendarBox)};
  s.texts = {ui::label(3, 3, "Su Mo Tu We Th Fr Sa")};
  s.fields = {ui::grid(4, 3, kGridRows, 7, 2, 3).moving_bar()};
  return s;
}

int logical_cell(int grid_cell) {
  for (int i = 0; i < 42; ++i) {
    if (kCalendarGridCell[static_cast<size_t>(i)] == grid_cell) return i + 1;
  }
  return 0;
}

int grid_cell(int logical) { return kCalendarGridCell[static_cast<size_t>(logical - 1)]; }
int grid_row(int cell) { return (cell - 1) % kGridRows; }  // 0 = top

// The month on show: where its days go in the grid.
class MonthGrid {
 public:
  MonthGrid(int month, int year) : month_(month), year_(year) {
    // The weekday of the 1st and the length of the month straight from the calendar, so that
    // January 1801 and December 2099, whose neighbours lie outside the date range, show too.
    lead_ = storage::weekday(storage::make_date(month, 1, year));
    days_ = storage::days_in_month(month, year);
  }
  int month() const { return month_; }
  int year() const { return year_; }
  // The day shown in a grid cell, 0 for a blank cell.
  int day_in(int cell) const {
    int d = logical_cell(cell) - lead_;
    return d >= 1 && d <= days_ ? d : 0;
  }
  int cell_of(int day) const { return grid_cell(lead_ + day); }

 private:
  int month_, year_;
  int lead_ = 0, days_ = 0;
};

enum class Cause { kOther, kUp, kDown };

void draw(ui::Window& w, const MonthGrid& m, Cause cause) {
  w.put(2, 5, calendar_title(m.month(), m.year()));
  for (int cell = 1; cell <= 42; ++cell) {
    int d = m.day_in(cell);
    char text[3] = {' ', ' ', 0};
    if (d > 0) {
      text[0] = d >= 10 ? static_cast<char>('0' + d / 10) : ' ';
      text[1] = static_cast<char>('0' + d % 10);
    }
    w.show_cell(kGridField, cell, text);
  }
  // Arriving from the next or the previous month on a blank cell, the bar climbs or drops
  // along its column to the nearest day.
  int cell = w.bar(kGridField);
  while (m.day_in(cell) == 0) {
    if (cause == Cause::kUp && grid_row(cell) > 0) --cell;
    else if (cause == Cause::kDown && grid_row(cell) < kGridRows - 1) ++cell;
    else break;
  }
  w.set_bar(kGridField, cell);
}

}  // namespace

std::string calendar_title(int month, int year) {
  std::string name(ui::trim_right(kMonthNames[static_cast<size_t>(month - 1)]));
  return ui::center(name + " " + std::to_string(year), 15);
}

int32_t CALENDAR(Station& st, int32_t date) {
  const int32_t start = date != 0 ? date : st.clock().today();
  const storage::CalendarDate s = storage::split_date(start);
  int month = s.month, year = s.year;
  ui::Window w(st.ui(), calendar_window());
  w.set_bar(kGridField, MonthGrid(month, year).cell_of(s.day));
  Cause cause = Cause::kOther;

  for (;;) {
    MonthGrid m(month, year);
    draw(w, m, cause);
    cause = Cause::kOther;
    w.clear_alerts();
    w.alert({ui::kCtrlHome, ui::kEsc});
    w.select(kGridField);
    w.accept();
    int cell = w.bar(kGridField);
    int new_month = month, new_year = year;
    switch (w.key()) {
      case ui::kEnter:
        if (int d = m.day_in(cell)) return storage::make_date(month, d, year);
        st.ui().beep();  // a blank cell is no date
        continue;
      case ui::kEsc:
        return 0;
      case ui::kDown:
        ++new_month;
        cell -= kGridRows - 1;
        cause = Cause::kDown;
        break;
      case ui::kUp:
        --new_month;
        cell += kGridRows - 1;
        cause = Cause::kUp;
        break;
      case ui::kPgUp: --new_month; break;
      case ui::kPgDn: ++new_month; break;
      case ui::kCtrlPgUp: --new_year; break;
      case ui::kCtrlPgDn: ++new_year; break;
      case ui::kCtrlHome:
        new_month = s.month;
        new_year = s.year;
        cell = MonthGrid(s.month, s.year).cell_of(s.day);
        break;
      default:
        break;
    }
    if (new_month < 1) new_month = 12, --new_year;
    if (new_month > 12) new_month = 1, ++new_year;
    if (new_year < kFirstYear || new_year > kLastYear) {
      // Dates exist from 1801 to 2099 only: the calendar stays where it is.
      st.ui().beep();
      cause = Cause::kOther;
      continue;
    }
    month = new_month;
    year = new_year;
    w.set_bar(kGridField, cell);
  }
}

}  // namespace tav
