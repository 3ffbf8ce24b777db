// Key files damaged at random must give error codes, never a crash, a hang or a write outside
// the file's nodes.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/tests/key_test_util.h"

namespace tav::storage {
namespace {

using testing::key_value;

bool one_of(int rc, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (rc == a) return true;
  }
  return false;
}

void exercise(KeyFile& k, std::mt19937& rng, int width) {
  auto some_value = [&] { return key_value(rng() % 600, width); };
  uint32_t r = 0;
  bool found = false;
  auto v = some_value();
  EXPECT_TRUE(one_of(k.find(v.data(), r), {0, kRecordNotFound, kInvalidKeyFile}));
  EXPECT_TRUE(one_of(k.contains(v.data(), found, 3), {0, kInvalidKeyFile}));
  EXPECT_TRUE(one_of(k.set(v.data()), {0, kInvalidKeyFile}));
  // Damaged links may form a ring: a pass is cut off after a bounded number of steps.
  for (int i = 0; i < 300; ++i) {
    int rc = k.next(r);
    ASSERT_TRUE(one_of(rc, {0, kRecordNotAvailable, kInvalidKeyFile})) << rc;
    if (rc != 0) break;
  }
  uint32_t pos = 0;
  EXPECT_TRUE(one_of(k.position(pos), {0, kInvalidKeyFile}));
  k.set_unpositioned();
  for (int i = 0; i < 300; ++i) {
    int rc = k.previous(r);
    ASSERT_TRUE(one_of(rc, {0, kRecordNotAvailable, kInvalidKeyFile})) << rc;
    if (rc != 0) break;
  }
  EXPECT_TRUE(one_of(k.entry_at(uint32_t(rng() % 300), r), {0, kRecordNotFound, kInvalidKeyFile}));
  for (int i = 0; i < 20; ++i) {
    auto w = some_value();
    EXPECT_TRUE(one_of(k.insert(w.data(), 5000 + uint32_t(i)), {0, kInvalidKeyFile}));
    EXPECT_TRUE(one_of(k.remove(w.data(), 5000 + uint32_t(i)), {0, kInvalidKeyFile}));
    EXPECT_TRUE(
        one_of(k.remove(some_value().data(), 1 + uint32_t(rng() % 250)), {0, kInvalidKeyFile}));
  }
}

class KeyDamageTest : public ::testing::TestWithParam<int> {
 protected:
  FakeClock clock_;
  Engine engine_{posix_io(), clock_};
  testing::ScratchDir dir_;
};

TEST_P(KeyDamageTest, RandomDamageGivesErrorsNotCrashes) {
  const int width = GetParam();
  const KeyShape shape{kKeyDuplicates, uint16_t(width), 1};
  const std::string path = dir_.file("D.K01");
  std::mt19937 rng(777u + unsigned(width));
  {
    KeyFile k(engine_, path, shape);
    ASSERT_EQ(k.create(), 0);
    for (uint32_t r = 1; r <= 250; ++r)
      ASSERT_EQ(k.insert(key_value(rng() % 600, width).data(), r), 0);
  }
  const auto good = testing::read_file(path);
  const size_t good_size = good.size();
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    auto bytes = good;
    const int flips = 1 + int(rng() % 6);
    for (int f = 0; f < flips; ++f) {
      // Mostly the bytes that steer the walk: header fields, node counts and links.
      size_t node = 1 + rng() % (good_size / kNodeSize - 1);
      size_t at;
      switch (rng() % 4) {
        case 0:
          at = rng() % kKeyHeaderSize;
          break;
        case 1:
          at = node * kNodeSize + rng() % 13;
          break;
        case 2:
          at = node * kNodeSize + 13 + rng() % 60;
          break;
        default:
          at = rng() % good_size;
          break;
      }
      const uint8_t choices[] = {0, 1, 2, 0xFF, uint8_t(rng()), uint8_t(good_size / kNodeSize)};
      bytes[at] = choices[rng() % 6];
    }
    if (rng() % 8 == 0) bytes.resize(rng() % good_size);
    testing::write_file(path, bytes);

    KeyFile k(engine_, path, shape);
    int rc = k.open(false);
    ASSERT_TRUE(one_of(rc, {0, kDataFileMismatch, kInvalidKeyFile, kInvalidKeyDeclaration})) << rc;
    if (rc == 0) {
      ASSERT_NO_FATAL_FAILURE(exercise(k, rng, width));
    }
    k.close();
    // The engine never writes past what the header allows plus the nodes it adds.
    EXPECT_LE(testing::read_file(path).size(), std::max(bytes.size(), good_size) + 64 * kNodeSize);
    check_key_file(engine_.io(), path, shape);
    std::vector<KeyEntryValue> entries;
    read_key_entries(engine_.io(), path, shape, entries);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, KeyDamageTest, ::testing::Values(4, 40),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

}  // namespace
}  // namespace tav::storage
