// A backend for tests: keys come from a script, the screen is kept as last presented and can be
// read back as text and colours, beeps are counted.
//
// Script entries: a key name as key_name() writes it ("Enter", "Ctrl+PgUp", "F1", "Alt+X",
// "Shift+Tab", "Space", "a"); "Idle", which makes one wait for a key time out so that the idle
// procedure runs; any other text is typed character by character ("14:30"). Keys before the
// next "Idle" count as typed ahead: a poll without waiting (timeout 0) sees them, and stops at
// an "Idle" without using it up. With advance_on_idle, an "Idle" is also time passing on a
// FakeClock, so that timed waits can be tested. When the script is used up, a wait for a key throws
// ScriptExhausted, so a test never hangs.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/clock.h"
#include "ui/backend.h"

namespace tav::ui {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script is used up") {}
};

class ScriptedBackend final : public Backend {
 public:
  ScriptedBackend() = default;
  explicit ScriptedBackend(std::initializer_list<std::string> script) { add(script); }

  // Each "Idle" then also moves this clock on by the wait's time: its monotonic time, and its
  // time of day when that is set.
  void advance_on_idle(storage::FakeClock* clock) { clock_ = clock; }

  void add(std::initializer_list<std::string> script);
  void add(const std::vector<std::string>& script);

  void present(const ScreenImage& screen) override;
  std::optional<int> read_key(int timeout_ms) override;
  void beep() override { ++beeps_; }

  // ---- What a test looks at ----
  const ScreenImage& screen() const { return screen_; }
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  int timeouts() const { return timeouts_; }  // waits that ended without a key
  size_t keys_left() const { return script_.size(); }

 private:
  static constexpr int kIdle = -1;
  std::deque<int> script_;
  storage::FakeClock* clock_ = nullptr;
  ScreenImage screen_;
  int beeps_ = 0;
  int presents_ = 0;
  int timeouts_ = 0;
};

// A screen row (1-based) as text: printable ASCII as it is, line-drawing characters as '-', '='
// (horizontal), '|' (vertical) and '+' (corners and tees), anything else as '?'.
std::string screen_line(const ScreenImage& screen, int row);
std::vector<std::string> screen_lines(const ScreenImage& screen);
// Part of a row, 1-based, as text in the same way.
std::string screen_text(const ScreenImage& screen, int row, int col, int width);

}  // namespace tav::ui
