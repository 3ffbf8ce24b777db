#include "reference/staff.h"

#include "board/standard_form.h"
#include "board/standard_list.h"
#include "board/station.h"
#include "reference/manager.h"
#include "ui/display_format.h"
#include "ui/window.h"

namespace tav {
namespace {

enum StaffField : int {
  kNickname = 1,
  kFullName,
  kPosition,
  kShift,
  kHoursFrom,
  kHoursThru,
  kAreaCode,
  kPhoneNumber,
};

constexpr int kStaffRows = 9;

ui::WindowSpec staff_list_window() {
  ui::WindowSpec s;
  s.rows = 19;
  s.cols = 35;
  s.row = 3;
  s.col = 16;
  s.color = ui::attr(ui::kLightCyan, ui::kBlue);
  s.help = "stf_tbl";
  s.boxes = {ui::shadowed(1, 1, 16, 29)};
  s.dividers = {ui::divider(3), ui::divider(14)};
  s.texts = {ui::label(2, 13, "Staff"), ui::label(4, 3, "Name        Telephone #"),
             ui::label(15, 3, "Find:")};
  s.fields = {ui::list(5, 2, kStaffRows, 27)};
  return s;
}

ListSpec staff_list(Station& st) {
  ListSpec spec;
  spec.window = staff_list_window();
  spec.file = &st.STF;
  spec.key = &st.STF.NICKNAME_KEY;
  spec.row = staff_row;
  spec.locator = ListLocator{15, 9};
  return spec;
}

ui::WindowSpec staff_form_window(Station& st) {
  auto& STF = st.STF;
  auto& TAV = st.TAV;
  ui::WindowSpec s;
  s.rows = 11;
  s.cols = 51;
  s.color = ui::attr(ui::kBlue, ui::kCyan);
  s.help = "stf_upd";
  s.boxes = {ui::shadowed(1, 1, 10, 49)};
  s.dividers = {ui::divider(3)};
  s.texts = {ui::label(2, 23, "Staff"),        ui::label(4, 4, "Nickname   :"),
             ui::label(5, 4, "Full Name  :"),  ui::label(6, 4, "Position   :"),
             ui::label(7, 4, "Work Shift :"),  ui::label(8, 9, "Hours :"),
             ui::label(8, 23, "thru"),         ui::label(8, 34, "(24hr clock)"),
             ui::label(9, 4, "Telephone  :")};
  // The marker follows the letters exactly, unlike the menu's manager test.
  s.displays = {ui::display(4, 30, ui::fmt::text(17), ui::computed_text([&STF, &TAV] {
                              return std::string(!STF.NICKNAME.blank() &&
                                                         STF.NICKNAME.view() == TAV.MANAGER_ID.view()
                                                     ? "System Manager"
                                                     : "");
                            }))};
  s.fields = {ui::entry(4, 17, ui::fmt::text(10), ui::bind(STF.NICKNAME)),
              ui::entry(5, 17, ui::fmt::text(30), ui::bind(STF.FULL_NAME)),
              ui::entry(6, 17, ui::fmt::text(30), ui::bind(STF.POSITION)),
              ui::choice(7, 17, ui::fmt::text(1), ui::bind(STF.SHIFT),
                         {{7, 20, "Days", {}}, {7, 25, "Evenings", {}}, {7, 34, "Nights", {}}}),
              ui::entry(8, 17, ui::fmt::hhmm(), bind_long(STF.HOURS_FROM)),
              ui::entry(8, 28, ui::fmt::hhmm(), bind_long(STF.HOURS_THRU)),
              ui::entry(9, 17, ui::fmt::area_code(true), bind_decimal(STF.AREA_CODE)),
              ui::entry(9, 23, ui::fmt::phone(true), bind_decimal(STF.PHONE_NUMBER))};
  return s;
}

}  // namespace

std::string staff_row(Station& st) {
  auto& STF = st.STF;
  const ui::DateTimeCodec& codec = st.ui().codec();
  return " " + ui::fit(STF.NICKNAME.view(), 10) + " " +
         ui::format_value(ui::fmt::area_code(true), *bind_decimal(STF.AREA_CODE), codec) + " " +
         ui::format_value(ui::fmt::phone(true), *bind_decimal(STF.PHONE_NUMBER), codec) + " ";
}

void STAFFING_TBL(Station& st) {
  ListSpec spec = staff_list(st);
  spec.form = STAFF_UPD;
  spec.admit = admit_system_manager;
  run_standard_list(st, spec);
}

void STAFF_TBL(Station& st) { run_standard_list(st, staff_list(st)); }

void STAFF_UPD(Station& st) {
  FormSpec spec;
  spec.window = staff_form_window(st);
  spec.file = &st.STF;
  spec.first_input = kNickname;
  spec.delete_row = 9;
  spec.delete_col = 31;
  spec.unique = {{kNickname, &st.STF.NICKNAME_KEY}};
  run_standard_form(st, spec);
}

}  // namespace tav
