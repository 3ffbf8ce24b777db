// What the board's tests share: one station on the scripted screen with the clock fixed, and
// ways to read what the user sees.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

#include "kit/station.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/scripted_backend.h"

namespace tav {

// Failed expectations on ACTION name the request code by its number.
inline void PrintTo(Request r, std::ostream* os) { *os << "request " << static_cast<int>(r); }

}  // namespace tav

namespace tav::testing {

// Saturday 14 March 2026, 10:30.
inline int32_t default_today() { return storage::make_date(3, 14, 2026); }
inline int32_t default_time() { return storage::make_time(10, 30); }

struct ScriptedStation {
  explicit ScriptedStation(StationSetup setup = {}, int32_t today = default_today(),
                           int32_t time = default_time())
      : clock(today, time), st(backend, clock, std::move(setup)) {}

  // Types the script, then runs `f` until it waits for a key the script no longer has. What
  // the user saw at that moment stays in screen().
  void run_to_end(std::initializer_list<std::string> script, const std::function<void()>& f) {
    backend.add(script);
    EXPECT_THROW(f(), ui::ScriptExhausted);
  }

  const ui::ScreenImage& screen() const { return backend.screen(); }
  std::string text(int row, int col, int width) const {
    return ui::screen_text(backend.screen(), row, col, width);
  }
  std::string line(int row) const { return ui::screen_line(backend.screen(), row); }
  uint8_t attr(int row, int col) const { return backend.screen().at(row - 1, col - 1).attr; }

  ui::ScriptedBackend backend;
  storage::FakeClock clock;
  Station st;
};

}  // namespace tav::testing
