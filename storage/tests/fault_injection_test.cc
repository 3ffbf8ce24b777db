// Every write operation (ADD, PUT with and without key changes, DELETE, with both keys and the
// memo, on trees three levels deep) with the k-th I/O call failing, for k = 1, 2, ... until the
// operation gets through untouched; and with the station dying (or the machine losing writes)
// after its first k writes. After each: no lock is left behind; another station, while the
// failed one still has the file open, finds what was cut short, mends it and makes its own
// change; check then finds nothing wrong, without any rebuild; no record acknowledged before is
// lost or changed; the target is as it was or as written, and as written when the operation
// reported success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "storage/tests/faulty_io.h"
#include "storage/tests/scratch_dir.h"
#include "storage/tests/signout_fixture.h"
#include "tools/file_check.h"
#include "tools/repair.h"

namespace tav::storage::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBaseRecords = 700;  // PERSON_KEY three levels deep, TIME_KEY two

struct Image {
  std::vector<uint8_t> record;
  std::string memo;
  bool operator==(const Image&) const = default;
};

// What each operation does to the file, and what it may leave in place of the target record.
struct Operation {
  const char* name;
  int32_t target;                                   // 0 for ADD
  std::function<void(SignoutMemoFile&)> prepare;    // before the fault is armed
  std::function<void(SignoutMemoFile&)> run;
};

Image image_of(SignoutMemoFile& f) {
  Image im;
  im.record.assign(f.record_bytes(), f.record_bytes() + sizeof(SignoutRecord));
  im.memo = std::string(f.NOTE.view());
  return im;
}

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine e(posix_io(), clock);
    SignoutMemoFile f(e, base.file("SGNMEMO.DAT"));
    f.create_for_installation();
    f.SHARE();
    for (uint32_t i = 1; i <= kBaseRecords; ++i) {
      fill_signout(f, i);
      f.NOTE = "memo of " + std::to_string(i) + std::string(i % 2 ? 260 : 10, '.');
      f.ADD();
      ASSERT_EQ(e.error_code(), 0);
    }
    for (int32_t r : {20, 21, 90}) {  // a free chain to reuse
      f.GET(r);
      f.DELETE();
    }
    KeyHeader person{}, time{};
    ASSERT_EQ(f.key_file(1).read_header(person), 0);
    ASSERT_EQ(f.key_file(0).read_header(time), 0);
    ASSERT_GE(person.depth, 3);
    ASSERT_GE(time.depth, 2);
    f.SET();
    for (f.NEXT(); e.error_code() == 0; f.NEXT()) acknowledged[f.POINTER()] = image_of(f);
    f.CLOSE();
  }

  void fresh_copy() {
    for (const auto& entry : fs::directory_iterator(work.path())) fs::remove(entry.path());
    for (const auto& entry : fs::directory_iterator(base.path())) {
      fs::copy_file(entry.path(), fs::path(work.path()) / entry.path().filename());
    }
  }

  std::string path() const { return work.file("SGNMEMO.DAT"); }

  // Can another station take the header lock right now?
  bool header_lock_free() {
    int fd = ::open(path().c_str(), O_RDWR);
    int rc = posix_io().lock(fd, 0, 1, LockKind::kExclusive, false);
    ::close(fd);
    return rc == 0;
  }

  struct Outcome {
    bool failed = false;
    bool fault_fired = false;
    Image intended;
  };

  // Another station's next change, made while the failed station still has the file open.
  void next_station_adds(const std::string& trace) {
    SCOPED_TRACE(trace);
    Engine e(posix_io(), clock);
    SignoutMemoFile g(e, path());
    g.SHARE();
    ASSERT_EQ(e.error_code(), 0);
    fill_signout(g, 7000);
    g.NOTE = "the next station's";
    try {
      g.ADD();
    } catch (const EngineStop& stop) {
      FAIL() << "the next station stopped: " << stop.what();
    }
    ASSERT_EQ(e.error_code(), 0) << e.error_text();
    next_added = image_of(g);
    next_record = g.POINTER();
  }

  // check passes as the files are; then the records are what they should be.
  void judge(const Operation& op, const Outcome& o, const std::string& trace) {
    SCOPED_TRACE(trace);
    tools::CheckResult c = tools::check_file(posix_io(), path());
    ASSERT_FALSE(c.could_not_run);
    ASSERT_TRUE(c.problems.empty()) << c.problems.size() << " problem(s), e.g. " << c.problems.front();
    Engine e(posix_io(), clock);
    SignoutMemoFile f(e, path());
    f.SHARE();
    ASSERT_EQ(e.error_code(), 0);
    std::map<int32_t, Image> now;
    f.SET();
    for (f.NEXT(); e.error_code() == 0; f.NEXT()) now[f.POINTER()] = image_of(f);
    // Every record is found by both keys as well.
    for (Key* k : {&f.TIME_KEY, &f.PERSON_KEY}) {
      size_t by_key = 0;
      f.SET(*k);
      for (f.NEXT(); e.error_code() == 0; f.NEXT()) ++by_key;
      EXPECT_EQ(by_key, now.size());
    }
    // The next station's record, which may have taken the slot a DELETE freed.
    auto mine = now.find(next_record);
    ASSERT_NE(mine, now.end()) << "the next station's record is missing";
    EXPECT_TRUE(mine->second == next_added) << "the next station's record is not what it added";
    now.erase(mine);
    bool target_reused = next_record == op.target;
    for (const auto& [r, im] : acknowledged) {
      if (r == op.target) continue;
      auto it = now.find(r);
      ASSERT_NE(it, now.end()) << "record " << r << " lost";
      ASSERT_TRUE(it->second == im) << "record " << r << " changed";
    }
    size_t added_there = 0;
    for (const auto& [r, im] : now) {
      if (acknowledged.count(r)) continue;
      EXPECT_EQ(op.target, 0) << "record " << r << " appeared";
      EXPECT_TRUE(im == o.intended) << "added record " << r << " is not what was added";
      ++added_there;
    }
    if (op.target != 0) {
      auto it = target_reused ? now.end() : now.find(op.target);
      bool old_version = it != now.end() && it->second == acknowledged.at(op.target);
      bool new_version = it == now.end() ? o.intended.record.empty() : it->second == o.intended;
      EXPECT_TRUE(old_version || new_version) << "record " << op.target << " is neither as it was nor as written";
      if (!o.failed) {
        EXPECT_TRUE(new_version) << "reported written, but record " << op.target << " is as it was";
      }
    } else {
      // An ADD leaves its record once, whole, or not at all; once it reported success, there.
      EXPECT_LE(added_there, 1u);
      if (!o.failed) {
        EXPECT_EQ(added_there, 1u) << "reported added, but not there";
      }
    }
  }

  // Runs `op` on a fresh copy with `arm` applied after preparing; then another station makes a
  // change while the failed one still has the file open. Says whether the operation reported
  // failure, and the image of the target as the operation meant to write it.
  Outcome attempt(const Operation& op, const std::function<void(FaultyIo&)>& arm, const std::string& trace) {
    fresh_copy();
    FaultyIo io;
    Engine e(io, clock);
    Outcome out;
    {
      SignoutMemoFile f(e, path());
      f.SHARE();
      EXPECT_EQ(e.error_code(), 0);
      op.prepare(f);
      if (op.name != std::string("DELETE")) out.intended = image_of(f);
      arm(io);
      try {
        op.run(f);
        out.failed = e.error_code() != 0;
      } catch (const EngineStop&) {
        out.failed = true;
      }
      out.fault_fired = io.fault_fired() || io.crashed();
      EXPECT_TRUE(header_lock_free()) << trace << ": the header lock is still held";
      if (out.fault_fired) next_station_adds(trace);
      io.heal();
      // The failed station goes on, through copies of key nodes the mend made stale.
      const Image& known = acknowledged.at(500);
      std::memcpy(f.record_bytes(), known.record.data(), known.record.size());
      try {
        f.GET(f.PERSON_KEY);
        EXPECT_EQ(e.error_code(), 0) << trace << ": the failed station's next GET";
        EXPECT_EQ(f.POINTER(), 500) << trace;
      } catch (const EngineStop& stop) {
        ADD_FAILURE() << trace << ": the failed station's next GET stopped: " << stop.what();
      }
    }
    return out;
  }

  std::vector<Operation> operations() {
    return {
        {"ADD", 0,
         [](SignoutMemoFile& f) {
           fill_signout(f, 5000);
           f.NOTE = std::string(300, 'n');
         },
         [](SignoutMemoFile& f) { f.ADD(); }},
        {"PUT with keys and memo changed", 40,
         [](SignoutMemoFile& f) {
           f.GET(40);
           f.PERSON = "ZED";
           f.OUT_TIME = 4242;
           f.NOTE = "a different memo";
         },
         [](SignoutMemoFile& f) { f.PUT(); }},
        {"PUT of the memo alone", 42,
         [](SignoutMemoFile& f) {
           f.GET(42);
           f.NOTE = std::string(290, 'm');
         },
         [](SignoutMemoFile& f) { f.PUT(); }},
        {"PUT of one field", 41,
         [](SignoutMemoFile& f) {
           f.GET(41);
           f.RETURN_DATE = 73000;
         },
         [](SignoutMemoFile& f) { f.PUT(); }},
        {"DELETE", 77, [](SignoutMemoFile& f) { f.GET(77); }, [](SignoutMemoFile& f) { f.DELETE(); }},
    };
  }

  FakeClock clock;
  ScratchDir base, work;
  std::map<int32_t, Image> acknowledged;
  Image next_added;
  int32_t next_record = 0;
};

TEST_F(FaultInjection, AFailedCallLeavesNothingTheNextStationDoesNotMend) {
  const std::vector<IoCall> counted = {IoCall::kOpen, IoCall::kPread, IoCall::kPwrite, IoCall::kTruncate,
                                       IoCall::kSize};
  for (const Operation& op : operations()) {
    for (Fault fault : {Fault::kEio, Fault::kEnospc}) {
      int k = 1;
      for (;; ++k) {
        std::string trace = std::string(op.name) + (fault == Fault::kEio ? " EIO" : " ENOSPC") + " at call " +
                            std::to_string(k);
        Outcome o = attempt(op, [&](FaultyIo& io) { io.fail_call(k, fault, counted); }, trace);
        if (!o.fault_fired) {
          EXPECT_FALSE(o.failed) << trace;
          break;
        }
        judge(op, o, trace);
        if (HasFatalFailure()) return;
      }
      EXPECT_GT(k, 3) << op.name;  // the operation did make calls
    }
  }
}

TEST_F(FaultInjection, InterruptedAndShortCallsAreRetried) {
  for (const Operation& op : operations()) {
    for (Fault fault : {Fault::kEintr, Fault::kShortWrite}) {
      for (int k = 1;; ++k) {
        std::string trace = std::string(op.name) + (fault == Fault::kEintr ? " EINTR" : " short write") +
                            " at call " + std::to_string(k);
        Outcome o = attempt(op, [&](FaultyIo& io) {
          if (fault == Fault::kEintr) {
            io.fail_call(k, fault, {IoCall::kPread, IoCall::kPwrite});
          } else {
            io.fail_call(k, fault);
          }
        }, trace);
        EXPECT_FALSE(o.failed) << trace;
        tools::CheckResult c = tools::check_file(posix_io(), path());
        EXPECT_TRUE(c.problems.empty()) << trace << ": " << c.problems.front();
        if (!o.fault_fired || HasFailure()) break;
      }
    }
  }
}

TEST_F(FaultInjection, ACrashAfterAnyWriteIsFoundAndMended) {
  for (const Operation& op : operations()) {
    for (Crash mode : {Crash::kDie, Crash::kDropWrites}) {
      for (int k = 0;; ++k) {
        std::string trace = std::string(op.name) + (mode == Crash::kDie ? " dies" : " loses writes") + " after " +
                            std::to_string(k) + " writes";
        Outcome o = attempt(op, [&](FaultyIo& io) { io.crash_after_writes(k, mode); }, trace);
        if (!o.fault_fired) break;
        if (mode == Crash::kDie) {
          EXPECT_TRUE(o.failed) << trace << ": reported success";
        } else {
          o.failed = true;  // what the machine lost after it said so may be gone
        }
        judge(op, o, trace);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace tav::storage::testing
