// Several stations on one set of files: sharing modes, holds and the waits for them, the retry
// limit, the header lock, read-only opens and critical disk errors. Stations are Engines in one
// process (threads where they must run at once) and forked processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "storage/tests/faulty_io.h"
#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::PlanFile;
using testing::records_expected_in_key;
using testing::records_in_key_order;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// A fake clock that runs a test's step the first time a station sleeps: "meanwhile, the other
// station ...".
class StepClock final : public Clock {
 public:
  // Time of day stays at 0. Only the monotonic count moves, and only through sleep_ms, so waits
  // cost no real time and their length can be checked exactly.
  int32_t today() override { return 0; }
  int32_t time_of_day() override { return 0; }
  int64_t monotonic_ms() override { return now_; }
  void sleep_ms(int64_t ms) override {
    now_ += ms;
    ++sleeps_;
    if (meanwhile_) {
      // The step is moved out and cleared before it runs. A sleep inside the step therefore does
      // not rerun it, and a step it installs is kept for the next sleep.
      auto step = std::move(meanwhile_);
      meanwhile_ = nullptr;
      step();
    }
  }
  void meanwhile(std::function<void()> step) { meanwhile_ = std::move(step); }
  int64_t now() const { return now_; }
  int sleeps() const { return sleeps_; }

 private:
  int64_t now_ = 0;
  int sleeps_ = 0;
  std::function<void()> meanwhile_;
};

// One station: its engine and its copy of the planning file.
struct Station {
  // Stations share the directory and the clock, but each has its own Engine and PlanFile on the
  // same files. io defaults to the plain POSIX calls.
  Station(const TempDir& dir, Clock& clock, FileIo& io = posix_io())
      : engine(io, clock), PLN(engine, dir.file("PLAN")) {}
  Engine engine;
  PlanFile PLN;
};

class SharingTest : public ::testing::Test {
 protected:
  // Leaves PLAN with records 1 to 3 (PERSON p1 to p3, ENDING_DATE 1 to 3) and closed, so every
  // test starts with no station having the file open.
  SharingTest() {
    Station s(dir, clock);
    s.PLN.CREATE();
    for (int i = 1; i <= 3; ++i) {
      s.PLN.CLEAR();
      s.PLN.PERSON = "p" + std::to_string(i);
      s.PLN.ENDING_DATE = i;
      s.PLN.ADD();
    }
    s.PLN.CLOSE();
  }
  uint8_t status_on_disk(uint32_t n) {
    // Reads the status byte, the first of record n's 31-byte slot, straight from disk. Record 2's
    // byte is at data_start + 31.
    return slurp(dir.file("PLAN.DAT")).at(plan_def().data_start() + (n - 1) * 31);
  }
  static const FileDef& plan_def() { return testing::plan_def(); }

  TempDir dir;
  StepClock clock;
};

// Any number of SHARE opens can coexist. OPEN is refused while any station shares and succeeds
// once all have closed. After that, SHARE and CREATE by another station are refused.
TEST_F(SharingTest, ManyStationsShareOneFileAndOpenExcludesThem) {
  std::vector<std::unique_ptr<Station>> stations;
  for (int i = 0; i < 6; ++i) {
    stations.push_back(std::make_unique<Station>(dir, clock));
    stations.back()->PLN.SHARE();
    EXPECT_EQ(stations.back()->engine.error_code(), 0);
  }
  Station single(dir, clock);
  single.PLN.OPEN();
  EXPECT_EQ(single.engine.error_code(), kSharingViolation);
  EXPECT_FALSE(single.PLN.is_open());
  for (auto& s : stations) s->PLN.CLOSE();
  single.PLN.OPEN();
  EXPECT_EQ(single.engine.error_code(), 0);
  Station late(dir, clock);
  late.PLN.SHARE();
  EXPECT_EQ(late.engine.error_code(), kSharingViolation);
  late.PLN.CREATE();
  EXPECT_EQ(late.engine.error_code(), kSharingViolation) << "no CREATE over an open file";
}

TEST_F(SharingTest, ChangesOfOneStationAreSeenByTheOther) {
  Station a(dir, clock), b(dir, clock);
  a.PLN.SHARE();
  b.PLN.SHARE();
  // Every call sees the other station's writes on disk at once: b counts a's ADD, and a counts b's
  // DELETE.
  EXPECT_EQ(b.PLN.RECORDS(), 3);
  a.PLN.CLEAR();
  a.PLN.PERSON = "new";
  a.PLN.ENDING_DATE = 9;
  a.PLN.ADD();
  EXPECT_EQ(b.PLN.RECORDS(), 4);
  b.PLN.GET(4);
  EXPECT_EQ(b.PLN.PERSON, "new");
  b.PLN.DELETE();
  EXPECT_EQ(a.PLN.RECORDS(), 3);
  a.PLN.CLEAR();
  a.PLN.ENDING_DATE = 10;
  a.PLN.ADD();
  EXPECT_EQ(a.PLN.POINTER(), 4) << "a slot freed by the other station is reused";
}

TEST_F(SharingTest, HoldingAndReleasing) {
  Station a(dir, clock);
  a.PLN.SHARE();
  // RELEASE with nothing held reports kRecordNotAvailable. HOLD covers only the next read, which
  // sets the held bit in that slot's status on disk.
  a.PLN.RELEASE();
  EXPECT_EQ(a.engine.error_code(), kRecordNotAvailable);
  a.PLN.HOLD();
  a.PLN.SET();
  a.PLN.NEXT();
  EXPECT_EQ(a.engine.error_code(), 0);
  EXPECT_EQ(a.engine.error_text(), "");
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, kStatusHeld);
  a.PLN.NEXT();  // a plain read releases the held record and holds nothing
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, 0);
  EXPECT_EQ(status_on_disk(2) & kStatusHeld, 0);
  EXPECT_EQ(a.PLN.held_record(), 0u);

  a.PLN.HOLD();
  a.PLN.GET(2);
  a.PLN.HOLD();
  a.PLN.GET(3);  // one held record per file
  EXPECT_EQ(status_on_disk(2) & kStatusHeld, 0);
  EXPECT_EQ(status_on_disk(3) & kStatusHeld, kStatusHeld);
  a.PLN.PERSON = "mine";
  a.PLN.PUT();  // a station may change what it holds
  EXPECT_EQ(a.engine.error_code(), 0);
  // PUT keeps the hold; the status shows the changed bit next to the new and held bits. RELEASE
  // then clears only the held bit.
  EXPECT_EQ(status_on_disk(3), kStatusNew | kStatusChanged | kStatusHeld);
  a.PLN.RELEASE();
  EXPECT_EQ(a.engine.error_code(), 0);
  EXPECT_EQ(status_on_disk(3), kStatusNew | kStatusChanged);

  a.PLN.HOLD();
  a.PLN.GET(1);
  a.PLN.GET(0);  // only releases
  EXPECT_EQ(a.engine.error_code(), kRecordNotFound);
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, 0);
  a.PLN.HOLD();
  a.PLN.GET(1);
  a.PLN.CLOSE();
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, 0) << "CLOSE releases";

  // A holding read that finds nothing uses the hold up: the next plain read holds nothing.
  a.PLN.SHARE();
  a.PLN.HOLD();
  a.PLN.GET(99);
  EXPECT_EQ(a.engine.error_code(), kRecordNotFound);
  a.PLN.GET(1);
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, 0);
  EXPECT_EQ(a.PLN.held_record(), 0u);
}

// Holds bind writers only. b reads record 2 while a holds it, but b's PUT and DELETE are refused
// with kRecordNotAvailable until a releases.
TEST_F(SharingTest, HeldRecordRefusesOtherWritersButNotReaders) {
  Station a(dir, clock), b(dir, clock);
  a.PLN.SHARE();
  b.PLN.SHARE();
  a.PLN.HOLD();
  a.PLN.GET(2);
  b.PLN.GET(2);
  EXPECT_EQ(b.engine.error_code(), 0) << "reads without a hold see held records";
  EXPECT_EQ(b.PLN.PERSON, "p2");
  b.PLN.PUT();
  EXPECT_EQ(b.engine.error_code(), kRecordNotAvailable);
  b.PLN.DELETE();
  EXPECT_EQ(b.engine.error_code(), kRecordNotAvailable);
  a.PLN.RELEASE();
  b.PLN.DELETE();
  EXPECT_EQ(b.engine.error_code(), 0);
}

TEST_F(SharingTest, HoldingReadWaitsUntilTheHolderReleases) {
  Station a(dir, clock), b(dir, clock);
  a.PLN.SHARE();
  b.PLN.SHARE();
  a.PLN.HOLD();
  a.PLN.GET(1);
  a.PLN.PERSON = "changed";
  // The step runs at b's first pause: a writes its change and releases. b's retry then holds the
  // record as a left it, after less than 100 ms of fake time.
  clock.meanwhile([&] {
    a.PLN.PUT();
    a.PLN.RELEASE();
  });
  b.PLN.HOLD();
  b.PLN.GET(1);
  EXPECT_EQ(b.engine.error_code(), 0);
  EXPECT_EQ(b.PLN.PERSON, "changed") << "the record as the holder left it";
  EXPECT_EQ(b.PLN.held_record(), 1u);
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, kStatusHeld);
  EXPECT_LT(clock.now(), 100);
}

TEST_F(SharingTest, HoldWithTimeOutEndsWith43AndTheRecordInTheBuffer) {
  Station a(dir, clock), b(dir, clock);
  a.PLN.SHARE();
  b.PLN.SHARE();
  a.PLN.HOLD();
  a.PLN.GET(2);
  // HOLD(5) limits the wait to five seconds. The read ends with kRecordAlreadyHeld and the record
  // in the buffer but not held, between 5000 ms and one pause later.
  b.PLN.HOLD(5);
  b.PLN.GET(2);
  EXPECT_EQ(b.engine.error_code(), kRecordAlreadyHeld);
  EXPECT_EQ(b.PLN.PERSON, "p2");
  EXPECT_EQ(b.PLN.held_record(), 0u);
  EXPECT_GE(clock.now(), 5000);
  EXPECT_LE(clock.now(), 5000 + kMaxPauseMs);
  EXPECT_EQ(status_on_disk(2) & kStatusHeld, kStatusHeld) << "still the other station's";
}

TEST_F(SharingTest, RetryLimitTakesAnAbandonedHoldOver) {
  Station a(dir, clock), b(dir, clock);
  a.PLN.SHARE();
  b.PLN.SHARE();
  a.PLN.HOLD();
  a.PLN.GET(3);  // and station a stops answering
  // With a 60-second retry limit, b takes over a hold that lasts that long. The held bit stays
  // set, now for b, and the bound allows up to two pauses past the limit.
  b.engine.set_retry_limit(60);
  b.PLN.HOLD();
  b.PLN.GET(3);
  EXPECT_EQ(b.engine.error_code(), 0);
  EXPECT_EQ(b.PLN.held_record(), 3u);
  EXPECT_GE(clock.now(), 60000);
  EXPECT_LE(clock.now(), 60000 + 2 * kMaxPauseMs);
  EXPECT_EQ(status_on_disk(3) & kStatusHeld, kStatusHeld);
}

TEST_F(SharingTest, LockFlagAndTransactionMarkerAreWaitedOut) {
  auto bytes = slurp(dir.file("PLAN.DAT"));
  // Byte 2 carries kFlagLocked and byte 71 the transaction marker. With no retry limit, SHARE
  // waits in pauses of one second; the step clears both at the first pause, so exactly 1000 ms
  // pass.
  bytes[2] |= kFlagLocked;
  bytes[71] = 1;  // transaction marker
  spit(dir.file("PLAN.DAT"), bytes);
  // Without a limit the station waits until the flag goes.
  int64_t t0 = clock.now();
  clock.meanwhile([&] {
    auto b = slurp(dir.file("PLAN.DAT"));
    b[2] &= ~kFlagLocked;
    b[71] = 0;
    spit(dir.file("PLAN.DAT"), b);
  });
  Station a(dir, clock);
  a.PLN.SHARE();
  EXPECT_EQ(a.engine.error_code(), 0);
  EXPECT_EQ(clock.now() - t0, 1000) << "one-second pauses";
  EXPECT_EQ(a.PLN.RECORDS(), 3);

  // With a limit, a flag whose stamp stands still is taken as abandoned and cleared.
  bytes = slurp(dir.file("PLAN.DAT"));
  bytes[2] |= kFlagLocked;
  // Byte 75 stays at 7 while the three-second limit runs out. The ADD then clears the flag and
  // bytes 71 to 82 and goes ahead.
  bytes[75] = 7;
  spit(dir.file("PLAN.DAT"), bytes);
  a.engine.set_retry_limit(3);
  t0 = clock.now();
  a.PLN.CLEAR();
  a.PLN.ENDING_DATE = 44;
  a.PLN.ADD();
  EXPECT_EQ(a.engine.error_code(), 0);
  EXPECT_GE(clock.now() - t0, 3000);
  auto after = slurp(dir.file("PLAN.DAT"));
  EXPECT_EQ(after[2] & kFlagLocked, 0);
  for (int i = 71; i < 83; ++i) EXPECT_EQ(after[i], 0) << i;

  // A plain read, which shares the header lock, takes it alone to clear the flag.
  bytes = slurp(dir.file("PLAN.DAT"));
  bytes[2] |= kFlagLocked;
  bytes[75] = 9;
  spit(dir.file("PLAN.DAT"), bytes);
  EXPECT_EQ(a.PLN.RECORDS(), 4);
  EXPECT_EQ(slurp(dir.file("PLAN.DAT"))[2] & kFlagLocked, 0);
}

// Runs a probe at every read of a data file's slot, while the operation holds the header lock.
class ProbeIo final : public FileIo {
 public:
  std::function<void()> at_slot_read;
  int open(const std::string& path, int flags, int mode) override { return posix_io().open(path, flags, mode); }
  int close(int fd) override { return posix_io().close(fd); }
  ssize_t pread(int fd, void* b, size_t n, off_t o) override {
    // Every call passes straight to posix_io. A 31-byte pread past offset 0 is a slot read, so the
    // probe runs in the middle of an operation.
    if (o > 0 && n == 31 && at_slot_read) at_slot_read();
    return posix_io().pread(fd, b, n, o);
  }
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override { return posix_io().pwrite(fd, b, n, o); }
  int lock(int fd, off_t s, off_t l, LockKind k, bool w) override { return posix_io().lock(fd, s, l, k, w); }
  int unlock(int fd, off_t s, off_t l) override { return posix_io().unlock(fd, s, l); }
  int truncate(int fd, off_t l) override { return posix_io().truncate(fd, l); }
  int unlink(const std::string& p) override { return posix_io().unlink(p); }
  off_t size(int fd) override { return posix_io().size(fd); }
};

TEST_F(SharingTest, ReadsShareTheHeaderLockAndChangesTakeItAlone) {
  int other = posix_io().open(dir.file("PLAN.DAT"), O_RDWR);
  // other is a second descriptor on PLAN.DAT. other_can asks for byte 0 without waiting and
  // returns it at once, showing what another station could take at that moment.
  auto other_can = [&](LockKind kind) {
    bool granted = posix_io().lock(other, 0, 1, kind, false) == 0;
    if (granted) posix_io().unlock(other, 0, 1);
    return granted;
  };
  ProbeIo io;
  Station a(dir, clock, io);
  a.PLN.SHARE();
  struct Case {
    const char* op;
    std::function<void()> run;
    bool reader_may, writer_may;
  };
  // The cases rely on their order: the holding GET leaves record 2 held, the next GET releases it,
  // and PUT writes back record 3. Plain reads share byte 0. Holding, releasing and PUT take it
  // alone.
  Case cases[] = {
      {"GET", [&] { a.PLN.GET(2); }, true, false},
      {"NEXT", [&] { a.PLN.SET(); a.PLN.NEXT(); }, true, false},
      {"holding GET", [&] { a.PLN.HOLD(); a.PLN.GET(2); }, false, false},
      {"GET that releases the held record", [&] { a.PLN.GET(3); }, false, false},
      {"PUT", [&] { a.PLN.PUT(); }, false, false},
  };
  for (const Case& c : cases) {
    int probes = 0;
    io.at_slot_read = [&] {
      ++probes;
      EXPECT_EQ(other_can(LockKind::kShared), c.reader_may) << c.op;
      EXPECT_EQ(other_can(LockKind::kExclusive), c.writer_may) << c.op;
    };
    c.run();
    io.at_slot_read = nullptr;
    EXPECT_EQ(a.engine.error_code(), 0) << c.op;
    // A nonzero count shows that the lock checks actually ran inside each operation.
    EXPECT_GT(probes, 0) << c.op;
  }

  // Another station in the middle of a read: a read goes ahead at once, a change waits for it.
  ASSERT_EQ(posix_io().lock(other, 0, 1, LockKind::kShared, false), 0);
  clock.meanwhile([&] { posix_io().unlock(other, 0, 1); });  // at the first wait
  a.PLN.GET(1);
  EXPECT_EQ(clock.sleeps(), 0) << "a read waited for another station's read";
  a.PLN.ENDING_DATE = 9;
  a.PLN.PUT();
  EXPECT_EQ(a.engine.error_code(), 0);
  EXPECT_EQ(clock.sleeps(), 1);
  posix_io().close(other);
}

// Refuses read/write opens of the data file, as a read-only share would.
class ReadOnlyIo final : public FileIo {
 public:
  int open(const std::string& path, int flags, int mode) override {
    // Only read/write opens of .DAT files return -EACCES. Other opens and every other call go to
    // posix_io unchanged.
    if (path.ends_with(".DAT") && (flags & O_ACCMODE) == O_RDWR) return -EACCES;
    return posix_io().open(path, flags, mode);
  }
  int close(int fd) override { return posix_io().close(fd); }
  ssize_t pread(int fd, void* b, size_t n, off_t o) override { return posix_io().pread(fd, b, n, o); }
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override { return posix_io().pwrite(fd, b, n, o); }
  int lock(int fd, off_t s, off_t l, LockKind k, bool w) override { return posix_io().lock(fd, s, l, k, w); }
  int unlock(int fd, off_t s, off_t l) override { return posix_io().unlock(fd, s, l); }
  int truncate(int fd, off_t l) override { return posix_io().truncate(fd, l); }
  int unlink(const std::string& p) override { return posix_io().unlink(p); }
  off_t size(int fd) override { return posix_io().size(fd); }
};

TEST_F(SharingTest, ReadOnlyOpenReads67AndNeitherLocksNorHolds) {
  ReadOnlyIo io;
  Station r(dir, clock, io);
  // SHARE falls back to a read-only open and reports kFileOpenedReadOnly, yet the file is open. A
  // holding GET then reads without setting the held bit, and ADD fails with kAccessDenied.
  r.PLN.SHARE();
  EXPECT_EQ(r.engine.error_code(), kFileOpenedReadOnly);
  EXPECT_EQ(r.engine.error_text(), "FILE OPENED READ-ONLY");
  EXPECT_TRUE(r.PLN.is_open());
  EXPECT_TRUE(r.PLN.read_only());
  r.PLN.HOLD();
  r.PLN.GET(1);
  EXPECT_EQ(r.engine.error_code(), 0);
  EXPECT_EQ(status_on_disk(1) & kStatusHeld, 0);
  r.PLN.ADD();
  EXPECT_EQ(r.engine.error_code(), kAccessDenied);
  EXPECT_EQ(r.PLN.RECORDS(), 3);
  // It takes no header lock: a writer holding it does not block the reader.
  Station w(dir, clock);
  w.PLN.SHARE();
  int fd = posix_io().open(dir.file("PLAN.DAT"), O_RDWR);
  ASSERT_EQ(posix_io().lock(fd, 0, 1, LockKind::kExclusive, false), 0);
  r.PLN.GET(2);
  EXPECT_EQ(r.engine.error_code(), 0);
  posix_io().close(fd);
}

TEST_F(SharingTest, CriticalWriteErrorsAskTheOperator) {
  struct Case { CriticalChoice choice; int stop_code; };
  // Each case gets a fresh FaultyIo and Station. The armed pwrite fails with EIO, and the handler
  // is asked once with writing set. With kRetry the PUT goes through and 77 is stored. kFail and
  // kAbort stop the operation with EngineStop, carrying their code and the data file's path.
  for (Case c : {Case{CriticalChoice::kRetry, 0}, Case{CriticalChoice::kFail, kUnknownDosError},
                 Case{CriticalChoice::kAbort, kCriticalErrorAbort}}) {
    testing::FaultyIo io;
    Station s(dir, clock, io);
    s.PLN.SHARE();
    std::vector<CriticalError> asked;
    s.engine.set_critical_handler([&](const CriticalError& e) {
      asked.push_back(e);
      return c.choice;
    });
    s.PLN.GET(1);
    io.fail_call(1, testing::Fault::kEio, {testing::IoCall::kPwrite});
    s.PLN.ENDING_DATE = 77;
    if (c.stop_code == 0) {
      s.PLN.PUT();
      EXPECT_EQ(s.engine.error_code(), 0);
      s.PLN.GET(1);
      EXPECT_EQ(s.PLN.ENDING_DATE, 77);
    } else {
      try {
        s.PLN.PUT();
        ADD_FAILURE() << "no stop";
      } catch (const EngineStop& e) {
        EXPECT_EQ(e.code(), c.stop_code);
        EXPECT_EQ(e.path(), dir.file("PLAN.DAT"));
      }
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].writing);
    EXPECT_EQ(asked[0].err, EIO);
  }
}

// Adds `count` records as one station; each record's person names the station.
void add_records(const TempDir& dir, Clock& clock, const std::string& who, int count) {
  // Every fifth ADD (i % 5 == 4) is deleted right away, which leaves count - count / 5 records,
  // for example 120 of 150. Failures throw so that a thread or a child can report them.
  Station s(dir, clock);
  s.PLN.SHARE();
  for (int i = 0; i < count; ++i) {
    s.PLN.CLEAR();
    s.PLN.PERSON = who;
    s.PLN.START_DATE = i % 17;
    s.PLN.ENDING_DATE = 1000 + i;
    s.PLN.ADD();
    if (s.engine.error_code() != 0) throw std::runtime_error("ADD failed: " + s.engine.error_text());
    if (i % 5 == 4) {  // and delete some, so that slots get reused
      s.PLN.DELETE();
      if (s.engine.error_code() != 0) throw std::runtime_error("DELETE failed");
    }
  }
  s.PLN.CLOSE();
}

void expect_file_consistent(const TempDir& dir, Clock& clock, int want_records) {
  // Opens the file as a fresh station. Each station's dates 1000 + i are distinct, so a repeated
  // (PERSON, ENDING_DATE) pair means a record was seen twice. Every key must hold what the records
  // say.
  Station s(dir, clock);
  s.PLN.SHARE();
  ASSERT_EQ(s.engine.error_code(), 0);
  EXPECT_EQ(s.PLN.RECORDS(), want_records);
  std::set<std::pair<std::string, int32_t>> seen;
  s.PLN.SET();
  for (s.PLN.NEXT(); s.engine.error_code() == 0; s.PLN.NEXT()) {
    EXPECT_TRUE(seen.insert({s.PLN.PERSON.str(), s.PLN.ENDING_DATE}).second) << "a record twice";
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(want_records));
  EXPECT_EQ(testing::key_trees_problems(s.PLN), std::vector<std::string>{});
  for (Key* k : {&s.PLN.PERSON_KEY, &s.PLN.DATE_KEY, &s.PLN.START_KEY}) {
    EXPECT_EQ(records_in_key_order(s.PLN, *k), records_expected_in_key(s.PLN, *k)) << k->info().name;
  }
}

TEST_F(SharingTest, StationsAddingAtOnceOnThreadsLoseNothing) {
  const int per = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // The threads use the real clock and each has its own Station. The expected total is 3 set-up
    // records plus 3 × 120.
    threads.emplace_back([&, t] { add_records(dir, system_clock(), "T" + std::to_string(t), per); });
  }
  for (auto& th : threads) th.join();
  expect_file_consistent(dir, clock, 3 + 3 * (per - per / 5));
}

TEST_F(SharingTest, ProcessesAddingAtOnceLoseNothing) {
  const int per = 150;
  std::vector<pid_t> kids;
  for (int p = 0; p < 3; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child adds records in its own process and leaves with _exit, so it never returns into
    // the test framework or runs inherited destructors. Exit status 1 means an add failed.
    if (pid == 0) {
      int rc = 0;
      try {
        add_records(dir, system_clock(), "P" + std::to_string(p), per);
      } catch (...) {
        rc = 1;
      }
      _exit(rc);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  expect_file_consistent(dir, clock, 3 + 3 * (per - per / 5));
}

TEST_F(SharingTest, AStationKilledWhileLockingLeavesOnlyItsHeldBit) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The pipe tells the parent that the hold and the header lock are in place before SIGKILL. The
  // kernel drops the lock with the process, but the held bit stays on disk until b's 60-second
  // retry limit runs out.
  if (pid == 0) {
    Station s(dir, system_clock());
    s.PLN.SHARE();
    s.PLN.HOLD();
    s.PLN.GET(2);
    // Takes the header lock as an operation would, and dies in the middle of it.
    int fd = posix_io().open(dir.file("PLAN.DAT"), O_RDWR);
    posix_io().lock(fd, 0, 1, LockKind::kExclusive, false);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(ready[0]);
  close(ready[1]);

  Station b(dir, clock);
  b.PLN.SHARE();
  b.PLN.CLEAR();
  b.PLN.ENDING_DATE = 50;
  b.PLN.ADD();
  EXPECT_EQ(b.engine.error_code(), 0) << "the dead station's header lock went with it";
  EXPECT_EQ(status_on_disk(2) & kStatusHeld, kStatusHeld) << "its held bit stays";
  b.engine.set_retry_limit(60);
  int64_t t0 = clock.now();
  b.PLN.HOLD();
  b.PLN.GET(2);
  EXPECT_EQ(b.engine.error_code(), 0);
  EXPECT_EQ(b.PLN.held_record(), 2u);
  EXPECT_GE(clock.now() - t0, 60000);
}

}  // namespace
}  // namespace tav::storage
