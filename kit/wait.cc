#include "kit/wait.h"

#include <algorithm>

#include "kit/station.h"
#include "kit/status_line.h"
#include "ui/keys.h"

namespace tav {
namespace {

constexpr int32_t kHundredthsPerDay = 8640000;

void show(Station& st, const char* message) {
  set_status(st, message);
  SHOW_STATUS(st);
}

}  // namespace

int32_t WAIT(Station& st, int32_t seconds) {
  ui::Ui& ui = st.ui();
  storage::Clock& clock = st.clock();
  int32_t key = 0;
  int32_t day = clock.today();
  const int64_t limit = static_cast<int64_t>(seconds) * 100;
  int64_t deadline = clock.time_of_day() + limit;

  while (ui.key_waiting()) {
    show(st, kWaitingMessage);
    ui.read_key();
  }

  for (;;) {
    int64_t now = clock.time_of_day();
    if (limit != 0 && now >= deadline) break;
    if (int32_t today = clock.today(); today != day) {
      // The deadline is a time of day: past midnight it is a day nearer.
      deadline -= kHundredthsPerDay;
      day = today;
      if (limit != 0 && now >= deadline) break;
    }
    show(st, kWaitingMessage);
    // Sleeps in the keyboard until a key comes or the slice ends; the idle procedure runs
    // between slices.
    int slice = ui::Ui::kIdleIntervalMs;
    if (limit != 0) slice = static_cast<int>(std::clamp<int64_t>((deadline - now) * 10, 1, slice));
    if (std::optional<int> k = ui.wait_key(slice)) {
      key = *k;
      break;
    }
  }

  if (key == ui::kCtrlEsc) key = ui::kEsc;
  show(st, key == ui::kEsc ? kCancelingMessage : kContinuingMessage);
  return key;
}

}  // namespace tav
