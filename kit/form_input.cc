#include "kit/form_input.h"

#include "ui/keys.h"
#include "ui/window.h"

namespace tav {

bool accept_field(ui::Window& w) {
  for (;;) {
    w.clear_alerts();
    w.alert({ui::kCtrlEnter, ui::kCtrlEsc});
    w.accept();
    if (w.key() == ui::kCtrlEsc) return false;
    if (w.key() != ui::kCtrlEnter) return true;
    w.update();
    w.select_completion();
  }
}

}  // namespace tav
