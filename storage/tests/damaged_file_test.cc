// Opening damaged or mismatched files: which errors come back and which stop the program, and
// that nothing crashes.
#include <gtest/gtest.h>

#include <functional>

#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::NoteFile;
using testing::PlanFile;
using testing::slurp;
using testing::spit;
using testing::TempDir;

// Each test starts from a freshly made PLAN file, with its data bytes kept in `good`. The fixture
// records what the stop handler last reported, so a test can tell an error SHARE returns from one
// that stops the program.
class DamagedTest : public ::testing::Test {
 protected:
  DamagedTest() : engine(posix_io(), clock) {
    // The handler only records the path and code; the engine still throws EngineStop, and
    // share_after expects the thrown code to equal the one recorded here.
    engine.set_stop_handler([this](const std::string& path, int code) {
      stopped_path = path;
      stopped_code = code;
    });
    testing::make_plan(engine, dir.file("PLAN"));
    good = slurp(dir.file("PLAN.DAT"));
  }
  // Applies a change to the data file, then SHAREs it: gives the error, or the stop's code.
  int share_after(const std::function<void(std::vector<uint8_t>&)>& change) {
    // Each call damages a fresh copy of the good bytes, so no case in a table inherits the damage
    // of the one before it.
    auto bytes = good;
    change(bytes);
    spit(dir.file("PLAN.DAT"), bytes);
    PlanFile f(engine, dir.file("PLAN"));
    // Cleared so that a code left by an earlier stop cannot satisfy the check in the catch.
    stopped_code = 0;
    try {
      f.SHARE();
    } catch (const EngineStop& e) {
      EXPECT_EQ(e.code(), stopped_code);
      EXPECT_FALSE(f.is_open());
      // A stop comes back negated so one int carries both outcomes: a stop with 47 gives -47, an
      // error SHARE returned stays positive, and 0 means the file opened.
      return -stopped_code;
    }
    return engine.error_code();
  }

  TempDir dir;
  FakeClock clock;
  Engine engine;
  std::vector<uint8_t> good;
  std::string stopped_path;
  int stopped_code = 0;
};

TEST_F(DamagedTest, HeaderAndDeclarationFaults) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    int want;  // negative: the program stops with that code
  };
  // Only the 0x10 flag comes back as an error (27) from SHARE; every other damaged case stops the
  // program. Offsets from 85 on fall in the descriptor area, which CREATE writes from byte 85.
  const Case cases[] = {
      {"intact", [](auto&) {}, 0},
      {"short header", [](auto& b) { b.resize(50); }, -36},
      {"empty file", [](auto& b) { b.clear(); }, -36},
      {"wrong signature", [](auto& b) { b[0] ^= 0xFF; }, -36},
      {"flag 0x10", [](auto& b) { b[2] |= 0x10; }, 27},
      {"slot length", [](auto& b) { b[19] = 30; }, -47},
      {"key count", [](auto& b) { b[4] = 2; }, -47},
      {"memo flag", [](auto& b) { b[2] |= 0x08; }, -47},
      {"reuse flag", [](auto& b) { b[2] &= ~0x20; }, -47},
      {"memo length", [](auto& b) { b[67] = 1; }, -47},
      {"missing field descriptor", [](auto& b) { b[13] = 4; }, -47},
      {"field count past the end", [](auto& b) { b[13] = 0xFF; b[14] = 0x7F; }, -47},
      {"field name differs", [](auto& b) { b[85 + 5] = 'X'; }, -47},
      {"key attributes", [](auto& b) { b[85 + 135 + 17] ^= 0x10; }, -42},
      {"key length", [](auto& b) { b[85 + 135 + 18] = 13; }, -42},
      {"key descriptors cut off", [](auto& b) { b.resize(85 + 135 + 40); }, -38},
      {"data start inside descriptors", [](auto& b) { b[21] = 90; b[22] = 0; }, -36},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(share_after(c.change), c.want) << c.what;
    if (c.want < 0) {
      EXPECT_EQ(stopped_path, dir.file("PLAN.DAT")) << c.what;
    }
  }
}

// The header's record count is raised to 9 after the file is open. GET(3) still reads, while
// GET(5), within the new count, stops with kInvalidDataFile instead of reporting a missing record.
TEST_F(DamagedTest, RecordCountPastTheEndStopsReads) {
  spit(dir.file("PLAN.DAT"), good);
  PlanFile f(engine, dir.file("PLAN"));
  f.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  auto b = good;
  b[5] = 9;  // records
  spit(dir.file("PLAN.DAT"), b);
  EXPECT_NO_THROW(f.GET(3));
  EXPECT_THROW(f.GET(5), EngineStop);
  EXPECT_EQ(stopped_code, kInvalidDataFile);
}

// CREATE leaves 0xA0 in byte 2. With the 0x80 bit cleared, OPEN still succeeds and writes the bit
// back, so the byte on disk reads 0xA0 again.
TEST_F(DamagedTest, CreateAttributeIsRewrittenOnOpen) {
  auto b = good;
  b[2] &= ~0x80;
  spit(dir.file("PLAN.DAT"), b);
  PlanFile f(engine, dir.file("PLAN"));
  f.OPEN();
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(slurp(dir.file("PLAN.DAT"))[2], 0xA0);
}

// A key file that is missing, or that the cheap check at open finds damaged, is rebuilt: SHARE
// says so (46) without stopping, and BUILD mends it.
TEST_F(DamagedTest, DamagedKeyFilesAreFoundAtOpen) {
  // After each rebuild, K01 must equal these untouched bytes exactly.
  const auto key = slurp(dir.file("PLAN.K01"));
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"missing", nullptr},
      {"header shorter than 35 bytes", [](auto& b) { b.assign(10, 0); }},
      {"header still zero (a rebuild cut short)", [](auto& b) { std::fill(b.begin(), b.begin() + 512, 0); }},
      {"entry count above the live records", [](auto& b) { b[4] = 4; }},
      {"entry count below the root's entries", [](auto& b) { b[4] = 2; }},
      {"root beyond the node count", [](auto& b) { b[0] = 9; }},
      {"last record of the key wrong", [](auto& b) { b[16] = 1; }},
      {"file cut short of its nodes", [](auto& b) { b.resize(600); }},
      {"attributes differ from the declaration", [](auto& b) { b[28] ^= kKeyDuplicates; }},
      {"a root that has a parent", [](auto& b) { b[512 + 9] = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null damage function stands for a missing key file, so the file is removed instead of
    // rewritten.
    if (c.damage) {
      auto b = key;
      c.damage(b);
      spit(dir.file("PLAN.K01"), b);
    } else {
      std::filesystem::remove(dir.file("PLAN.K01"));
    }
    PlanFile f(engine, dir.file("PLAN"));
    stopped_code = 0;
    // SHARE neither stops nor opens here: it sets kKeyFileMustBeRebuilt and leaves the file closed
    // for BUILD.
    f.SHARE();
    EXPECT_EQ(engine.error_code(), kKeyFileMustBeRebuilt);
    EXPECT_EQ(stopped_code, 0);
    EXPECT_FALSE(f.is_open());
    f.BUILD();
    EXPECT_EQ(engine.error_code(), 0);
    f.CLOSE();
    f.SHARE();
    EXPECT_EQ(engine.error_code(), 0);
    EXPECT_EQ(slurp(dir.file("PLAN.K01")), key);
  }
}

// Another station has the file open: BUILD rebuilds the keys in place, and the other station
// goes on with them.
TEST_F(DamagedTest, BuildWhileOthersShareTheFileRebuildsInPlace) {
  // `other` opens through the fixture's engine and f through a second engine with its own clock,
  // standing for two stations sharing PLAN.
  PlanFile other(engine, dir.file("PLAN"));
  other.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  auto b = slurp(dir.file("PLAN.K01"));
  b[4] = 7;
  spit(dir.file("PLAN.K01"), b);
  FakeClock clock2;
  Engine e2(posix_io(), clock2);
  PlanFile f(e2, dir.file("PLAN"));
  f.SHARE();
  EXPECT_EQ(e2.error_code(), kKeyFileMustBeRebuilt);
  f.BUILD();
  EXPECT_EQ(e2.error_code(), 0);
  f.CLOSE();
  f.SHARE();
  EXPECT_EQ(e2.error_code(), 0);
  other.SET(other.PERSON_KEY);
  int n = 0;
  // The pass runs on `other`, so the fixture engine's code ends the loop. Three entries show that
  // `other` reads the keys BUILD wrote while it had the file open.
  for (other.NEXT(); engine.error_code() == 0; other.NEXT()) ++n;
  EXPECT_EQ(n, 3);
}

// A wrong signature, a file shorter than the 6-byte memo header and a missing memo file all give
// kInvalidMemoFile from SHARE without a stop. In each case the record file is left closed.
TEST_F(DamagedTest, MemoFileFaultsAre60) {
  NoteFile n(engine, dir.file("NOTES"));
  n.CREATE();
  auto memo = slurp(dir.file("NOTES.MEM"));
  memo[0] ^= 0xFF;
  spit(dir.file("NOTES.MEM"), memo);
  n.SHARE();
  EXPECT_EQ(engine.error_code(), kInvalidMemoFile);
  EXPECT_FALSE(n.is_open());
  spit(dir.file("NOTES.MEM"), {0x54, 0x4D});
  n.SHARE();
  EXPECT_EQ(engine.error_code(), kInvalidMemoFile);
  std::filesystem::remove(dir.file("NOTES.MEM"));
  n.SHARE();
  EXPECT_EQ(engine.error_code(), kInvalidMemoFile);
}

TEST_F(DamagedTest, ADefinitionThatDoesNotMatchStops) {
  // The same file read with the message file's definition.
  std::filesystem::copy_file(dir.file("PLAN.DAT"), dir.file("NOTES.DAT"));
  NoteFile n(engine, dir.file("NOTES"));
  // The copied bytes fit PlanFile's layout, not NoteFile's, so SHARE stops with
  // kInvalidRecordDeclaration.
  EXPECT_THROW(n.SHARE(), EngineStop);
  EXPECT_EQ(stopped_code, kInvalidRecordDeclaration);
}

}  // namespace
}  // namespace tav::storage
