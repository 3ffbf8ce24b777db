// Every write operation (ADD, PUT, DELETE, with both keys and the memo) with the k-th I/O call
// failing, for k = 1, 2, ... until the operation gets through untouched; and with the station
// dying (or the machine losing writes) after its first k writes. After each: the operation did
// not report success for a failed call, no lock is left behind, check passes or names what
// rebuild then mends, and no record acknowledged before is lost or changed.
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

constexpr uint32_t kBaseRecords = 150;  // both keys two levels deep, leaves near full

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

  // check passes, or rebuild mends what it names; then the records are what they should be.
  void judge(const Operation& op, const Image& after_op, const std::string& trace) {
    SCOPED_TRACE(trace);
    tools::CheckResult c = tools::check_file(posix_io(), path());
    ASSERT_FALSE(c.could_not_run);
    if (!c.problems.empty()) {
      Engine e(posix_io(), clock);
      tools::RepairResult r = tools::rebuild_file(e, path());
      ASSERT_EQ(r.error, 0) << r.message;
      tools::CheckResult again = tools::check_file(posix_io(), path());
      ASSERT_TRUE(again.problems.empty()) << c.problems.front() << " / after rebuild: " << again.problems.front();
    }
    Engine e(posix_io(), clock);
    SignoutMemoFile f(e, path());
    f.SHARE();
    ASSERT_EQ(e.error_code(), 0);
    std::map<int32_t, Image> now;
    f.SET();
    for (f.NEXT(); e.error_code() == 0; f.NEXT()) now[f.POINTER()] = image_of(f);
    for (const auto& [r, im] : acknowledged) {
      if (r == op.target) continue;
      auto it = now.find(r);
      ASSERT_NE(it, now.end()) << "record " << r << " lost";
      ASSERT_TRUE(it->second == im) << "record " << r << " changed";
    }
    if (op.target != 0) {
      auto it = now.find(op.target);
      bool old_version = it != now.end() && it->second == acknowledged.at(op.target);
      bool new_version = it == now.end() ? after_op.record.empty() : it->second == after_op;
      EXPECT_TRUE(old_version || new_version) << "record " << op.target << " is neither as it was nor as written";
    } else {
      // An ADD leaves its record once, whole, or not at all.
      size_t extra = now.size() - (acknowledged.size());
      EXPECT_LE(extra, 1u);
      for (const auto& [r, im] : now) {
        if (!acknowledged.count(r)) {
          EXPECT_TRUE(im == after_op) << "added record " << r << " is not what was added";
        }
      }
    }
  }

  // Runs `op` on a fresh copy with `arm` applied after preparing; returns whether it reported
  // failure, and the image of the target as the operation meant to write it.
  struct Outcome {
    bool failed = false;
    bool fault_fired = false;
    Image intended;
  };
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
      io.heal();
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
};

TEST_F(FaultInjection, AFailedCallIsNeverReportedAsSuccessAndLosesNothing) {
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
        EXPECT_TRUE(o.failed) << trace << ": reported success";
        judge(op, o.intended, trace);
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
        }
        judge(op, o.intended, trace);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace tav::storage::testing
