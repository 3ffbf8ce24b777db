/*
 * Builds the staff windows and hands them to the shared list and form runners, which read and
 * write the station's staff record buffer. staff_list describes a list over every staff record in
 * nickname key order, with staff_row drawing each row and a locator typed on the Find line.
 * STAFFING_TBL adds the staff form and the manager-only check to that list, and STAFF_TBL runs it
 * bare as a pick list. STAFF_UPD runs the form with a unique nickname, and confirm_own_or_manager
 * runs before a delete to ask Y/N when the record is the user's own or the manager's.
 */
#include "reference/staff.h"

#include "kit/manager.h"
#include "kit/standard_form.h"
#include "kit/standard_list.h"
#include "kit/station.h"
#include "kit/status_line.h"
#include "kit/user_identity.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

// Numbered from 1 in the same order as the entries in staff_form_window's fields.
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

// Nine rows fill screen rows 5 to 13 of the window, just above the divider at row 14.
constexpr int kStaffRows = 9;

ui::WindowDesc staff_list_window() {
  ui::WindowDesc s;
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

ListDesc staff_list(Station& st) {
  ListDesc desc;
  desc.window = staff_list_window();
  desc.file = &st.STF;
  desc.key = &st.STF.NICKNAME_KEY;
  desc.row = staff_row;
  // Row 15 is the Find line; its "Find:" label covers columns 3 to 7, so typing starts at column
  // 9.
  desc.locator = ListLocator{15, 9};
  return desc;
}

ui::WindowDesc staff_form_window(Station& st) {
  auto& STF = st.STF;
  auto& TAV = st.TAV;
  ui::WindowDesc s;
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
                              // The blank test keeps a blank nickname from matching a blank
                              // manager id. The comparison is exact, so with MANAGER_ID "BOSS" the
                              // nickname "Boss" shows nothing.
                              return std::string(!STF.NICKNAME.blank() &&
                                                         STF.NICKNAME.view() == TAV.MANAGER_ID.view()
                                                     ? "System Manager"
                                                     : "");
                            }))};
  // The shift choice stores a single letter, such as "E" for Evenings. The area code and phone are
  // decimal fields, so 5551234 shows as 555-1234.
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

// Deleting one's own staff record, or the manager's, takes a Y first: without it the person
// drops off the pick lists and may find his sign-outs refused.
bool confirm_own_or_manager(StandardForm& f) {
  // Returning true lets the delete go on to the form's usual prompt. Returning false stops it.
  Station& st = f.station();
  const std::string_view nickname = st.STF.NICKNAME.view();
  std::string_view question;
  // The user's own record is checked first, so a manager deleting his own record gets the
  // own-record question.
  if (same_nickname(nickname, st.USER_NAME)) question = kDeleteOwnRecord;
  else if (same_nickname(nickname, st.TAV.MANAGER_ID.view())) question = kDeleteManagerRecord;
  else return true;
  set_status(st, question);
  SHOW_STATUS(st);
  // The cursor is placed where STAFF_UPD puts the delete prompt, at row 9, column 31.
  f.window().set_cursor(9, 31);
  for (;;) {
    const int k = st.ui().read_key();
    if (k == 'y' || k == 'Y') return true;
    if (k == 'n' || k == 'N' || k == ui::kEsc || k == ui::kCtrlEsc) return false;
    // F1 shows help and any other key beeps. In both cases the loop keeps waiting for a Y or an N.
    if (k == ui::kF1) f.window().help();
    else st.ui().beep();
  }
}

}  // namespace

// The row is 27 columns wide, the list's width: 1 + 10 + 1 + 5 + 1 + 8 + 1, giving " amy
// (617) 555-1234 ". A member with no number stored gets spaces in the telephone part.
std::string staff_row(Station& st) {
  auto& STF = st.STF;
  const ui::DateTimeCodec& codec = st.ui().codec();
  return " " + ui::fit(STF.NICKNAME.view(), 10) + " " +
         ui::format_value(ui::fmt::area_code(true), *bind_decimal(STF.AREA_CODE), codec) + " " +
         ui::format_value(ui::fmt::phone(true), *bind_decimal(STF.PHONE_NUMBER), codec) + " ";
}

void STAFFING_TBL(Station& st) {
  ListDesc desc = staff_list(st);
  desc.form = STAFF_UPD;
  // Anyone but the manager is refused on the status line, and the list closes without reading a
  // key.
  desc.admit = admit_system_manager;
  run_standard_list(st, desc);
}

// With no form set, Ins and Del do nothing here.
void STAFF_TBL(Station& st) { run_standard_list(st, staff_list(st)); }

void STAFF_UPD(Station& st) {
  FormDesc desc;
  desc.window = staff_form_window(st);
  desc.file = &st.STF;
  desc.first_input = kNickname;
  desc.delete_row = 9;
  desc.delete_col = 31;
  // The nickname is checked against the key when the cursor leaves the field, so "JOHN" is refused
  // if "john" is already stored.
  desc.unique = {{kNickname, &st.STF.NICKNAME_KEY}};
  desc.before_delete = confirm_own_or_manager;
  run_standard_form(st, desc);
}

}  // namespace tav
