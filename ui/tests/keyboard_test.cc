// The keyboard: idle procedure while waiting, type-ahead, timed waits, and the scripted
// backend's own promises.
#include <gtest/gtest.h>

#include "ui/keys.h"
#include "ui/scripted_backend.h"
#include "storage/date_time.h"
#include "ui/storage_date_time_codec.h"
#include "ui/ui.h"

namespace tav::ui {
namespace {

struct Fixture {
  ScriptedBackend backend;
  StorageDateTimeCodec codec;
  Ui ui{backend, codec};
};

TEST(Keyboard, IdleProcedureRunsOnEveryWaitThatTimesOut) {
  Fixture f;
  int calls = 0;
  f.ui.set_idle([&] { ++calls; });
  f.backend.add({"Idle", "Idle", "a", "Idle", "Enter"});
  EXPECT_EQ(f.ui.read_key(), 'a');
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(f.ui.read_key(), kEnter);
  EXPECT_EQ(calls, 3);
  // Installing none stops the calls.
  f.ui.set_idle({});
  f.backend.add({"Idle", "b"});
  EXPECT_EQ(f.ui.read_key(), 'b');
  EXPECT_EQ(calls, 3);
}

TEST(Keyboard, IdleProcedureMayPaintAndTheWaitShowsIt) {
  Fixture f;
  int n = 0;
  f.ui.set_idle([&] { f.ui.screen().put(25, 1, std::to_string(++n), kNormalAttr); });
  f.backend.add({"Idle", "Idle"});
  EXPECT_THROW(f.ui.read_key(), ScriptExhausted);
  EXPECT_EQ(screen_line(f.backend.screen(), 25)[0], '2');
}

TEST(Keyboard, ReplacingTheTypeAheadDropsKeysTypedAndQueuesNewOnes) {
  Fixture f;
  bool changed = false;
  f.ui.set_idle([&] {
    if (changed) return;
    changed = true;
    f.ui.replace_keys({kCtrlPgUp});
  });
  // "y" and "z" arrive while the idle procedure runs: typed ahead, and thrown away.
  f.backend.add({"x", "Idle", "y", "z", "Idle", "Enter"});
  EXPECT_EQ(f.ui.read_key(), 'x');
  EXPECT_EQ(f.ui.read_key(), kCtrlPgUp);
  EXPECT_TRUE(changed);
  EXPECT_EQ(f.ui.read_key(), kEnter);
  EXPECT_EQ(f.backend.keys_left(), 0u);
}

TEST(Keyboard, KeyWaitingLooksWithoutWaiting) {
  Fixture f;
  EXPECT_FALSE(f.ui.key_waiting());  // an empty script is no error for a look
  f.backend.add({"Idle", "q"});
  EXPECT_FALSE(f.ui.key_waiting());  // the key comes only after a wait
  EXPECT_EQ(f.backend.keys_left(), 2u);
  EXPECT_EQ(f.ui.read_key(), 'q');
  f.backend.add({"Ctrl+Esc"});
  EXPECT_TRUE(f.ui.key_waiting());
  EXPECT_TRUE(f.ui.key_waiting());  // looking twice does not use it up
  EXPECT_EQ(f.ui.read_key(), kCtrlEsc);
}

TEST(Keyboard, PeekShowsTheNextKeyWithoutTakingIt) {
  Fixture f;
  EXPECT_EQ(f.ui.peek_key(), std::nullopt);
  f.backend.add({"j", "o"});
  EXPECT_EQ(f.ui.peek_key(), std::optional<int>('j'));
  EXPECT_EQ(f.ui.read_key(), 'j');
  EXPECT_EQ(f.ui.peek_key(), std::optional<int>('o'));
  EXPECT_EQ(f.ui.read_key(), 'o');
}

TEST(Keyboard, TimedWaitGivesUpAfterItsTime) {
  Fixture f;
  int calls = 0;
  f.ui.set_idle([&] { ++calls; });
  // Each scripted Idle stands for one wait of the keyboard (100 ms).
  f.backend.add({"Idle", "Idle", "Idle", "k"});
  EXPECT_EQ(f.ui.wait_key(250), std::nullopt);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(f.ui.wait_key(250), std::optional<int>('k'));
}

TEST(Keyboard, IdleProcedureIsNotReenteredByItsOwnWaits) {
  Fixture f;
  int depth = 0, max_depth = 0;
  f.ui.set_idle([&] {
    ++depth;
    max_depth = std::max(max_depth, depth);
    f.ui.wait_key(100);  // waits inside the idle procedure do not call it again
    --depth;
  });
  f.backend.add({"Idle", "Idle", "z"});
  EXPECT_EQ(f.ui.read_key(), 'z');
  EXPECT_EQ(max_depth, 1);
  EXPECT_EQ(f.backend.timeouts(), 2);
}

TEST(ScriptedBackend, IdleEntriesCanBeTimePassingOnAFakeClock) {
  Fixture f;
  storage::FakeClock clock(1000, 360001);  // 01:00
  f.backend.advance_on_idle(&clock);
  f.backend.add({"Idle", "Idle", "Idle"});
  EXPECT_EQ(f.ui.wait_key(300), std::nullopt);
  EXPECT_EQ(clock.monotonic_ms(), 300);
  EXPECT_EQ(clock.time_of_day(), 360001 + 30);
}

TEST(ScriptedBackend, ReadsKeyNamesTextAndRunsOut) {
  ScriptedBackend b{"Ins", "14:30", "Ctrl+Enter", "F1", "Space", "Alt+P"};
  std::vector<int> keys;
  while (b.keys_left() > 0) keys.push_back(*b.read_key(100));
  std::vector<int> want = {kIns, '1', '4', ':', '3', '0', kCtrlEnter, kF1, ' ', alt_key('P')};
  EXPECT_EQ(keys, want);
  EXPECT_THROW(b.read_key(100), ScriptExhausted);
  EXPECT_EQ(b.read_key(0), std::nullopt);
}

}  // namespace
}  // namespace tav::ui
