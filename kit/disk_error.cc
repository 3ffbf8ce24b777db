#include "kit/disk_error.h"

#include <cerrno>
#include <functional>

#include "kit/station.h"
#include "ui/window.h"

namespace tav {

std::string disk_error_reason(int err) {
  switch (err) {
    case EROFS: return "Write to write protected disk";
    case ENOSPC:
    case EDQUOT: return "Disk full";
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case ENOTCONN: return "Device not ready";
    case EBADMSG: return "CRC data error";
    default: return "General failure";
  }
}

storage::CriticalChoice DISK_ERROR_PROMPT(Station& st, const storage::CriticalError& e) {
  using namespace ui;
  ui::Ui& u = st.ui();
  std::string where = e.path;
  constexpr size_t kPathWidth = 48;
  if (where.size() > kPathWidth) where = "..." + where.substr(where.size() - (kPathWidth - 3));
  WindowDesc w;
  w.rows = 10;
  w.cols = 64;
  w.color = attr(kWhite, kRed);
  w.boxes = {shadowed(1, 1, 9, 62)};
  w.texts = {label(2, 3, "Error on disk " + where),
             label(3, 3, std::string(" during ") + (e.writing ? "write" : "read")),
             label(4, 3, disk_error_reason(e.err)),
             label(5, 3, "Action:"),
             label(6, 5, "(R)etry  - After correcting error"),
             label(7, 5, "(A)bort  - End this program!"),
             label(8, 5, "(F)ail   - Return error to program")};
  // A file another station has kept locked for the whole wait limit: wait again or end; there
  // is no error to give the program that it could go on from.
  if (e.lock_held) {
    w.texts = {label(2, 3, "File " + where),
               label(3, 3, " locked by another station"),
               label(4, 3, "It has not answered for the wait limit"),
               label(5, 3, "Action:"),
               label(6, 5, "(R)etry  - Wait for it again"),
               label(7, 5, "(A)bort  - End this program!")};
  }
  // The idle procedure stays off: the failing operation may be the idle procedure's own.
  std::function<void()> saved = u.set_idle({});
  Window win(u, w);
  storage::CriticalChoice choice;
  for (;;) {
    int k = u.read_key();
    if (k == 'r' || k == 'R') { choice = storage::CriticalChoice::kRetry; break; }
    if (k == 'a' || k == 'A') { choice = storage::CriticalChoice::kAbort; break; }
    if ((k == 'f' || k == 'F') && !e.lock_held) { choice = storage::CriticalChoice::kFail; break; }
    u.beep();
  }
  win.close();
  u.set_idle(std::move(saved));
  return choice;
}

}  // namespace tav
