// The status line, the weekday names and WAIT's messages and time limit.
#include <gtest/gtest.h>

#include "kit/dow.h"
#include "kit/status_line.h"
#include "kit/tests/station_fixture.h"
#include "kit/wait.h"
#include "storage/date_time.h"
#include "ui/keys.h"

namespace tav {
namespace {

using storage::make_date;
using storage::make_time;
using testing::ScriptedStation;

TEST(Dow, NamesTheWeekdayPaddedToNine) {
  EXPECT_EQ(DOW(4), "Thursday ");  // 1 January 1801
  EXPECT_EQ(DOW(make_date(3, 14, 2026)), "Saturday ");
  EXPECT_EQ(DOW(make_date(3, 15, 2026)), "Sunday   ");
  EXPECT_EQ(DOW(make_date(3, 18, 2026)), "Wednesday");
}

TEST(StatusLine, ColumnsOfTheLine) {
  std::string line = status_line_text(make_date(3, 4, 2026), make_time(14, 5), "Tavelin Being Updated");
  ASSERT_EQ(line.size(), 80u);
  EXPECT_EQ(line.substr(0, 11), "MAR  4,2026");
  EXPECT_EQ(line.substr(11, 2), "  ");
  EXPECT_EQ(line.substr(13, 7), "02:05PM");
  EXPECT_EQ(line.substr(20, 11), std::string(11, ' '));
  EXPECT_EQ(line.substr(31, 30), "    Tavelin Being Updated     ");
  EXPECT_EQ(line.substr(61, 12), std::string(12, ' '));
  EXPECT_EQ(line.substr(73, 7), "F1=Help");
}

TEST(StatusLine, ShowStatusPaintsRow25BlackOnLightGrey) {
  ScriptedStation s;
  set_status(s.st, "Hello");
  SHOW_STATUS(s.st);
  s.st.ui().present();
  EXPECT_EQ(s.line(25), status_line_text(s.clock.today(), s.clock.time_of_day(), "Hello"));
  EXPECT_EQ(s.attr(25, 1), 0x70);
  EXPECT_EQ(s.attr(25, 80), 0x70);
}

TEST(Wait, DiscardsTypedAheadKeysThenReturnsTheNextKey) {
  ScriptedStation s;
  // "a" and "b" are typed ahead; "c" comes after a pause.
  s.backend.add({"a", "b", "Idle", "c"});
  EXPECT_EQ(WAIT(s.st), 'c');
  EXPECT_EQ(s.st.STATUS_MESSAGE, kContinuingMessage);
}

TEST(Wait, ShowsWaitingWhileItWaits) {
  ScriptedStation s;
  s.run_to_end({"Idle"}, [&] { WAIT(s.st); });
  EXPECT_EQ(s.text(25, 32, 30), "  Waiting for Signout Entry   ");
}

TEST(Wait, CtrlEscIsEsc) {
  ScriptedStation s;
  s.backend.add({"Idle", "Ctrl+Esc"});
  EXPECT_EQ(WAIT(s.st), ui::kEsc);
  EXPECT_EQ(s.st.STATUS_MESSAGE, kCancelingMessage);
}

// A clock whose time of day moves on by a second each time the keyboard waits in vain.
class TickingClock final : public storage::Clock {
 public:
  int32_t today() override { return day; }
  int32_t time_of_day() override { return time; }
  int64_t monotonic_ms() override { return 0; }
  void sleep_ms(int64_t) override {}
  int32_t day = make_date(3, 14, 2026);
  int32_t time = make_time(23, 59, 58);
};

TEST(Wait, TimesOutAcrossMidnight) {
  ui::ScriptedBackend backend;
  TickingClock clock;
  Station st(backend, clock, {});
  // Each idle call is one second of the wall clock; midnight comes after two.
  int idles = 0;
  st.ui().set_idle([&] {
    ++idles;
    clock.time += 100;
    if (clock.time > storage::kLastValidTime) {
      clock.time -= storage::kLastValidTime;
      ++clock.day;
    }
  });
  backend.add({"Idle", "Idle", "Idle", "Idle", "Idle", "Idle", "Idle", "Idle"});
  EXPECT_EQ(WAIT(st, 5), 0);
  EXPECT_EQ(idles, 5);
  EXPECT_EQ(st.STATUS_MESSAGE, kContinuingMessage);
}

}  // namespace
}  // namespace tav
