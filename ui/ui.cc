#include "ui/ui.h"

#include <algorithm>

#include "ui/keys.h"
#include "ui/storage_date_time_codec.h"
#include "ui/window.h"

namespace tav::ui {

Ui::Ui(Backend& backend, const DateTimeCodec& codec, EnvLookup env)
    : backend_(backend), codec_(&codec), printer_(std::move(env)) {}

Ui::Ui(Backend& backend, EnvLookup env)
    : backend_(backend),
      own_codec_(std::make_unique<StorageDateTimeCodec>()),
      codec_(own_codec_.get()),
      printer_(std::move(env)) {}

Ui::~Ui() = default;

void Ui::present() {
  if (!screen_.dirty()) return;
  backend_.present(screen_.image());
  screen_.mark_shown();
}

void Ui::beep() { backend_.beep(); }

void Ui::pop_window(Window* w) {
  auto it = std::find(windows_.begin(), windows_.end(), w);
  if (it != windows_.end()) windows_.erase(it);
}

void Ui::run_idle() {
  if (!idle_ || in_idle_) return;
  in_idle_ = true;
  // A copy, so that the idle procedure may install another one while it runs.
  auto idle = idle_;
  try {
    idle();
  } catch (...) {
    in_idle_ = false;
    throw;
  }
  in_idle_ = false;
}

std::function<void()> Ui::set_idle(std::function<void()> idle) {
  std::swap(idle, idle_);
  return idle;
}

// One wait of the keyboard: a key from the backend, or nullopt when none came in time.
std::optional<int> Ui::take_key(int timeout_ms) {
  for (;;) {
    present();
    std::optional<int> k = backend_.read_key(timeout_ms);
    if (k && (*k == kResize || *k == kNoKey)) {
      // The backend redraws after a resize itself; neither is a key for the procedures.
      continue;
    }
    return k;
  }
}

bool Ui::key_waiting() {
  if (!typeahead_.empty()) return true;
  if (std::optional<int> k = take_key(0)) {
    typeahead_.push_back(*k);
    return true;
  }
  return false;
}

std::optional<int> Ui::peek_key() {
  if (!key_waiting()) return std::nullopt;
  return typeahead_.front();
}

int Ui::read_key() {
  for (;;) {
    if (!typeahead_.empty()) {
      int k = typeahead_.front();
      typeahead_.pop_front();
      return k;
    }
    if (std::optional<int> k = take_key(kIdleIntervalMs)) return *k;
    run_idle();
  }
}

std::optional<int> Ui::wait_key(int max_ms) {
  for (int waited = 0;;) {
    if (!typeahead_.empty()) {
      int k = typeahead_.front();
      typeahead_.pop_front();
      return k;
    }
    int slice = std::clamp(max_ms - waited, 0, kIdleIntervalMs);
    if (std::optional<int> k = take_key(slice)) return *k;
    run_idle();
    waited += slice;
    if (waited >= max_ms) {
      // The idle procedure may have queued a key.
      if (!typeahead_.empty()) continue;
      return std::nullopt;
    }
  }
}

void Ui::replace_keys(const std::vector<int>& keys) {
  typeahead_.clear();
  // Keys typed but not yet read are part of the type-ahead too.
  while (take_key(0)) {
  }
  typeahead_.assign(keys.begin(), keys.end());
}

}  // namespace tav::ui
