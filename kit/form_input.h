// The input round of a small window that is not a standard form (the date change, the month
// window, the planning dates): Ctrl+Esc leaves it, Ctrl+Enter takes every field from the screen
// and runs on through the fields to the completion point - unless a value on the screen is not
// valid: then the cursor goes back to that field and the status line says why.
#pragma once

namespace tav::ui {
class Window;
}

namespace tav {

class Station;

// Ctrl+Enter's check: takes every field's value from the screen in order; the first field whose
// value is not valid is refused (its reason set as the status message, a beep, the field selected
// again, still showing what was typed) and returned. 0 when every value was taken.
int refuse_first_invalid(Station& st, ui::Window& w);

// Waits until input ends on a field (or the completion point is reached) and gives true; the
// caller then acts on w.field() and w.key(). False on Ctrl+Esc.
bool accept_field(Station& st, ui::Window& w);

}  // namespace tav
