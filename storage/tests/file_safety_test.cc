// The office directory is writable by every user: a symbolic link or a special file planted
// under the name of a data, key, memo or report file is refused, never followed or waited on,
// and what a link points to is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <functional>

#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::PlanFile;
using testing::slurp;
using testing::spit;
using testing::TempDir;

namespace fs = std::filesystem;

class FileSafetyTest : public ::testing::Test {
 protected:
  FileSafetyTest() : engine(posix_io(), clock) {
    engine.set_stop_handler([this](const std::string&, int code) { stopped_code = code; });
    testing::make_plan(engine, dir.file("PLAN"));
    // Record 2 made equal to record 1 behind the engine's back: DATE_KEY forbids that, so a
    // rebuild reports it in PLAN.BLD.
    auto bytes = slurp(dir.file("PLAN.DAT"));
    uint32_t start = 0;
    std::memcpy(&start, bytes.data() + 21, 4);
    bytes[start + 31 + 5 + 14] = 1;
    spit(dir.file("PLAN.DAT"), bytes);
    spit(victim(), {'m', 'i', 'n', 'e'});
  }
  std::string victim() const { return other.file("victim"); }
  // Puts a link to the victim (or to a name that does not exist) in place of `name`.
  void plant_link(const std::string& name, bool dangling = false) {
    fs::remove(dir.file(name));
    fs::create_symlink(dangling ? other.file("nothing") : victim(), dir.file(name));
  }
  void expect_victim_untouched() {
    EXPECT_EQ(slurp(victim()), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(fs::exists(other.file("nothing")));
  }

  TempDir dir, other;
  FakeClock clock;
  Engine engine;
  int stopped_code = 0;
};

TEST_F(FileSafetyTest, LinksInPlaceOfFilesAreRefusedAndNotFollowed) {
  struct Case {
    const char* name;
    bool dangling;
    std::function<int(PlanFile&)> run;  // the error or the stop's code
    int expected = kAccessDenied;
  };
  auto share = [this](PlanFile& f) {
    f.SHARE();
    return engine.error_code();
  };
  auto build = [this](PlanFile& f) {
    try {
      f.BUILD();
    } catch (const EngineStop& e) {
      return e.code();
    }
    return engine.error_code();
  };
  auto create = [this](PlanFile& f) {
    f.CREATE();
    return engine.error_code();
  };
  const std::vector<Case> cases = {
      {"PLAN.DAT", false, share},  {"PLAN.K02", false, share}, {"PLAN.K02", true, share},
      {"PLAN.K02", true, build},   {"PLAN.BLD", false, build}, {"PLAN.BLD", true, build},
      {"PLAN.DAT", false, create}, {"PLAN.K01", true, create, kInvalidFilename},
  };
  const auto data = slurp(dir.file("PLAN.DAT"));
  const auto k01 = slurp(dir.file("PLAN.K01"));
  const auto k02 = slurp(dir.file("PLAN.K02"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.dangling ? " dangling" : ""));
    for (const char* name : {"PLAN.DAT", "PLAN.K01", "PLAN.K02", "PLAN.BLD"}) fs::remove(dir.file(name));
    spit(dir.file("PLAN.DAT"), data);
    spit(dir.file("PLAN.K01"), k01);
    spit(dir.file("PLAN.K02"), k02);
    plant_link(c.name, c.dangling);
    PlanFile f(engine, dir.file("PLAN"));
    EXPECT_EQ(c.run(f), c.expected);
    // Opening a file shared names why, where the board and rostel show the engine's text.
    if (c.run.target<decltype(share)>() != nullptr) {
      EXPECT_EQ(engine.error_text(), "Symbolic link refused");
    }
    EXPECT_TRUE(fs::is_symlink(dir.file(c.name)));
    expect_victim_untouched();
  }
}

TEST_F(FileSafetyTest, AFifoOrADirectoryIsRefusedWithoutWaiting) {
  fs::remove(dir.file("PLAN.DAT"));
  ASSERT_EQ(mkfifo(dir.file("PLAN.DAT").c_str(), 0600), 0);
  PlanFile f(engine, dir.file("PLAN"));
  f.SHARE();  // a FIFO with no writer would block an open for reading
  EXPECT_EQ(engine.error_code(), kAccessDenied);
  EXPECT_EQ(engine.error_text(), "Not a regular file");
  EXPECT_FALSE(f.is_open());
  fs::remove(dir.file("PLAN.DAT"));
  fs::create_directory(dir.file("PLAN.DAT"));
  f.SHARE();
  EXPECT_EQ(engine.error_code(), kAccessDenied);
  EXPECT_EQ(io_error_text(kNotRegularFile), "is not a regular file");
  EXPECT_EQ(io_error_text(ELOOP), "is a symbolic link, which is refused");
}

TEST_F(FileSafetyTest, CreateMakesNewFilesAndEmptiesItsOwn) {
  PlanFile f(engine, dir.file("WORK"));
  f.CREATE();
  ASSERT_EQ(engine.error_code(), 0);
  f.OPEN();
  f.CLEAR();
  f.PERSON = "x";
  f.ADD();
  f.CLOSE();
  f.CREATE();  // again over the files it made: they are emptied
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_EQ(f.RECORDS(), 0);
}

}  // namespace
}  // namespace tav::storage
