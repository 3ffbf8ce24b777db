#include "planning/planner.h"

#include "kit/calendar.h"
#include "kit/manager.h"
#include "kit/standard_form.h"
#include "kit/standard_list.h"
#include "kit/station.h"
#include "kit/user_identity.h"
#include "planning/activity_codes.h"
#include "reference/staff.h"
#include "storage/errors.h"
#include "ui/display_format.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr int kPlannerRows = 13;

// The input fields of the two forms: the personal form shows the person without an input field.
struct PlannerFields {
  int staff, start, ending, type, prompt;
};
constexpr PlannerFields kPersonalFields{0, 1, 2, 3, 4};
constexpr PlannerFields kMasterFields{1, 2, 3, 4, 5};

bool ok(Station& st) { return st.engine().error_code() == storage::kOk; }

ui::WindowDesc planner_list_window() {
  ui::WindowDesc s;
  s.rows = 22;
  s.cols = 43;
  s.color = ui::attr(ui::kLightCyan, ui::kBlue);
  s.help = "vac_tbl";
  s.boxes = {ui::shadowed(1, 1, 20, 39)};
  s.dividers = {ui::divider(3), ui::divider(18)};
  s.texts = {ui::label(2, 12, "Multi-day Planner"), ui::label(4, 3, "Person      Start date    End Date"),
             ui::label(19, 3, "Name of staff to find:")};
  s.fields = {ui::list(5, 2, kPlannerRows, 37)};
  return s;
}

ListDesc planner_list(Station& st) {
  ListDesc desc;
  desc.window = planner_list_window();
  desc.file = &st.VAC;
  desc.key = &st.VAC.PERSON_KEY;
  desc.row = planner_row;
  desc.locator = ListLocator{19, 26};
  return desc;
}

// The activity code's text for the form's row 8: blank when no code on file has it.
std::string type_reason(Station& st) {
  auto& MUL = st.MUL;
  MUL.CODE = st.VAC.TYPE;
  MUL.GET(MUL.CODE_KEY);
  return ok(st) ? activity_reason(st) : std::string();
}

ui::WindowDesc planner_form_window(Station& st, bool master) {
  auto& VAC = st.VAC;
  ui::WindowDesc s;
  s.rows = 18;
  s.cols = 35;
  s.color = ui::attr(ui::kBlue, ui::kCyan);
  s.help = "vac_upd";
  s.boxes = {ui::shadowed(1, 1, 17, 33)};
  s.dividers = {ui::divider(3)};
  s.texts = {ui::label(2, 8, "Multi-Day Planner"),         ui::label(4, 4, "Staff       :"),
             ui::label(5, 4, "Start date  :"),             ui::label(6, 4, "Ending date :"),
             ui::label(7, 4, "Signout Type:"),             ui::label(11, 3, "The start and ending dates"),
             ui::label(12, 3, "are considered those dates"), ui::label(13, 3, "that you are not at work."),
             ui::label(15, 3, "Complete all entries......")};
  // Recomputed whenever the form shows its fields, before each field is entered.
  s.displays = {ui::display(8, 4, ui::fmt::text(24), ui::computed_text([&st] { return type_reason(st); })),
                ui::display(9, 4, ui::fmt::text(24), ui::computed_text([&VAC] {
                              return ui::center(VAC.EXPIRED != 0 ? "Activity Completed" : "Activity Scheduled", 24);
                            }))};
  if (!master) s.displays.push_back(ui::display(4, 18, ui::fmt::text(10), ui::bind(VAC.PERSON)));
  if (master) s.fields.push_back(ui::entry(4, 18, ui::fmt::text(10), ui::bind(VAC.PERSON)));
  s.fields.push_back(ui::entry(5, 18, ui::fmt::mmddyyyy(), bind_long(VAC.START_DATE)));
  s.fields.push_back(ui::entry(6, 18, ui::fmt::mmddyyyy(), bind_long(VAC.ENDING_DATE)));
  s.fields.push_back(ui::entry(7, 18, ui::fmt::text(1), ui::bind(VAC.TYPE)));
  s.fields.push_back(ui::stop(7, 19));
  return s;
}

// A person who is no member of staff: the staff pick list. False when nothing was picked.
bool staff_member_or_pick(Station& st) {
  auto& STF = st.STF;
  STF.NICKNAME = st.VAC.PERSON;
  const Lookup found = find_or_pick(st, STF, STF.NICKNAME_KEY, STAFF_TBL);
  if (found == Lookup::kPicked) st.VAC.PERSON = STF.NICKNAME;
  return found != Lookup::kNone;
}

// A code that is not on file: "Select Reason", starting at the code typed. False when nothing
// was picked.
bool code_or_pick(Station& st) {
  auto& MUL = st.MUL;
  MUL.CODE = st.VAC.TYPE;
  const Lookup found = find_or_pick(st, MUL, MUL.CODE_KEY, MULTIDAY_TBL);
  if (found == Lookup::kPicked) st.VAC.TYPE = MUL.CODE;
  return found != Lookup::kNone;
}

void planner_rules(StandardForm& f, const PlannerFields& n) {
  Station& st = f.station();
  auto& VAC = st.VAC;
  ui::Window& w = f.window();
  const int field = f.field();
  if (field == n.prompt) {
    enter_only_prompt(f, n.prompt);
    return;
  }
  if (f.going_back() || !f.value_taken()) return;
  if (field == n.staff) {
    if (VAC.PERSON.blank()) return;
    if (staff_member_or_pick(st)) w.display(n.staff);
    else f.select(n.staff);
  } else if (field == n.start) {
    if (VAC.START_DATE != 0) return;
    VAC.START_DATE = CALENDAR(st, 0);
    w.display(n.start);
    f.again();
  } else if (field == n.ending) {
    // The duplicate (ending date, person) was refused before this rule runs.
    if (VAC.ENDING_DATE != 0 && VAC.ENDING_DATE >= VAC.START_DATE) return;
    VAC.ENDING_DATE = CALENDAR(st, VAC.START_DATE);
    w.display(n.ending);
    f.again();
  } else if (field == n.type) {
    if (code_or_pick(st)) w.display(n.type);
    else f.select(n.type);
  }
}

void planner_form(Station& st, bool master) {
  const PlannerFields& n = master ? kMasterFields : kPersonalFields;
  if (!master && st.ACTION == Request::kAdd) st.VAC.PERSON = st.USER_NAME;
  // The personal form keeps to the user's own entries even when the entry read again from the
  // file is no longer his (the manager gave it to someone else after the list showed it).
  if (!master && !same_nickname(st.VAC.PERSON.view(), st.USER_NAME)) return;
  FormDesc desc;
  desc.window = planner_form_window(st, master);
  desc.file = &st.VAC;
  desc.first_input = master ? n.staff : n.start;
  desc.delete_row = 7;
  desc.delete_col = 19;
  desc.unique = {{n.ending, &st.VAC.DATE_KEY}};
  desc.field_rules = [&n](StandardForm& f) { planner_rules(f, n); };
  run_standard_form(st, desc);
}

// Whether the user has any entry; leaves the record buffer at the start of the user's range.
bool has_own_entries(Station& st) {
  auto& VAC = st.VAC;
  VAC.CLEAR();
  VAC.PERSON = st.USER_NAME;
  VAC.SET(VAC.PERSON_KEY, VAC.PERSON_KEY);
  VAC.NEXT();
  const bool found = ok(st) && same_nickname(VAC.PERSON.view(), st.USER_NAME);
  VAC.CLEAR();
  VAC.PERSON = st.USER_NAME;
  return found;
}

}  // namespace

std::string planner_row(Station& st) {
  auto& VAC = st.VAC;
  const ui::DateTimeCodec& codec = st.ui().codec();
  return " " + ui::fit(VAC.PERSON.view(), 10) + "  " +
         ui::format_value(ui::fmt::mmddyyyy(), *bind_long(VAC.START_DATE), codec) + "   " +
         ui::format_value(ui::fmt::mmddyyyy(), *bind_long(VAC.ENDING_DATE), codec) + " ";
}

void VACATION_TBL(Station& st) {
  const Request request = st.ACTION;
  // Nothing of his own yet: the add form at once, and the planner only if it stored an entry.
  if (!has_own_entries(st)) {
    st.ACTION = Request::kAdd;
    VACATION_UPD(st);
    const bool added = st.ACTION == Request::kDone;
    st.ACTION = request;
    if (!added) return;
  }
  ListDesc desc = planner_list(st);
  desc.form = VACATION_UPD;
  // The list is the range of the key that holds the user's entries: it starts at his nickname
  // and ends at the first entry of anyone else, whatever is typed or pressed.
  desc.in_bounds = [](Station& s) { return same_nickname(s.VAC.PERSON.view(), s.USER_NAME); };
  has_own_entries(st);
  run_standard_list(st, desc);
}

void VAC_MSTR_TBL(Station& st) {
  // Refused before its window shows.
  if (!admit_system_manager(st)) return;
  ListDesc desc = planner_list(st);
  desc.form = VAC_MSTR_UPD;
  run_standard_list(st, desc);
}

void VACATION_UPD(Station& st) { planner_form(st, false); }

void VAC_MSTR_UPD(Station& st) { planner_form(st, true); }

}  // namespace tav
