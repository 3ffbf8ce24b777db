// Stations reserving message numbers for the same person at the same moment, as threads of one
// process and as processes: every reservation gets its own number, the numbers run on without
// a gap, and the message file checks clean afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <latch>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "messages/message_pad.h"
#include "messages/tests/pad_fixture.h"
#include "storage/file_io.h"
#include "tools/file_check.h"

namespace tav {
namespace {

using testing::numbers_of;

constexpr int kStations = 4;
constexpr int kEach = 100;

void expect_numbers_one_to(Station& st, const std::string& person, int n) {
  std::vector<int32_t> expected(static_cast<size_t>(n));
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(numbers_of(st, person), expected);
}

void expect_clean(const testing::Office& office) {
  const tools::CheckResult r = tools::check_file(storage::posix_io(), office.dir.path() + "/NOTE_PAD.DAT");
  EXPECT_FALSE(r.could_not_run);
  EXPECT_TRUE(r.problems.empty()) << r.problems.front();
}

// Reserves `count` numbers for bob; the numbers it got.
std::vector<int32_t> reserve_many(Station& st, int count) {
  // Each station's clock is a fake one, which a station polling a lock that another thread or
  // process holds moves on by a pause per try without any real time passing: the wait limit
  // would be reached in milliseconds and ask the operator. The race is about numbers only.
  st.engine().set_retry_limit(std::nullopt);
  std::vector<int32_t> got;
  for (int i = 0; i < count; ++i) {
    if (reserve_message(st, "bob") == 0) break;
    got.push_back(st.NTE.NUMBER);
  }
  return got;
}

TEST(ReserveRace, StationsInOneProcess) {
  testing::Office office;
  std::vector<std::unique_ptr<testing::PadStation>> stations;
  for (int i = 0; i < kStations; ++i) stations.push_back(std::make_unique<testing::PadStation>(office, "s" + std::to_string(i)));
  std::vector<std::vector<int32_t>> got(kStations);
  {
    std::latch start(kStations);
    std::vector<std::jthread> threads;
    for (int i = 0; i < kStations; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        got[static_cast<size_t>(i)] = reserve_many(stations[static_cast<size_t>(i)]->st, kEach);
      });
    }
  }
  std::vector<int32_t> all;
  for (const auto& g : got) {
    EXPECT_EQ(g.size(), static_cast<size_t>(kEach));
    // Each station's own numbers rise.
    EXPECT_TRUE(std::is_sorted(g.begin(), g.end()));
    all.insert(all.end(), g.begin(), g.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  expect_numbers_one_to(stations[0]->st, "bob", kStations * kEach);
  expect_clean(office);
}

TEST(ReserveRace, StationsInSeparateProcesses) {
  testing::Office office;
  // The children start reserving together, once the parent closes the pipe's writing end.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kStations; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 1;
      try {
        close(go[1]);
        testing::PadStation s(office, "p" + std::to_string(i));
        char c;
        if (read(go[0], &c, 1) != 0) _exit(2);
        status = reserve_many(s.st, kEach).size() == static_cast<size_t>(kEach) ? 0 : 1;
      } catch (...) {
      }
      _exit(status);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  testing::PadStation s(office, "jo");
  expect_numbers_one_to(s.st, "bob", kStations * kEach);
  expect_clean(office);
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

// Lets another station in just before this one's first change of the message file: the number
// this station worked out is then taken when it adds.
class CuttingInIo final : public storage::FileIo {
 public:
  std::function<void()> cut_in;

  int open(const std::string& path, int flags, int mode) override {
    const int fd = inner_.open(path, flags, mode);
    if (fd >= 0 && path.ends_with("NOTE_PAD.DAT")) notes_fd_ = fd;
    return fd;
  }
  int close(int fd) override { return inner_.close(fd); }
  ssize_t pread(int fd, void* buf, size_t n, off_t offset) override { return inner_.pread(fd, buf, n, offset); }
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) override {
    return inner_.pwrite(fd, buf, n, offset);
  }
  int lock(int fd, off_t start, off_t length, storage::LockKind kind, bool wait) override {
    if (fd == notes_fd_ && kind == storage::LockKind::kExclusive && cut_in) std::exchange(cut_in, nullptr)();
    return inner_.lock(fd, start, length, kind, wait);
  }
  int unlock(int fd, off_t start, off_t length) override { return inner_.unlock(fd, start, length); }
  int truncate(int fd, off_t length) override { return inner_.truncate(fd, length); }
  int unlink(const std::string& path) override { return inner_.unlink(path); }
  off_t size(int fd) override { return inner_.size(fd); }

 private:
  storage::FileIo& inner_ = storage::posix_io();
  int notes_fd_ = -1;
};

TEST(ReserveRace, ANumberTakenBetweenLookingAndAddingIsWorkedOutAgain) {
  testing::Office office;
  testing::PadStation other(office, "kim");
  testing::put_message(other.st, {"bob", 1});
  CuttingInIo io;
  ui::ScriptedBackend backend;
  storage::FakeClock clock(testing::default_today(), testing::default_time());
  Station st(backend, clock, testing::pad_setup(office, "jo"), io);
  G_OPENFILES(st);
  int32_t taken = 0;
  io.cut_in = [&] {
    ASSERT_GT(reserve_message(other.st, "bob"), 0);
    taken = other.st.NTE.NUMBER;
  };
  ASSERT_GT(reserve_message(st, "bob"), 0);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(st.NTE.NUMBER, 3);
  expect_numbers_one_to(st, "bob", 3);
}

}  // namespace
}  // namespace tav
