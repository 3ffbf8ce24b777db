#include "kit/disk_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "kit/tests/station_fixture.h"

namespace tav {
namespace {

TEST(DiskError, ReasonFitsTheErrno) {
  EXPECT_EQ(disk_error_reason(EROFS), "Write to write protected disk");
  EXPECT_EQ(disk_error_reason(ENOSPC), "Disk full");
  EXPECT_EQ(disk_error_reason(ENODEV), "Device not ready");
  EXPECT_EQ(disk_error_reason(EIO), "General failure");
}

// The engine's disk errors reach the prompt through the station; only R, A and F answer it,
// and the screen is as it was afterwards.
TEST(DiskError, PromptOffersRetryAbortFailOnly) {
  struct Case {
    const char* key;
    storage::CriticalChoice expected;
  };
  for (const Case& c : {Case{"r", storage::CriticalChoice::kRetry},
                        Case{"A", storage::CriticalChoice::kAbort},
                        Case{"f", storage::CriticalChoice::kFail}}) {
    testing::ScriptedStation s;
    s.backend.add({"i", "x", c.key});
    s.st.ui().screen().fill({1, 1, 25, 80}, '#', 0x1E);
    s.st.ui().present();
    ui::ScreenImage before = s.screen();
    storage::CriticalError e{"/office/SIGNOUT.DAT", true, EROFS};
    EXPECT_EQ(s.st.engine().critical(e), c.expected) << c.key;
    s.st.ui().present();
    EXPECT_EQ(s.backend.beeps(), 2) << "I and X are refused";
    EXPECT_EQ(s.screen().cells, before.cells);
  }
}

TEST(DiskError, PromptShowsWhatFailed) {
  testing::ScriptedStation s;
  storage::CriticalError e{"/office/SIGNOUT.DAT", true, ENOSPC};
  s.run_to_end({}, [&] { s.st.engine().critical(e); });
  std::string all;
  for (int row = 1; row <= 25; ++row) all += s.line(row) + "\n";
  EXPECT_NE(all.find("Error on disk /office/SIGNOUT.DAT"), std::string::npos) << all;
  EXPECT_NE(all.find(" during write"), std::string::npos);
  EXPECT_NE(all.find("Disk full"), std::string::npos);
  EXPECT_NE(all.find("(R)etry  - After correcting error"), std::string::npos);
  EXPECT_NE(all.find("(A)bort  - End this program!"), std::string::npos);
  EXPECT_NE(all.find("(F)ail   - Return error to program"), std::string::npos);
  EXPECT_EQ(all.find("(I)gnore"), std::string::npos);
}

// A header lock another station has held for the whole wait limit: Retry or Abort, F refused.
TEST(DiskError, ALockHeldTooLongOffersRetryAndAbort) {
  testing::ScriptedStation s;
  s.backend.add({"f", "a"});
  storage::CriticalError e{"/office/SIGNOUT.DAT", false, EAGAIN, true};
  EXPECT_EQ(s.st.engine().critical(e), storage::CriticalChoice::kAbort);
  EXPECT_EQ(s.backend.beeps(), 1) << "F is refused";
}

TEST(DiskError, ALockHeldTooLongSaysWhoHoldsIt) {
  testing::ScriptedStation s;
  storage::CriticalError e{"/office/SIGNOUT.DAT", false, EAGAIN, true};
  s.run_to_end({}, [&] { s.st.engine().critical(e); });
  std::string all;
  for (int row = 1; row <= 25; ++row) all += s.line(row) + "\n";
  EXPECT_NE(all.find("File /office/SIGNOUT.DAT"), std::string::npos) << all;
  EXPECT_NE(all.find("locked by another station"), std::string::npos) << all;
  EXPECT_NE(all.find("(R)etry"), std::string::npos);
  EXPECT_NE(all.find("(A)bort  - End this program!"), std::string::npos);
  EXPECT_EQ(all.find("(F)ail"), std::string::npos);
}

// While the engine waits on another station, row 25 says for what; afterwards the status line
// is back.
TEST(DiskError, AWaitIsShownOnRow25UntilItIsOver) {
  testing::ScriptedStation s;
  storage::Wait w;
  w.what = storage::Wait::What::kHeldRecord;
  w.path = "/office/SIGNOUT.DAT";
  w.record = 5;
  w.waited_ms = 2000;
  s.st.engine().waiting(w);
  EXPECT_NE(s.line(25).find("waiting for SIGNOUT.DAT: record 5 is held by another station (2 s)"),
            std::string::npos)
      << s.line(25);
  w.over = true;
  s.st.engine().waiting(w);
  EXPECT_NE(s.line(25).find("F1=Help"), std::string::npos) << s.line(25);
}

}  // namespace
}  // namespace tav
