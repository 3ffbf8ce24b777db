/*
 * Builds the holiday list and form from window descriptions and hands them to the standard list
 * and form runners. The list walks the holiday file by its date key, draws rows with holiday_row,
 * admits only the system manager and opens HOLIDAY_UPD as its form. The form binds the date and
 * name to the holiday buffer, keeps each unique through its own key, and uses holiday_rules to
 * fill a blank date from the calendar.
 */
#include "reference/holidays.h"

#include "kit/calendar.h"
#include "kit/manager.h"
#include "kit/standard_form.h"
#include "kit/standard_list.h"
#include "kit/station.h"
#include "ui/display_format.h"
#include "ui/window.h"

namespace tav {
namespace {

// Field numbers count from 1 in the order of the form's entries, as first_input and unique refer
// to them.
enum HolidayField : int { kDate = 1, kName };

constexpr int kHolidayRows = 14;

ui::WindowDesc holiday_list_window() {
  ui::WindowDesc s;
  s.rows = 21;
  s.cols = 50;
  s.row = 3;
  s.col = 16;
  s.color = ui::attr(ui::kLightCyan, ui::kBlue);
  s.help = "hol_tbl";
  s.boxes = {ui::shadowed(1, 1, 19, 46)};
  s.dividers = {ui::divider(3)};
  s.texts = {ui::label(2, 20, "Holidays"), ui::label(4, 6, "Date               Holiday Name")};
  s.fields = {ui::list(5, 2, kHolidayRows, 44)};
  return s;
}

ui::WindowDesc holiday_form_window(Station& st) {
  auto& HOL = st.HOL;
  ui::WindowDesc s;
  s.rows = 8;
  s.cols = 46;
  s.color = ui::attr(ui::kBlue, ui::kCyan);
  s.help = "hol_upd";
  s.boxes = {ui::shadowed(1, 1, 6, 42)};
  s.dividers = {ui::divider(3)};
  s.texts = {ui::label(2, 18, "Holiday"), ui::label(4, 4, "Date:"), ui::label(5, 4, "Name:")};
  s.fields = {ui::entry(4, 10, ui::fmt::mmddyyyy(), bind_long(HOL.DATE)),
              ui::entry(5, 10, ui::fmt::text(30), ui::bind(HOL.NAME))};
  return s;
}

// A date left blank is picked on the calendar, which opens at today; the picked date then stands
// in the field for the manager to confirm or change.
void holiday_rules(StandardForm& f) {
  Station& st = f.station();
  // Acts only when the date field's value was just taken going forward and is still 0, so a typed
  // date or a move back passes untouched.
  if (f.field() != kDate || !f.value_taken() || f.going_back() || st.HOL.DATE != 0) return;
  st.HOL.DATE = CALENDAR(st, st.clock().today());
  f.window().display(kDate);
  f.select(kDate);
}

}  // namespace

std::string holiday_row(Station& st) {
  const ui::DateTimeCodec& codec = st.ui().codec();
  // The row is 1 + 10 (MM/DD/YYYY) + 2 + 30 + 1 = 44 columns, the width of the list field.
  return " " + ui::format_value(ui::fmt::mmddyyyy(), *bind_long(st.HOL.DATE), codec) + "  " +
         ui::fit(st.HOL.NAME.view(), 30) + " ";
}

void HOLIDAY_TBL(Station& st) {
  ListDesc desc;
  desc.window = holiday_list_window();
  desc.file = &st.HOL;
  desc.key = &st.HOL.DATE_KEY;
  desc.row = holiday_row;
  desc.form = HOLIDAY_UPD;
  // Users other than the system manager never reach the list.
  desc.admit = admit_system_manager;
  run_standard_list(st, desc);
}

void HOLIDAY_UPD(Station& st) {
  FormDesc desc;
  desc.window = holiday_form_window(st);
  desc.file = &st.HOL;
  desc.first_input = kDate;
  desc.delete_row = 5;
  desc.delete_col = 40;
  // Each field is paired with the key that checks it, so a second holiday on the same date or with
  // the same name is refused.
  desc.unique = {{kDate, &st.HOL.DATE_KEY}, {kName, &st.HOL.NAME_KEY}};
  desc.field_rules = holiday_rules;
  run_standard_form(st, desc);
}

}  // namespace tav
