#include "board/sign_in.h"

#include "messages/message_pad.h"
#include "kit/calendar.h"
#include "kit/standard_form.h"
#include "kit/station.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

enum Field : int {
  kFirstStop = 1,
  kSecondStop,
  kReturnDate,
  kReturnTime,
  kPrompt,
};

constexpr int kF2 = ui::kF1 + 1;

ui::WindowDesc sign_in_window(Station& st) {
  auto& SGN = st.SGN;
  ui::WindowDesc s;
  s.rows = 14;
  s.cols = 52;
  s.color = ui::attr(ui::kBlue, ui::kLightGrey);
  s.help = "tav_in";
  s.boxes = {ui::shadowed(1, 1, 11, 48)};
  s.dividers = {ui::divider(3), ui::divider(9, ui::Line::Single)};
  // The Enter key's glyph: a left arrow and a corner, as drawn on the key.
  s.texts = {ui::label(2, 22, "Sign In"),
             ui::label(4, 3, "Person   :"),
             ui::label(5, 3, "Sign out :"), ui::label(5, 25, "at"),
             ui::label(6, 3, "Reason   :"),
             ui::label(7, 3, "Due back :"), ui::label(7, 25, "at"),
             ui::label(8, 3, "Returned :"), ui::label(8, 25, "at"), ui::label(8, 34, "(24hr clock)"),
             ui::label(10, 3, "Press: [\x11\xD9] to Sign-In or [F2] for Messages")};
  s.displays = {
      ui::display(4, 14, ui::fmt::text(10), ui::bind(SGN.PERSON)),
      ui::display(4, 25, ui::fmt::text(11), ui::computed_text([&SGN] {
                    return std::string(SGN.SINCE_DATE != 0 ? "Out Since:" : "");
                  })),
      ui::display(4, 37, ui::fmt::mmddyyyy(), bind_long(SGN.SINCE_DATE)),
      ui::display(5, 14, ui::fmt::mmddyyyy(), bind_long(SGN.OUT_DATE)),
      ui::display(5, 28, ui::fmt::hhmm_ampm(), bind_long(SGN.OUT_TIME)),
      ui::display(6, 14, ui::fmt::text(30), ui::bind(SGN.REASON)),
      ui::display(7, 14, ui::fmt::mmddyyyy(), bind_long(SGN.DUE_DATE)),
      ui::display(7, 28, ui::fmt::hhmm_ampm(), bind_long(SGN.DUE_TIME))};
  s.fields = {ui::stop(7, 35),
              ui::stop(8, 13),
              ui::entry(8, 14, ui::fmt::mmddyyyy(), bind_long(SGN.RETURN_DATE)),
              ui::entry(8, 28, ui::fmt::hhmm(), bind_long(SGN.RETURN_TIME)),
              ui::stop(10, 46)};
  return s;
}

constexpr int32_t kOneMinute = 6000;

// A time of day (1 + hundredths since midnight) without its seconds, as the hh:mm field shows it.
int32_t to_the_minute(int32_t time) {
  return time <= 0 ? 0 : (time - 1) / kOneMinute * kOneMinute + 1;
}

void sign_in_rules(StandardForm& f) {
  Station& st = f.station();
  auto& SGN = st.SGN;
  ui::Window& w = f.window();
  switch (f.field()) {
    case kSecondStop:
      if (f.key() == ui::kEsc) break;  // on back to the first stop and out
      // A sign-in records when the person came back: now, to the minute, unless a return is
      // already recorded. (The due time would be in the future for someone back early and in
      // the past for someone late.)
      if (SGN.RETURN_DATE == 0) {
        SGN.RETURN_DATE = st.clock().today();
        SGN.RETURN_TIME = to_the_minute(st.clock().time_of_day());
        w.display(kReturnDate);
        w.display(kReturnTime);
      }
      if (!w.completing()) f.select(kReturnDate);
      break;
    case kReturnDate:
      if (!f.value_taken() || SGN.RETURN_DATE >= SGN.OUT_DATE) break;
      // Nobody returns before leaving (nor on no date): the calendar, and the field again.
      SGN.RETURN_DATE = CALENDAR(st, SGN.RETURN_DATE);
      w.display(kReturnDate);
      f.select(kReturnDate);
      break;
    case kPrompt:
      enter_only_prompt(f, kPrompt);
      break;
    default:
      break;
  }
}

// F2: the person's messages, then the same field again.
void show_messages(StandardForm& f) {
  Station& st = f.station();
  f.window().update(f.field());
  const Request action = st.ACTION;
  NOTES_TBL(st);
  st.ACTION = action;
  f.again();
}

}  // namespace

void TAV_SIGN_IN(Station& st) {
  FormDesc desc;
  desc.window = sign_in_window(st);
  desc.file = &st.SGN;
  desc.first_input = kReturnDate;
  desc.alerts = {kF2};
  desc.field_rules = sign_in_rules;
  desc.on_alert = show_messages;
  run_standard_form(st, desc);
}

}  // namespace tav
