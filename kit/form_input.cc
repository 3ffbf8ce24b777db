/*
 * Runs the input round of a small window: accept_field repeats the round until input ends on a
 * field or Ctrl+Esc leaves, and on Ctrl+Enter refuse_first_invalid takes every field from the
 * screen before the cursor runs on to the completion point.
 */
#include "kit/form_input.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "ui/display_format.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace tav {

int refuse_first_invalid(Station& st, ui::Window& w) {
  const int invalid = w.update_to_first_invalid();
  if (invalid == 0) return 0;
  // Fields are numbered from 1, so field n's format sits at index n - 1.
  set_status(st, ui::refusal_reason(w.desc().fields[static_cast<size_t>(invalid - 1)].format));
  st.ui().beep();
  w.select(invalid);
  return invalid;
}

bool accept_field(Station& st, ui::Window& w) {
  for (;;) {
    w.clear_alerts();
    w.alert({ui::kCtrlEnter, ui::kCtrlEsc});
    w.accept();
    if (w.key() == ui::kCtrlEsc) return false;
    if (w.key() != ui::kCtrlEnter) return true;
    if (refuse_first_invalid(st, w) != 0) {
      SHOW_STATUS(st);
      continue;
    }
    // Every value was taken: the next round runs on from here to the completion point.
    w.select_completion();
  }
}

}  // namespace tav
