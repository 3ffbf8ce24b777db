// Every wait on another station is told after a second (what is waited for, in which file) and
// is bounded by the retry limit: a header lock whose holder was stopped (SIGSTOP) ends in the
// operator's choice, and without one in a stop that says the file is locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::PlanFile;
using testing::slurp;
using testing::spit;
using testing::TempDir;

class WaitTest : public ::testing::Test {
 protected:
  WaitTest() : engine(posix_io(), clock) {
    testing::make_plan(engine, dir.file("PLAN"));
    engine.set_wait_handler([this](const Wait& w) { told.push_back(wait_text(w)); });
  }
  bool told_of(const std::string& text) const {
    for (const std::string& t : told) {
      if (t.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir;
  FakeClock clock;
  Engine engine;
  std::vector<std::string> told;
};

// A process that takes the header lock of PLAN.DAT and is then stopped, as by Ctrl+Z or a
// debugger; killed when the test ends.
class StoppedHolder {
 public:
  explicit StoppedHolder(const std::string& path) {
    pid_ = fork();
    if (pid_ == 0) {
      int fd = ::open(path.c_str(), O_RDWR);
      if (fd < 0 || posix_io().lock(fd, 0, 1, LockKind::kExclusive, false) != 0) _exit(1);
      raise(SIGSTOP);
      _exit(0);
    }
    int status = 0;
    waitpid(pid_, &status, WUNTRACED);
    stopped_ = WIFSTOPPED(status);
  }
  ~StoppedHolder() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool stopped() const { return stopped_; }

 private:
  pid_t pid_ = 0;
  bool stopped_ = false;
};

TEST_F(WaitTest, AStoppedHeaderLockHolderEndsTheWaitAfterTheLimit) {
  PlanFile f(engine, dir.file("PLAN"));
  f.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  StoppedHolder holder(dir.file("PLAN.DAT"));
  ASSERT_TRUE(holder.stopped());
  engine.set_retry_limit(3);

  // Without a handler (rostel, tavdb) the wait ends in a stop that names the lock.
  int64_t t0 = clock.monotonic_ms();
  try {
    f.GET(1);
    ADD_FAILURE() << "the GET did not stop";
  } catch (const EngineStop& stop) {
    EXPECT_EQ(stop.code(), kFileAlreadyLocked);
    EXPECT_NE(std::string(stop.what()).find("FILE IS ALREADY LOCKED"), std::string::npos);
  }
  EXPECT_GE(clock.monotonic_ms() - t0, 3000);
  EXPECT_LT(clock.monotonic_ms() - t0, 3000 + 2 * kMaxLockPauseMs);
  EXPECT_TRUE(told_of("waiting for PLAN.DAT: locked by another station (1 s)"));
  EXPECT_TRUE(told_of("waiting for PLAN.DAT: locked by another station (2 s)"));
  EXPECT_TRUE(told_of("no longer waiting for PLAN.DAT"));

  // The board's prompt: Retry waits the limit again, then Fail ends in the same stop.
  std::vector<CriticalError> asked;
  engine.set_critical_handler([&](const CriticalError& e) {
    asked.push_back(e);
    return asked.size() == 1 ? CriticalChoice::kRetry : CriticalChoice::kFail;
  });
  t0 = clock.monotonic_ms();
  EXPECT_THROW(f.RECORDS(), EngineStop);
  EXPECT_GE(clock.monotonic_ms() - t0, 6000);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0].lock_held);
  EXPECT_EQ(asked[0].path, dir.file("PLAN.DAT"));
}

TEST_F(WaitTest, AHeldRecordIsToldWhileWaitedFor) {
  FakeClock other_clock;
  Engine other(posix_io(), other_clock);
  PlanFile holder(other, dir.file("PLAN"));
  holder.SHARE();
  holder.HOLD();
  holder.GET(2);
  ASSERT_EQ(holder.held_record(), 2u);

  PlanFile f(engine, dir.file("PLAN"));
  f.SHARE();
  engine.set_retry_limit(3);
  f.HOLD();
  f.GET(2);  // taken over after the limit
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(f.held_record(), 2u);
  EXPECT_TRUE(told_of("waiting for PLAN.DAT: record 2 is held by another station (1 s)"));
  EXPECT_TRUE(told_of("no longer waiting for PLAN.DAT"));
  told.clear();
  f.RELEASE();
  f.GET(3);  // nothing to wait for: nothing told
  EXPECT_TRUE(told.empty());
}

TEST_F(WaitTest, AForeignTransactionMarkerIsToldAndTakenAsStaleAfterTheLimit) {
  auto bytes = slurp(dir.file("PLAN.DAT"));
  bytes[71] = 1;  // a marker this system never writes, with a stamp that does not move
  bytes[75] = 5;
  spit(dir.file("PLAN.DAT"), bytes);
  engine.set_retry_limit(3);
  PlanFile f(engine, dir.file("PLAN"));
  f.SHARE();
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(f.RECORDS(), 3);
  EXPECT_TRUE(told_of("waiting for PLAN.DAT: a change by another station is pending"));
  EXPECT_EQ(slurp(dir.file("PLAN.DAT"))[71], 0);
}

}  // namespace
}  // namespace tav::storage
