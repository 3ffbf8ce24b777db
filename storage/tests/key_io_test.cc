// What a key operation asks of the disk: how many reads and writes, and what it leaves behind
// when a read or write fails or the station dies between writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/tests/faulty_io.h"
#include "storage/tests/key_test_util.h"

namespace tav::storage {
namespace {

using testing::Crash;
using testing::Fault;
using testing::IoCall;
using testing::key_value;

class KeyIoTest : public ::testing::Test {
 protected:
  // A two-level tree of 8-byte keys (41 per node): values 0, 10, ... 990.
  void SetUp() override {
    k_ = std::make_unique<KeyFile>(engine_, dir_.file("IO.K01"), KeyShape{kKeyDuplicates, 8, 1});
    ASSERT_EQ(k_->create(), 0);
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(k_->insert(key_value(i * 10, 8).data(), i + 1), 0);
    KeyHeader h;
    ASSERT_EQ(k_->read_header(h), 0);
    ASSERT_EQ(h.depth, 2);
    io_.reset_counts();
    io_.record(true);
  }
  std::vector<std::string> problems() { return check_key_file(io_, k_->path(), k_->shape()); }
  std::vector<KeyEntryValue> entries() {
    std::vector<KeyEntryValue> out;
    EXPECT_EQ(read_key_entries(io_, k_->path(), k_->shape(), out), 0);
    return out;
  }

  FakeClock clock_;
  testing::FaultyIo io_;
  Engine engine_{io_, clock_};
  testing::ScratchDir dir_;
  std::unique_ptr<KeyFile> k_;
};

TEST_F(KeyIoTest, EachOperationReadsEachNodeOnceAndWritesOnlyWhatChanged) {
  struct Case {
    const char* name;
    std::function<int(KeyFile&)> op;
    int reads, writes;
  } cases[] = {
      // header, root, leaf (the last, which has room); then the leaf and the header
      {"insert", [](KeyFile& k) { return k.insert(key_value(985, 8).data(), 500); }, 3, 2},
      {"remove", [](KeyFile& k) { return k.remove(key_value(985, 8).data(), 500); }, 3, 2},
      {"find",
       [](KeyFile& k) {
         uint32_t r;
         return k.find(key_value(20, 8).data(), r);
       },
       3, 0},
      {"set", [](KeyFile& k) { return k.set(key_value(20, 8).data()); }, 3, 0},
      // header and the cursor's leaf
      {"next",
       [](KeyFile& k) {
         uint32_t r;
         return k.next(r);
       },
       2, 0},
  };
  for (const auto& c : cases) {
    io_.reset_counts();
    ASSERT_EQ(c.op(*k_), 0) << c.name;
    EXPECT_EQ(io_.count(IoCall::kPread), c.reads) << c.name << "\n" << io_.log_text();
    EXPECT_EQ(io_.count(IoCall::kPwrite), c.writes) << c.name << "\n" << io_.log_text();
  }
}

TEST_F(KeyIoTest, AFailedWriteReportsTheDosErrorAndLeavesTheTreeAsItWas) {
  const auto before = entries();
  // The first write of a simple insert is the leaf; of a split, the new node.
  for (uint64_t value : {985u, 5u}) {
    io_.fail_call(1, Fault::kEio, {IoCall::kPwrite});
    EXPECT_EQ(k_->insert(key_value(value, 8).data(), 500), kUnknownDosError);
    EXPECT_TRUE(io_.fault_fired());
    EXPECT_TRUE(problems().empty());
    EXPECT_EQ(entries(), before);
  }
  io_.fail_call(2, Fault::kEnospc, {IoCall::kPread});
  uint32_t r = 0;
  EXPECT_EQ(k_->find(key_value(20, 8).data(), r), kUnknownDosError);
}

TEST_F(KeyIoTest, TheCriticalHandlerMayRetryOrAbort) {
  std::vector<CriticalError> asked;
  CriticalChoice answer = CriticalChoice::kRetry;
  engine_.set_critical_handler([&](const CriticalError& e) {
    asked.push_back(e);
    return answer;
  });
  io_.fail_call(1, Fault::kEio, {IoCall::kPwrite});
  EXPECT_EQ(k_->insert(key_value(15, 8).data(), 500), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].writing);
  EXPECT_EQ(asked[0].err, EIO);
  EXPECT_EQ(asked[0].path, k_->path());
  uint32_t r = 0;
  ASSERT_EQ(k_->find(key_value(15, 8).data(), r), 0);
  EXPECT_EQ(r, 500u);

  answer = CriticalChoice::kAbort;
  io_.fail_call(1, Fault::kEio, {IoCall::kPread});
  try {
    k_->find(key_value(15, 8).data(), r);
    ADD_FAILURE() << "no stop";
  } catch (const EngineStop& stop) {
    EXPECT_EQ(stop.code(), kCriticalErrorAbort);
  }
}

// A split writes the new node before anything points to it: a station that dies after that
// first write leaves the old tree intact.
TEST_F(KeyIoTest, DyingAfterTheNewNodeOfASplitLeavesTheOldTree) {
  const auto before = entries();
  io_.crash_after_writes(1, Crash::kDropWrites);
  ASSERT_EQ(k_->insert(key_value(5, 8).data(), 500), 0);
  io_.heal();
  EXPECT_TRUE(problems().empty());
  EXPECT_EQ(entries(), before);
  // The orphan is overwritten by the next split.
  ASSERT_EQ(k_->insert(key_value(5, 8).data(), 500), 0);
  EXPECT_TRUE(problems().empty());
  EXPECT_EQ(entries().size(), before.size() + 1);
}

// Thousands of entries share one value: finding the place of one pair among them reads a few
// of their leaves, not all of them.
TEST(KeyDuplicatesIo, APairAmongManyEqualValuesIsFoundWithoutWalkingThemAll) {
  FakeClock clock;
  testing::FaultyIo io;
  Engine engine(io, clock);
  testing::ScratchDir dir;
  KeyFile k(engine, dir.file("DUP.K01"), KeyShape{kKeyDuplicates, 8, 1});
  ASSERT_EQ(k.create(), 0);
  std::mt19937 rng(5);
  std::vector<uint32_t> records(6000);
  for (uint32_t i = 0; i < records.size(); ++i) records[i] = 2 * (i + 1);
  std::shuffle(records.begin(), records.end(), rng);
  for (uint32_t r : records) ASSERT_EQ(k.insert(key_value(r % 3, 8).data(), r), 0);
  ASSERT_TRUE(check_key_file(io, k.path(), k.shape()).empty());
  for (uint32_t r : {1001u, 2u * 5999u + 1, 7u, 12001u}) {
    io.reset_counts();
    ASSERT_EQ(k.insert(key_value(r % 3, 8).data(), r), 0);
    EXPECT_LE(io.count(IoCall::kPread), 16) << r;  // a walk of a run would read ~50 leaves
    io.reset_counts();
    ASSERT_EQ(k.remove(key_value(r % 3, 8).data(), r), 0);
    EXPECT_LE(io.count(IoCall::kPread), 16) << r;
  }
  EXPECT_TRUE(check_key_file(io, k.path(), k.shape()).empty());
}

TEST(KeyBuildIo, BuildWritesLevelsInLargeBatches) {
  FakeClock clock;
  testing::FaultyIo io;
  Engine engine(io, clock);
  testing::ScratchDir dir;
  KeyFile k(engine, dir.file("BIG.K01"), KeyShape{0, 8, 1});
  std::vector<std::vector<uint8_t>> values;
  std::vector<KeyEntryRef> sorted;
  for (uint32_t i = 0; i < 100000; ++i) values.push_back(key_value(i, 8));
  for (uint32_t i = 0; i < 100000; ++i) sorted.push_back(KeyEntryRef{values[i].data(), i + 1});
  ASSERT_EQ(k.build(sorted), 0);
  // 2440 leaves and 61 + 2 + 1 inner nodes: three batches and the header.
  EXPECT_LE(io.count(IoCall::kPwrite), 4);
  EXPECT_TRUE(check_key_file(io, k.path(), k.shape()).empty());
}

}  // namespace
}  // namespace tav::storage
