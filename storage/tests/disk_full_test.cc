// A really full disk: on a small tmpfs mounted for the test (as root; skipped otherwise), one
// station keeps adding until the disk refuses, again and again. Every ADD reported done is
// there, every refusal says "Disk full", and once there is room again another station's next
// change goes through and check finds nothing wrong, without any rebuild.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "storage/tests/scratch_dir.h"
#include "storage/tests/signout_fixture.h"
#include "tools/file_check.h"

namespace tav::storage::testing {
namespace {

class DiskFull : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; the disk-full test is skipped";
    mnt = scratch.file("small");
    std::filesystem::create_directory(mnt);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "could not mount a small tmpfs (" << std::strerror(errno) << "); the disk-full test is skipped";
    }
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(mnt.c_str(), MNT_DETACH);
  }

  ScratchDir scratch;
  std::string mnt;
  bool mounted = false;
  FakeClock clock;
};

TEST_F(DiskFull, AddingUntilTheDiskRefusesLosesNothingAndTheOfficeIsCleanOnceThereIsRoom) {
  const std::string path = mnt + "/SGNMEMO.DAT";
  const std::string ballast = mnt + "/ballast";
  {
    std::ofstream b(ballast, std::ios::binary);
    b << std::string(48 * 1024, 'b');
  }
  Engine e(posix_io(), clock);
  std::map<int32_t, std::string> acknowledged;
  auto image_of = [](SignoutMemoFile& f) {
    return std::string(reinterpret_cast<const char*>(f.record_bytes()), sizeof(SignoutRecord)) +
           std::string(f.NOTE.view());
  };
  int refusals = 0;
  {
    SignoutMemoFile f(e, path);
    f.create_for_installation();
    ASSERT_EQ(e.error_code(), 0);
    f.SHARE();
    ASSERT_EQ(e.error_code(), 0);
    for (uint32_t i = 1; i < 20000 && refusals < 8; ++i) {
      fill_signout(f, i);
      f.NOTE = "note " + std::to_string(i) + std::string(i % 2 ? 280 : 20, '.');
      try {
        f.ADD();
      } catch (const EngineStop& stop) {
        ++refusals;
        EXPECT_NE(std::string(stop.what()).find("Disk full"), std::string::npos) << stop.what();
        continue;
      }
      if (e.error_code() != 0) {
        ++refusals;
        EXPECT_EQ(e.error_text(), "Disk full");
        continue;
      }
      acknowledged[f.POINTER()] = image_of(f);
    }
  }
  EXPECT_EQ(refusals, 8) << "the disk never filled";
  EXPECT_GT(acknowledged.size(), 50u);

  std::filesystem::remove(ballast);  // room again
  Engine next(posix_io(), clock);
  SignoutMemoFile g(next, path);
  g.SHARE();
  ASSERT_EQ(next.error_code(), 0);
  fill_signout(g, 30000);
  g.NOTE = "after the disk was full";
  g.ADD();
  ASSERT_EQ(next.error_code(), 0) << next.error_text();
  const int32_t last = g.POINTER();

  tools::CheckResult c = tools::check_file(posix_io(), path);
  EXPECT_TRUE(c.problems.empty()) << c.problems.size() << " problem(s), e.g. " << c.problems.front();
  for (const auto& [r, image] : acknowledged) {
    g.GET(r);
    ASSERT_EQ(next.error_code(), 0) << "record " << r << " lost";
    EXPECT_EQ(image_of(g), image) << "record " << r << " changed";
  }
  // Nothing else is there but what was acknowledged and the last ADD: a refused ADD left nothing.
  EXPECT_EQ(g.RECORDS(), static_cast<int32_t>(acknowledged.size()) + 1);
  g.GET(last);
  EXPECT_EQ(next.error_code(), 0);
}

}  // namespace
}  // namespace tav::storage::testing
