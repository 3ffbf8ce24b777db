// How many system calls each single-record operation makes on a shared sign-out file, by kind.
// Timings vary from run to run; these counts do not, so a read or write added to an operation
// shows up here as a decision to make, not as noise in a benchmark.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "storage/tests/faulty_io.h"
#include "storage/tests/scratch_dir.h"
#include "storage/tests/signout_fixture.h"

namespace tav::storage::testing {
namespace {

// Calls by kind: open, close, pread, pwrite, lock, unlock, truncate, unlink, size.
using Counts = std::array<int, kIoCallKinds>;

Counts counts_of(const FaultyIo& io) {
  Counts c{};
  for (int k = 0; k < kIoCallKinds; ++k) c[k] = io.count(static_cast<IoCall>(k));
  return c;
}

std::string show(const Counts& c) {
  std::string s;
  for (int k = 0; k < kIoCallKinds; ++k) {
    if (c[k]) s += std::string(io_call_name(static_cast<IoCall>(k))) + "=" + std::to_string(c[k]) + " ";
  }
  return s;
}

class SyscallCount : public ::testing::Test {
 protected:
  static constexpr uint32_t kRecords = 2000;  // both keys three levels deep

  void SetUp() override {
    SignoutFile maker(engine, dir.file("SGNTEST.DAT"));
    maker.create_for_installation();
    maker.SHARE();
    for (uint32_t i = 1; i <= kRecords; ++i) {
      fill_signout(maker, i);
      maker.ADD();
    }
    maker.CLOSE();
    file.SHARE();
    ASSERT_EQ(engine.error_code(), 0);
  }

  Counts measure(const std::function<void()>& op) {
    io.reset_counts();
    io.record(true);
    op();
    io.record(false);
    EXPECT_EQ(engine.error_code(), 0) << engine.error_text();
    return counts_of(io);
  }

  ScratchDir dir;
  FaultyIo io;
  FakeClock clock;
  Engine engine{io, clock};
  SignoutFile file{engine, dir.file("SGNTEST.DAT")};
};

TEST_F(SyscallCount, EachOperationMakesExactlyItsCalls) {
  struct Case {
    const char* op;
    std::function<void()> prepare;  // not counted
    std::function<void()> run;
    Counts expected;  // open close pread pwrite lock unlock truncate unlink size
  };
  SignoutFile& f = file;
  auto nothing = [] {};
  // In the logs: every operation takes the header lock and re-reads the 85-byte header; a key
  // re-reads its 35-byte header, then root, inner node and leaf (three levels here); an inner
  // node this station has read before is not read again. A change that writes more than the
  // slot is marked in the header while it runs: the marker goes out with the header that ADD
  // and DELETE write anyway, or alone (4 bytes) for PUT, and is cleared (4 bytes) at the end.
  std::vector<Case> cases = {
      {"GET by number", nothing, [&] { f.GET(1000); }, {0, 0, 2, 0, 1, 1, 0, 0, 0}},
      {"GET by key", [&] { fill_signout(f, 1234); }, [&] { f.GET(f.TIME_KEY); }, {0, 0, 6, 0, 1, 1, 0, 0, 0}},
      // The station remembers the inner node on the way: the root and the leaf are read
      // afresh, and the leaf shows that the way was right.
      {"GET by key again", [&] { fill_signout(f, 1234); }, [&] { f.GET(f.TIME_KEY); }, {0, 0, 5, 0, 1, 1, 0, 0, 0}},
      // header, slot (held? deleted? the keys' old values), slot written.
      {"PUT, no key changed", [&] { f.RETURN_DATE = 72500; }, [&] { f.PUT(); }, {0, 0, 2, 1, 1, 1, 0, 0, 0}},
      // Each key: one descent finds the old entry's place and the new one's (the same leaf
      // here), the leaf is written once, and the key header, whose count has not changed, not
      // at all. TIME_KEY's inner node is remembered from the GETs. Marker set and cleared.
      {"PUT, both keys changed", [&] { f.OUT_TIME = f.OUT_TIME + 1; }, [&] { f.PUT(); },
       {0, 0, 9, 5, 1, 1, 0, 0, 0}},
      // The slot and header written, then each key: a descent and the leaf and key header
      // written (PERSON_KEY's leaf splits here: the file's size for the new node's place, the
      // new node, the parent and the neighbours written).
      {"ADD, appended", [&] { fill_signout(f, kRecords + 1); }, [&] { f.ADD(); }, {0, 0, 9, 10, 1, 1, 0, 0, 1}},
      {"DELETE", [&] { f.GET(500); }, [&] { f.DELETE(); }, {0, 0, 9, 8, 1, 1, 0, 0, 0}},
      // As appending, plus the free slot's prefix read to make sure it is deleted.
      {"ADD, reusing the deleted slot", [&] { fill_signout(f, 500); }, [&] { f.ADD(); },
       {0, 0, 9, 7, 1, 1, 0, 0, 0}},
      // Header, key header, the current leaf again, the slot.
      {"NEXT in key order",
       [&] {
         f.SET(f.TIME_KEY);
         f.NEXT();
       },
       [&] { f.NEXT(); }, {0, 0, 4, 0, 1, 1, 0, 0, 0}},
      // Both entries move half the key away: each key reads the second path from where it
      // leaves the first (PERSON_KEY shares the inner node) and writes both leaves, and still
      // not its header.
      {"PUT, both entries moved to other leaves",
       [&] {
         f.GET(1000);
         f.OUT_DATE = f.OUT_DATE + 750;
       },
       [&] { f.PUT(); }, {0, 0, 11, 7, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    c.prepare();
    Counts got = measure(c.run);
    EXPECT_EQ(show(got), show(c.expected)) << c.op << ":\n" << io.log_text();
  }
}

}  // namespace
}  // namespace tav::storage::testing
