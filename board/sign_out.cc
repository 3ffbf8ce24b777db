#include "board/sign_out.h"

#include <algorithm>

#include "kit/calendar.h"
#include "kit/standard_form.h"
#include "kit/station.h"
#include "kit/user_identity.h"
#include "reference/staff.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr int32_t kOneHour = 360000;
constexpr int32_t kLastTimeOfDay = 8640000;  // 23:59:59.99

enum Field : int {
  kFirstStop = 1,
  kSecondStop,
  kPerson,
  kOutDate,
  kOutTime,
  kReason,
  kDueDate,
  kDueTime,
  kPrompt,
};

ui::WindowDesc sign_out_window(Station& st) {
  auto& SGN = st.SGN;
  const uint8_t color = ui::attr(ui::kBlue, ui::kLightGrey);
  ui::WindowDesc s;
  s.rows = 12;
  s.cols = 52;
  s.color = color;
  s.help = "tav_upd";
  s.boxes = {ui::shadowed(1, 1, 9, 48)};
  s.dividers = {ui::divider(3)};
  s.texts = {ui::label(2, 19, "Tavelin"),
             ui::label(4, 4, "Person   :"),
             ui::label(5, 4, "Sign out :"), ui::label(5, 26, "at"), ui::label(5, 35, "(24hr clock)"),
             ui::label(6, 4, "Reason   :"),
             ui::label(7, 4, "Due back :"), ui::label(7, 26, "at"), ui::label(7, 35, "(24hr clock)"),
             ui::label(8, 8, "Press [Enter] to Complete Sign Out")};
  s.displays = {
      ui::display(4, 27, ui::fmt::text(11), ui::computed_text([&SGN] {
                    return std::string(SGN.SINCE_DATE != 0 ? "Out Since:" : "");
                  })),
      ui::display(4, 39, ui::fmt::mmddyy(), bind_long(SGN.SINCE_DATE))};
  s.fields = {ui::stop(4, 47),
              ui::stop(4, 14),
              ui::entry(4, 15, ui::fmt::text(10), ui::bind(SGN.PERSON)),
              ui::entry(5, 15, ui::fmt::mmddyyyy(), bind_long(SGN.OUT_DATE)),
              ui::entry(5, 29, ui::fmt::hhmm(), bind_long(SGN.OUT_TIME)),
              ui::entry(6, 15, ui::fmt::text(30), ui::bind(SGN.REASON)),
              ui::entry(7, 15, ui::fmt::mmddyyyy(), bind_long(SGN.DUE_DATE)),
              ui::entry(7, 29, ui::fmt::hhmm(), bind_long(SGN.DUE_TIME)),
              ui::stop(8, 42)};
  return s;
}

// Only the system manager, by the exact letters of the manager id, signs out someone else.
bool may_name_the_person(Station& st) { return st.USER_NAME == st.TAV.MANAGER_ID.str(); }

// A nickname that is no member of staff: the staff pick list. False when nothing was picked.
// The user's own nickname stands as typed: a manager who is not (or no longer) on the staff
// list still signs out as himself, never as whoever the pick list offers first.
bool pick_staff_member(Station& st) {
  auto& STF = st.STF;
  if (same_nickname(st.SGN.PERSON.view(), st.USER_NAME)) return true;
  STF.NICKNAME = st.SGN.PERSON;
  const Lookup found = find_or_pick(st, STF, STF.NICKNAME_KEY, STAFF_TBL);
  if (found == Lookup::kPicked) st.SGN.PERSON = STF.NICKNAME;
  return found != Lookup::kNone;
}

void sign_out_rules(StandardForm& f, bool manager) {
  Station& st = f.station();
  auto& SGN = st.SGN;
  ui::Window& w = f.window();
  const int first_input = manager ? kPerson : kOutDate;
  switch (f.field()) {
    case kSecondStop:
      // Esc goes on back to the first stop and out; Up stays here and so enters the form again.
      if (f.key() != ui::kEsc && !f.window().completing()) f.select(first_input);
      break;
    case kPerson:
      if (f.going_back()) break;
      if (pick_staff_member(st)) w.display(kPerson);
      else f.refuse(kNotOnStaffList, kPerson);
      break;
    case kOutDate:
      if (f.going_back() && !manager) {
        // Nothing before the date can be entered by him: Esc leaves, Up stays.
        if (f.key() == ui::kEsc) f.leave();
        else f.select(kOutDate);
        break;
      }
      if (!f.value_taken()) break;
      if (SGN.OUT_DATE == 0) {
        SGN.OUT_DATE = CALENDAR(st, 0);
        w.display(kOutDate);
        f.select(kOutDate);
      } else if (SGN.DUE_DATE == 0) {
        SGN.DUE_DATE = SGN.OUT_DATE;
        w.display(kDueDate);
      }
      break;
    case kOutTime:
      // An entry must say when the person left, or the board shows nothing to go by.
      if (!f.going_back() && SGN.OUT_TIME == 0) {
        f.refuse(kTimeRequired, kOutTime);
        break;
      }
      if (f.value_taken() && SGN.DUE_TIME == 0 && SGN.OUT_TIME != 0) {
        int32_t due_date = SGN.DUE_DATE, due_time = 0;
        default_due(SGN.OUT_DATE, SGN.OUT_TIME, due_date, due_time);
        SGN.DUE_DATE = due_date;
        SGN.DUE_TIME = due_time;
        w.display(kDueDate);
        w.display(kDueTime);
      }
      break;
    case kReason:
      if (!f.going_back() && SGN.REASON.blank()) f.refuse(kReasonRequired, kReason);
      break;
    case kDueDate:
      // An entry without a due date would be purged by the next board that starts: the
      // calendar, on the out date, as for the sign-out date.
      if (!f.going_back() && SGN.DUE_DATE == 0) {
        SGN.DUE_DATE = CALENDAR(st, SGN.OUT_DATE);
        w.display(kDueDate);
        f.select(kDueDate);
      }
      break;
    case kPrompt:
      enter_only_prompt(f, kPrompt);
      break;
    default:
      break;
  }
}

}  // namespace

void default_due(int32_t out_date, int32_t out_time, int32_t& due_date, int32_t& due_time) {
  due_time = out_time + kOneHour;
  if (due_time <= kLastTimeOfDay) return;
  due_time -= kLastTimeOfDay;
  if (out_date != 0) due_date = std::max(due_date, out_date + 1);
}

void TAV_UPDATE(Station& st) {
  const bool manager = may_name_the_person(st);
  FormDesc desc;
  desc.window = sign_out_window(st);
  desc.file = &st.SGN;
  desc.first_input = manager ? kPerson : kOutDate;
  desc.field_rules = [manager](StandardForm& f) { sign_out_rules(f, manager); };
  run_standard_form(st, desc);
}

}  // namespace tav
