#include "board/board_date.h"

#include "kit/calendar.h"
#include "kit/form_input.h"
#include "kit/station.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {
namespace {

constexpr int kFirstStop = 1;
constexpr int kDateField = 2;
constexpr int kLastStop = 3;

ui::WindowDesc date_change_window(Station& st) {
  ui::WindowDesc s;
  s.rows = 7;
  s.cols = 46;
  s.color = ui::attr(ui::kBlue, ui::kCyan);
  s.help = "new_date";
  s.boxes = {ui::shadowed(1, 1, 5, 42)};
  s.dividers = {ui::divider(3, ui::Line::Single)};
  s.texts = {ui::label(2, 17, "Date Change"), ui::label(4, 4, "Display the Schedule for:")};
  s.fields = {ui::stop(4, 29), ui::entry(4, 30, ui::fmt::mmddyyyy(), ui::bind(st.BOARD_DATE)),
              ui::stop(4, 40)};
  return s;
}

bool is_forward_key(int key) { return key == ui::kEnter || key == ui::kTab || key == ui::kDown; }
bool is_backward_key(int key) { return key == ui::kEsc || key == ui::kUp || key == ui::kShiftTab; }

}  // namespace

void NEW_DATE_FRM(Station& st) {
  // A message left by an earlier screen does not speak of this one, nor this one's of the board.
  set_status(st, "");
  struct ClearOnLeaving {
    Station& st;
    ~ClearOnLeaving() { set_status(st, ""); }
  } clear_on_leaving{st};
  ui::Window w(st.ui(), date_change_window(st));
  st.ui().screen().hide_cursor();
  w.display();
  while (accept_field(st, w)) {
    const int key = w.key();
    switch (w.field()) {
      case kFirstStop:
        if (key == ui::kEsc) return;
        break;
      case kDateField:
        if (is_backward_key(key)) break;  // on back to the first stop, the date as it is
        if (st.BOARD_DATE == 0) {
          st.BOARD_DATE = CALENDAR(st, st.clock().today());
          w.display(kDateField);
          w.select(kDateField);
        } else if (is_forward_key(key) || w.completing()) {
          // The stop after the date completes the form as soon as it is reached.
          w.select_completion();
        }
        break;
      case kLastStop:
        st.ACTION = Request::kDone;
        return;
      default:
        // The completion point lies behind the last stop; it is reached only through it.
        st.ACTION = Request::kDone;
        return;
    }
  }
}

}  // namespace tav
