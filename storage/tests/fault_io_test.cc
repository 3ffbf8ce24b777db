// The fault-injecting I/O layer must misbehave exactly as asked, or the fault tests prove nothing.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "storage/tests/faulty_io.h"
#include "storage/tests/scratch_dir.h"

namespace tav::storage::testing {
namespace {

std::string contents(FileIo& io, int fd, size_t n) {
  std::string s(n, '\0');
  ssize_t r = io.pread(fd, s.data(), n, 0);
  s.resize(r < 0 ? 0 : static_cast<size_t>(r));
  return s;
}

TEST(FaultyIo, FailsTheKthCountedCallOnce) {
  ScratchDir dir;
  FaultyIo io;
  int fd = io.open(dir.file("A"), O_RDWR | O_CREAT);
  ASSERT_GE(fd, 0);
  io.fail_call(2, Fault::kEnospc, {IoCall::kPwrite});
  EXPECT_EQ(io.pwrite(fd, "ab", 2, 0), 2);
  char c;
  EXPECT_EQ(io.pread(fd, &c, 1, 0), 1);  // reads do not count toward the fault
  EXPECT_EQ(io.pwrite(fd, "cd", 2, 2), -ENOSPC);
  EXPECT_TRUE(io.fault_fired());
  EXPECT_EQ(io.pwrite(fd, "ef", 2, 2), 2);  // fired once only
  EXPECT_EQ(contents(io, fd, 16), "abef");
  io.close(fd);
}

TEST(FaultyIo, ShortWriteAndEintrAreRetriedByWriteFully) {
  ScratchDir dir;
  FaultyIo io;
  int fd = io.open(dir.file("A"), O_RDWR | O_CREAT);
  io.fail_call(1, Fault::kShortWrite);
  EXPECT_EQ(write_fully(io, fd, "0123456789", 10, 0), 0);
  EXPECT_EQ(io.count(IoCall::kPwrite), 2);
  io.fail_call(1, Fault::kEintr, {IoCall::kPwrite});
  EXPECT_EQ(write_fully(io, fd, "abc", 3, 0), 0);
  EXPECT_EQ(contents(io, fd, 16), "abc3456789");
  io.close(fd);
}

TEST(FaultyIo, CrashKeepsOnlyTheFirstWrites) {
  ScratchDir dir;
  for (Crash mode : {Crash::kDropWrites, Crash::kDie}) {
    FaultyIo io;
    int fd = io.open(dir.file(mode == Crash::kDie ? "D" : "W"), O_RDWR | O_CREAT);
    io.crash_after_writes(2, mode);
    EXPECT_EQ(io.pwrite(fd, "a", 1, 0), 1);
    EXPECT_EQ(io.pwrite(fd, "b", 1, 1), 1);
    EXPECT_FALSE(io.crashed());
    EXPECT_EQ(io.pwrite(fd, "c", 1, 2), mode == Crash::kDie ? -EIO : 1);
    EXPECT_TRUE(io.crashed());
    EXPECT_EQ(io.lock(fd, 0, 1, LockKind::kExclusive, false), mode == Crash::kDie ? -EIO : 0);
    io.heal();
    EXPECT_EQ(contents(io, fd, 16), "ab");
    io.close(fd);
  }
}

TEST(FaultyIo, CountsAndLogsCallsByKind) {
  ScratchDir dir;
  FaultyIo io;
  io.record(true);
  int fd = io.open(dir.file("SIGNOUT.DAT"), O_RDWR | O_CREAT);
  io.pwrite(fd, "xyz", 3, 7);
  io.lock(fd, 0, 1, LockKind::kExclusive, true);
  io.unlock(fd, 0, 1);
  io.close(fd);
  EXPECT_EQ(io.count(IoCall::kPwrite), 1);
  EXPECT_EQ(io.count(IoCall::kLock), 1);
  EXPECT_EQ(io.total(), 5);
  EXPECT_EQ(io.log_text(),
            "open SIGNOUT.DAT\npwrite SIGNOUT.DAT 3@7\nlock SIGNOUT.DAT 1@0\n"
            "unlock SIGNOUT.DAT 1@0\nclose SIGNOUT.DAT\n");
}

}  // namespace
}  // namespace tav::storage::testing
