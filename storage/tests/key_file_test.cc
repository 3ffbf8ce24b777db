/*
 * Tests the on-disk key tree through KeyFile: the exact bytes of the header and nodes, how inserts
 * split leaves, move entries left and grow the root, and how removes empty leaves and collapse the
 * root. It also tests how the cursor moves with SET, NEXT and PREVIOUS, including when a second
 * KeyFile on the same path changes entries under it. The fixture creates each file in a scratch
 * directory through one Engine and reads raw bytes back with read_file to check exact offsets. It
 * runs check_key_file after changes, so each tree shape is also verified by the separate checker.
 * Error tests cover refused removes, header mismatches at open and deliberately damaged bytes.
 */
#include "storage/key_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "storage/key_check.h"
#include "storage/tests/key_test_util.h"

namespace tav::storage {
namespace {

using testing::key_value;
using testing::le32;
using testing::read_file;
using testing::write_file;

class KeyFileTest : public ::testing::Test {
 protected:
  // Creates a fresh key file with the given key length; the default attributes allow duplicate
  // values. The create result is checked with EXPECT, so a failed create still returns the KeyFile
  // and the test goes on.
  std::unique_ptr<KeyFile> make(int width, uint8_t attributes = kKeyDuplicates,
                                const std::string& name = "T.K01") {
    KeyShape shape{attributes, uint16_t(width), 1};
    auto k = std::make_unique<KeyFile>(engine_, dir_.file(name), shape);
    EXPECT_EQ(k->create(), 0);
    return k;
  }
  static void put(KeyFile& k, uint64_t v, uint32_t record) {
    // The value is encoded to the file's own key length, and v is streamed on failure to show
    // which insert broke.
    ASSERT_EQ(k.insert(key_value(v, k.shape().key_length).data(), record), 0) << v;
  }
  static void take(KeyFile& k, uint64_t v, uint32_t record) {
    ASSERT_EQ(k.remove(key_value(v, k.shape().key_length).data(), record), 0) << v;
  }
  static KeyHeader header(KeyFile& k) {
    KeyHeader h;
    EXPECT_EQ(k.read_header(h), 0);
    return h;
  }
  std::vector<std::string> check(KeyFile& k) {
    // Runs the separate checker over the file on disk; an empty list means it found no problems.
    return check_key_file(engine_.io(), k.path(), k.shape());
  }
  // The leading integer of each entry of node n (record numbers when `records`).
  static std::vector<uint64_t> node_entries(KeyFile& k, uint32_t n, bool records = false) {
    auto b = read_file(k.path());
    // Node n starts at byte n * kNodeSize; the header fills the space before node 1.
    size_t at = size_t(n) * kNodeSize;
    std::vector<uint64_t> out;
    // Byte 0 of a node is its entry count, and the entries start at byte 13, after the three link
    // fields.
    for (int i = 0; i < b[at]; ++i) {
      // Each entry is a four-byte record number (in an inner node, the child node number) followed
      // by the key bytes, so an entry takes key length plus 4 bytes.
      size_t e = at + 13 + size_t(i) * size_t(k.shape().entry_size());
      if (records) {
        out.push_back(le32(b, e));
      } else {
        uint64_t v = 0;
        int lead = std::min(8, int(k.shape().key_length));
        // Folds up to the first 8 key bytes, most significant first, into one integer.
        for (int j = 0; j < lead; ++j) v = v << 8 | b[e + 4 + size_t(j)];
        out.push_back(v);
      }
    }
    return out;
  }
  static uint32_t link(KeyFile& k, uint32_t n, int offset) {
    // Reads the four-byte little-endian field at that offset within node n; the tests use offset 1
    // for the next leaf, 5 for the previous leaf and 9 for the parent.
    return le32(read_file(k.path()), size_t(n) * kNodeSize + size_t(offset));
  }
  // The records of a whole pass in one direction, ending at error 33.
  static std::vector<uint32_t> pass(KeyFile& k, bool forward) {
    std::vector<uint32_t> out;
    // Clearing the position first makes NEXT start at the first entry and PREVIOUS at the last.
    k.set_unpositioned();
    uint32_t r = 0;
    int rc;
    while ((rc = forward ? k.next(r) : k.previous(r)) == 0) out.push_back(r);
    EXPECT_EQ(rc, kRecordNotAvailable);
    return out;
  }

  // clock_ is declared before engine_ so that it is constructed before the Engine is given it.
  FakeClock clock_;
  Engine engine_{posix_io(), clock_};
  testing::ScratchDir dir_;
};

TEST_F(KeyFileTest, EmptyFileIsTheDocumented1024Bytes) {
  auto k = make(8, 0x30);
  std::vector<uint8_t> want(1024, 0);
  want[0] = 1;   // root
  want[8] = 1;   // nodes
  want[12] = 1;  // last leaf
  // Byte 28 holds the attributes passed to make.
  want[28] = 0x30;
  want[29] = 41;  // 499 div 12
  want[30] = 1;
  want[31] = 12;  // entry size
  want[33] = 1;   // depth
  // Every byte not set above must be zero.
  EXPECT_EQ(read_file(k->path()), want);
  EXPECT_TRUE(check(*k).empty());
}

TEST_F(KeyFileTest, InsertsWriteHeaderAndLeafBytes) {
  auto k = make(8);
  put(*k, 5, 7);
  put(*k, 3, 9);
  put(*k, 5, 2);
  auto b = read_file(k->path());
  ASSERT_EQ(b.size(), 1024u);
  EXPECT_EQ(le32(b, 0), 1u);   // root
  EXPECT_EQ(le32(b, 4), 3u);   // entries
  EXPECT_EQ(le32(b, 8), 1u);   // nodes
  EXPECT_EQ(le32(b, 12), 1u);  // last leaf
  EXPECT_EQ(le32(b, 16), 7u);  // last record in key order: (5, 7)
  EXPECT_EQ(le32(b, 20), 9u);  // first record: (3, 9)
  // The single leaf, node 1, holds 3 entries and has no next, previous or parent link.
  EXPECT_EQ(b[512], 3);
  EXPECT_EQ(le32(b, 513), 0u);
  EXPECT_EQ(le32(b, 517), 0u);
  EXPECT_EQ(le32(b, 521), 0u);
  // Entries are ordered by value and then by record number, so (5, 2) precedes (5, 7) even though
  // it was inserted later.
  const uint32_t records[] = {9, 2, 7};
  const uint64_t values[] = {3, 5, 5};
  for (int i = 0; i < 3; ++i) {
    size_t e = 512 + 13 + size_t(i) * 12;
    EXPECT_EQ(le32(b, e), records[i]);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(e) + 4, b.begin() + long(e) + 12),
              key_value(values[i], 8));
  }
  // The bytes past the three 12-byte entries stay zero.
  for (size_t i = 512 + 13 + 36; i < 1024; ++i) ASSERT_EQ(b[i], 0) << i;
}

// 40-byte keys: 44-byte entries, 11 per node, halves of 5.
class KeyTreeShapeTest : public KeyFileTest {
 protected:
  void SetUp() override {
    k_ = make(40);
    // Values 10 to 110 leave the single root leaf exactly full, so the next insert must
    // restructure it.
    for (uint64_t v = 10; v <= 110; v += 10) put(*k_, v, uint32_t(v));
  }
  std::unique_ptr<KeyFile> k_;
};

TEST_F(KeyTreeShapeTest, FullRootLeafSplitsAndGrowsARoot) {
  EXPECT_EQ(header(*k_).depth, 1);
  // 120 goes after 110 in the full root leaf, and a root has no neighbour to take an entry, so the
  // leaf splits.
  put(*k_, 120, 120);
  KeyHeader h = header(*k_);
  EXPECT_EQ(h.depth, 2);
  EXPECT_EQ(h.nodes, 3u);
  EXPECT_EQ(h.root, 3u);
  EXPECT_EQ(h.last_leaf, 1u);
  // The new node 2 takes the lower half and sits left of node 1.
  EXPECT_EQ(node_entries(*k_, 2), (std::vector<uint64_t>{10, 20, 30, 40, 50}));
  EXPECT_EQ(node_entries(*k_, 1), (std::vector<uint64_t>{60, 70, 80, 90, 100, 110, 120}));
  // The new root's entries name its children, node 2 then node 1, each paired with the highest
  // value in that child.
  EXPECT_EQ(node_entries(*k_, 3, true), (std::vector<uint64_t>{2, 1}));
  EXPECT_EQ(node_entries(*k_, 3), (std::vector<uint64_t>{50, 120}));
  EXPECT_EQ(link(*k_, 2, 1), 1u);  // next
  EXPECT_EQ(link(*k_, 1, 5), 2u);  // prev
  EXPECT_EQ(link(*k_, 1, 9), 3u);  // parent
  EXPECT_EQ(link(*k_, 2, 9), 3u);
  EXPECT_TRUE(check(*k_).empty());
}

TEST_F(KeyTreeShapeTest, FullLeafPassesItsSmallestEntryToALeftNeighbourWithRoom) {
  // The first of these, 120, splits the root as in the test above; 130 to 160 then bring node 1 to
  // 11 entries.
  for (uint64_t v = 120; v <= 160; v += 10) put(*k_, v, uint32_t(v));  // node 1 full again
  // Node 1 is full but node 2 holds only 5 entries, so 60 moves left, 170 fits in node 1, and no
  // node is added.
  put(*k_, 170, 170);
  EXPECT_EQ(header(*k_).nodes, 3u);
  EXPECT_EQ(node_entries(*k_, 2), (std::vector<uint64_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(node_entries(*k_, 1).front(), 70u);
  // The root's separator for node 2 rises to that node's new highest value.
  EXPECT_EQ(node_entries(*k_, 3), (std::vector<uint64_t>{60, 170}));
  // A new entry that would come first in the full leaf goes to the neighbour itself.
  put(*k_, 65, 65);
  EXPECT_EQ(node_entries(*k_, 2).back(), 65u);
  EXPECT_EQ(node_entries(*k_, 1).size(), 11u);
  EXPECT_EQ(node_entries(*k_, 3), (std::vector<uint64_t>{65, 170}));
  EXPECT_EQ(header(*k_).nodes, 3u);
  EXPECT_TRUE(check(*k_).empty());
}

TEST_F(KeyTreeShapeTest, SplitOfALeftmostLeafAndDeletesThatEmptyLeaves) {
  for (uint64_t v = 120; v <= 170; v += 10) put(*k_, v, uint32_t(v));  // 10..60 | 70..170
  for (uint64_t v = 11; v <= 15; ++v) put(*k_, v, uint32_t(v));        // node 2 full
  put(*k_, 16, 16);  // no left neighbour: node 2 splits, position 6 > 5
  KeyHeader h = header(*k_);
  EXPECT_EQ(h.nodes, 4u);
  // The new node 4 takes the lower five entries; node 2 keeps 15, 16 and its old upper entries.
  EXPECT_EQ(node_entries(*k_, 4), (std::vector<uint64_t>{10, 11, 12, 13, 14}));
  EXPECT_EQ(node_entries(*k_, 2), (std::vector<uint64_t>{15, 16, 20, 30, 40, 50, 60}));
  // The root now lists three leaves in key order: 4, 2, 1.
  EXPECT_EQ(node_entries(*k_, 3, true), (std::vector<uint64_t>{4, 2, 1}));
  // Node 4 is now the leftmost leaf: it has no previous link, and its next link is node 2.
  EXPECT_EQ(link(*k_, 4, 5), 0u);
  EXPECT_EQ(link(*k_, 4, 1), 2u);
  EXPECT_EQ(link(*k_, 2, 5), 4u);
  ASSERT_TRUE(check(*k_).empty());

  // Emptying the rightmost leaf: the last leaf becomes its left neighbour.
  for (uint64_t v = 70; v <= 170; v += 10) take(*k_, v, uint32_t(v));
  h = header(*k_);
  EXPECT_EQ(h.last_leaf, 2u);
  EXPECT_EQ(h.last_record, 60u);
  EXPECT_EQ(h.depth, 2);
  EXPECT_EQ(link(*k_, 2, 1), 0u);
  // The emptied node 1 drops out of the root.
  EXPECT_EQ(node_entries(*k_, 3), (std::vector<uint64_t>{14, 60}));
  ASSERT_TRUE(check(*k_).empty());

  // Removing a node's highest entry lowers its separator.
  take(*k_, 60, 60);
  EXPECT_EQ(node_entries(*k_, 3), (std::vector<uint64_t>{14, 50}));

  // Emptying node 4 leaves the root one entry: node 2 becomes the root.
  for (uint64_t v = 10; v <= 14; ++v) take(*k_, v, uint32_t(v));
  h = header(*k_);
  EXPECT_EQ(h.depth, 1);
  EXPECT_EQ(h.root, 2u);
  // The first record now comes from the lowest remaining entry, (15, 15).
  EXPECT_EQ(h.first_record, 15u);
  EXPECT_EQ(link(*k_, 2, 9), 0u);
  EXPECT_EQ(link(*k_, 2, 5), 0u);
  ASSERT_TRUE(check(*k_).empty());

  // Removing the rest leaves the root leaf with no entries.
  for (uint64_t v : {15, 16, 20, 30, 40, 50}) take(*k_, v, uint32_t(v));
  h = header(*k_);
  EXPECT_EQ(h.entries, 0u);
  EXPECT_EQ(h.first_record, 0u);
  EXPECT_EQ(h.last_record, 0u);
  EXPECT_EQ(h.nodes, 4u);  // emptied nodes are not given back
  EXPECT_EQ(node_entries(*k_, 2).size(), 0u);
  EXPECT_TRUE(check(*k_).empty());
  EXPECT_TRUE(pass(*k_, true).empty());
  // The key fills again from its new root.
  put(*k_, 5, 5);
  EXPECT_EQ(pass(*k_, true), (std::vector<uint32_t>{5}));
  EXPECT_TRUE(check(*k_).empty());
}

TEST_F(KeyFileTest, RootGrowsToThreeLevelsAndCollapsesBack) {
  auto k = make(40);
  // At 11 entries per node, two levels hold at most 121 entries, so 400 inserts need a third
  // level.
  for (uint32_t v = 1; v <= 400; ++v) put(*k, v, v);
  KeyHeader h = header(*k);
  EXPECT_EQ(h.depth, 3);
  ASSERT_TRUE(check(*k).empty());
  // Removing all but the two highest values collapses the tree back to one leaf.
  for (uint32_t v = 1; v <= 398; ++v) take(*k, v, v);
  h = header(*k);
  EXPECT_EQ(h.depth, 1);
  EXPECT_EQ(h.entries, 2u);
  EXPECT_TRUE(check(*k).empty());
  // A backward pass reads the higher record first.
  EXPECT_EQ(pass(*k, false), (std::vector<uint32_t>{400, 399}));
}

TEST_F(KeyFileTest, RemoveOfAMissingEntryIsRefused) {
  auto k = make(8);
  put(*k, 5, 1);
  // These calls name a pair that is absent or, for the insert, already present; each is refused,
  // and the entry count stays 1.
  EXPECT_EQ(k->remove(key_value(5, 8).data(), 2), kInvalidKeyFile);
  EXPECT_EQ(k->remove(key_value(6, 8).data(), 1), kInvalidKeyFile);
  EXPECT_EQ(k->insert(key_value(5, 8).data(), 1), kInvalidKeyFile);
  EXPECT_EQ(header(*k).entries, 1u);
}

TEST_F(KeyFileTest, ContainsFindsAnotherRecordWithTheValue) {
  // Attributes 0 leave out the duplicates bit.
  auto k = make(4, 0);
  put(*k, 5, 1);
  put(*k, 7, 2);
  bool found = false;
  ASSERT_EQ(k->contains(key_value(5, 4).data(), found), 0);
  EXPECT_TRUE(found);
  // Record 1 is passed to be left out, and no other record holds 5.
  ASSERT_EQ(k->contains(key_value(5, 4).data(), found, 1), 0);
  EXPECT_FALSE(found);
  ASSERT_EQ(k->contains(key_value(6, 4).data(), found), 0);
  EXPECT_FALSE(found);
  ASSERT_EQ(k->contains(key_value(9, 4).data(), found), 0);
  EXPECT_FALSE(found);
}

// Entries 10/r1, 20/r2, 20/r3, 30/r4.
class KeyPassTest : public KeyFileTest {
 protected:
  void SetUp() override {
    k_ = make(8);
    // The inserts are out of order, so the expected order shows the sort by value and then by
    // record: 10/1, 20/2, 20/3, 30/4.
    put(*k_, 20, 3);
    put(*k_, 30, 4);
    put(*k_, 10, 1);
    put(*k_, 20, 2);
  }
  uint32_t next() {
    uint32_t r = 0;
    int rc = k_->next(r);
    // An error comes back as 1000 plus its code, so one comparison covers both outcomes; every
    // record here is below 1000.
    return rc == 0 ? r : 1000 + uint32_t(rc);
  }
  uint32_t previous() {
    uint32_t r = 0;
    int rc = k_->previous(r);
    return rc == 0 ? r : 1000 + uint32_t(rc);
  }
  static constexpr uint32_t kEnd = 1000 + kRecordNotAvailable;
  std::unique_ptr<KeyFile> k_;
};

TEST_F(KeyPassTest, SetVariantsThenNextOrPrevious) {
  struct Case {
    uint64_t value;
    uint32_t record;  // 0: SET with the value only
    uint32_t next, previous;
  } cases[] = {
      {20, 0, 2, 2},     // exact: either direction reads the first equal entry
      {25, 0, 4, 3},     // between: NEXT the greater, PREVIOUS the smaller
      {5, 0, 1, kEnd},   // before everything
      {40, 0, kEnd, 4},  // after everything: the last entry, second mark only
      {20, 3, 3, 3},     // exact pair
      {20, 1, 2, 1},     // pair before (20, 2)
      {20, 4, 4, 3},     // pair after (20, 3)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << "/" << c.record);
    auto v = key_value(c.value, 8);
    for (bool forward : {true, false}) {
      // SET runs again before each direction because a read moves the cursor.
      ASSERT_EQ(c.record ? k_->set(v.data(), c.record) : k_->set(v.data()), 0);
      if (forward) {
        EXPECT_EQ(next(), c.next);
      } else {
        EXPECT_EQ(previous(), c.previous);
      }
    }
  }
}

TEST_F(KeyPassTest, WholePassesAndTheirEnds) {
  EXPECT_EQ(pass(*k_, true), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(pass(*k_, false), (std::vector<uint32_t>{4, 3, 2, 1}));
  auto v = key_value(20, 8);
  ASSERT_EQ(k_->set(v.data()), 0);
  // After SET on 20, NEXT reads (20, 2); a PREVIOUS after a NEXT returns the entry before the
  // current one.
  EXPECT_EQ(next(), 2u);
  EXPECT_EQ(next(), 3u);
  EXPECT_EQ(previous(), 2u);
  EXPECT_EQ(previous(), 1u);
  EXPECT_EQ(previous(), kEnd);
}

TEST_F(KeyPassTest, RemovingTheCurrentEntryKeepsItsNeighboursInReach) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward);
    // SetUp is rerun so that each scenario starts from a fresh file with the same four entries.
    SetUp();
    k_->set_unpositioned();
    ASSERT_EQ(next(), 1u);
    ASSERT_EQ(next(), 2u);
    take(*k_, 20, 2);  // current, index 1
    // The cursor was on the removed entry: NEXT gives the entry after it, PREVIOUS the entry
    // before it.
    EXPECT_EQ(forward ? next() : previous(), forward ? 3u : 1u);
    SetUp();
    k_->set_unpositioned();
    ASSERT_EQ(next(), 1u);
    take(*k_, 10, 1);  // current, index 0
    // With the first entry removed from under the cursor, there is nothing before it.
    EXPECT_EQ(forward ? next() : previous(), forward ? 2u : kEnd);
    SetUp();
    k_->set_unpositioned();
    // PREVIOUS from no position reads the last entry, 30/4.
    ASSERT_EQ(previous(), 4u);
    take(*k_, 20, 2);  // before the current entry in its node
    // The removal shifts the current entry down one slot in its node, yet NEXT still finds nothing
    // after 30/4 and PREVIOUS gives 20/3.
    EXPECT_EQ(forward ? next() : previous(), forward ? kEnd : 3u);
  }
}

TEST_F(KeyPassTest, AnotherStationRemovesTheCurrentEntryAndAllAfterIt) {
  KeyFile other(engine_, k_->path(), k_->shape());
  // open(false) allows changes; open(true) refuses inserts, as OpenChecksTheHeader shows.
  ASSERT_EQ(other.open(false), 0);
  k_->set_unpositioned();
  ASSERT_EQ(next(), 1u);
  ASSERT_EQ(next(), 2u);
  ASSERT_EQ(other.remove(key_value(20, 8).data(), 2), 0);
  ASSERT_EQ(other.remove(key_value(20, 8).data(), 3), 0);
  ASSERT_EQ(other.remove(key_value(30, 8).data(), 4), 0);
  // The current entry and all entries after it are gone, so NEXT is at the end while PREVIOUS
  // still reaches 10/1.
  EXPECT_EQ(next(), kEnd);
  EXPECT_EQ(previous(), 1u);
  EXPECT_EQ(previous(), kEnd);
}

TEST_F(KeyPassTest, FindPositionAndEntryAt) {
  uint32_t r = 0;
  // find returns the first record whose value is exactly the one given.
  ASSERT_EQ(k_->find(key_value(20, 8).data(), r), 0);
  EXPECT_EQ(r, 2u);
  // A value between stored values is not found, unlike with SET.
  EXPECT_EQ(k_->find(key_value(25, 8).data(), r), kRecordNotFound);
  EXPECT_EQ(k_->find(key_value(99, 8).data(), r), kRecordNotFound);
  uint32_t pos = 99;
  ASSERT_EQ(k_->position(pos), 0);
  EXPECT_EQ(pos, 0u);  // unpositioned
  ASSERT_EQ(k_->set(key_value(20, 8).data(), 3), 0);
  ASSERT_EQ(k_->position(pos), 0);
  EXPECT_EQ(pos, 3u);
  const uint32_t want[] = {1, 2, 3, 4};
  for (uint32_t n = 1; n <= 4; ++n) {
    // entry_at counts from 1 in key order.
    ASSERT_EQ(k_->entry_at(n, r), 0);
    EXPECT_EQ(r, want[n - 1]);
  }
  // 0 and any number past the entry count are refused.
  EXPECT_EQ(k_->entry_at(0, r), kRecordNotFound);
  EXPECT_EQ(k_->entry_at(5, r), kRecordNotFound);
}

TEST_F(KeyFileTest, EmptyKeyHasNothingToRead) {
  auto k = make(8);
  uint32_t r = 0;
  EXPECT_EQ(k->next(r), kRecordNotAvailable);
  EXPECT_EQ(k->previous(r), kRecordNotAvailable);
  EXPECT_EQ(k->find(key_value(1, 8).data(), r), kRecordNotFound);
  EXPECT_EQ(k->entry_at(1, r), kRecordNotFound);
  // SET succeeds on an empty key even though there is nothing to read yet.
  ASSERT_EQ(k->set(key_value(1, 8).data()), 0);
  EXPECT_EQ(k->next(r), kRecordNotAvailable);
  EXPECT_EQ(k->previous(r), kRecordNotAvailable);
  // A value added after the SET is found by the pass that follows it.
  put(*k, 3, 8);
  EXPECT_EQ(k->next(r), 0);
  EXPECT_EQ(r, 8u);
}

TEST_F(KeyFileTest, PassAcrossLeavesSurvivesEmptiedNodesAndOtherStations) {
  auto k = make(40);
  // 60 entries of 40-byte keys span several leaves at 11 per node.
  for (uint32_t v = 1; v <= 60; ++v) put(*k, v, v);
  // Find a leaf and empty it except for the entry the cursor is on.
  ASSERT_EQ(k->set(key_value(30, 40).data()), 0);
  uint32_t r = 0;
  ASSERT_EQ(k->next(r), 0);
  ASSERT_EQ(r, 30u);
  // This removes the entry the cursor is on; the NEXT and PREVIOUS that follow step from where it
  // was.
  ASSERT_EQ(k->remove(key_value(30, 40).data(), 30), 0);
  ASSERT_EQ(k->next(r), 0);
  EXPECT_EQ(r, 31u);
  ASSERT_EQ(k->previous(r), 0);
  EXPECT_EQ(r, 29u);

  // Another station's changes under the cursor: entries shifted, the node split.
  KeyFile other(engine_, k->path(), k->shape());
  ASSERT_EQ(other.open(false), 0);
  for (uint32_t v = 100; v < 130; ++v) {
    // Thirty more entries with value 29 sort after (29, 29) by record, and they cannot all fit in
    // one node.
    ASSERT_EQ(other.insert(key_value(29, 40).data(), v), 0);
  }
  ASSERT_EQ(k->next(r), 0);
  EXPECT_EQ(r, 100u);  // (29, 100) follows (29, 29)
  ASSERT_EQ(k->previous(r), 0);
  EXPECT_EQ(r, 29u);
  // The other station removes the current entry: the pass goes on from its neighbours.
  ASSERT_EQ(other.remove(key_value(29, 40).data(), 29), 0);
  ASSERT_EQ(k->next(r), 0);
  EXPECT_EQ(r, 100u);
  EXPECT_TRUE(check(*k).empty());
}

TEST_F(KeyFileTest, OpenChecksTheHeader) {
  KeyShape shape{kKeyDuplicates, 8, 1};
  KeyFile missing(engine_, dir_.file("NONE.K01"), shape);
  // A file that does not exist is reported as needing a rebuild, and the KeyFile stays closed.
  EXPECT_EQ(missing.open(false), kKeyFileMustBeRebuilt);
  EXPECT_FALSE(missing.is_open());

  auto k = make(8, kKeyDuplicates);
  k->close();
  // open(true) opens the file for reading only.
  EXPECT_EQ(k->open(true), 0);
  EXPECT_EQ(k->insert(key_value(1, 8).data(), 1), kAccessDenied);
  // A declared key length that differs from the file's is a data file mismatch.
  KeyFile wider(engine_, k->path(), KeyShape{kKeyDuplicates, 10, 1});
  EXPECT_EQ(wider.open(false), kDataFileMismatch);
  // Dropping the duplicates bit from the declaration is refused.
  KeyFile unique(engine_, k->path(), KeyShape{0, 8, 1});
  EXPECT_EQ(unique.open(false), kInvalidKeyDeclaration);
  KeyFile index_bit(engine_, k->path(), KeyShape{kKeyDuplicates | 0x01, 8, 1});
  EXPECT_EQ(index_bit.open(false), 0);  // only the bits 0x10, 0x20, 0x40 must agree

  auto bytes = read_file(k->path());
  // Cutting the file to 30 bytes leaves it shorter than the header fields up to the depth byte at
  // 33.
  bytes.resize(30);
  write_file(k->path(), bytes);
  EXPECT_EQ(k->open(false), kInvalidKeyFile);

  // A 246-byte key gives a 250-byte entry, and a node's 499 entry bytes hold only one of those.
  KeyFile too_long(engine_, dir_.file("LONG.K01"), KeyShape{0, 246, 1});
  EXPECT_EQ(too_long.create(), kInvalidKeyDeclaration);
}

TEST_F(KeyFileTest, DamagedFilesGiveErrorsNotCrashes) {
  auto k = make(40);
  for (uint32_t v = 1; v <= 30; ++v) put(*k, v, v);
  const KeyHeader h = header(*k);
  // 30 entries at 11 per node need two levels, so the root is an inner node whose entries name
  // children.
  ASSERT_EQ(h.depth, 2);
  const auto good = read_file(k->path());
  uint32_t r = 0;

  auto damaged = good;  // a child number beyond the node count
  // Byte 13 of the root is the low byte of its first entry's child number.
  damaged[size_t(h.root) * kNodeSize + 13] = 99;
  write_file(k->path(), damaged);
  EXPECT_EQ(k->find(key_value(1, 40).data(), r), kInvalidKeyFile);
  EXPECT_EQ(k->insert(key_value(1, 40).data(), 99), kInvalidKeyFile);
  // The checker reports the damage as well.
  EXPECT_FALSE(check(*k).empty());

  damaged = good;  // an entry count beyond the capacity
  // 12 entries is one more than the 11 that fit in a node.
  damaged[size_t(h.root) * kNodeSize] = 12;
  write_file(k->path(), damaged);
  EXPECT_EQ(k->set(key_value(1, 40).data()), kInvalidKeyFile);

  damaged = good;  // the file cut short inside the nodes
  // The file now ends 100 bytes into the root node.
  damaged.resize(size_t(h.root) * kNodeSize + 100);
  write_file(k->path(), damaged);
  k->set_unpositioned();
  EXPECT_EQ(k->next(r), kInvalidKeyFile);
  EXPECT_EQ(k->remove(key_value(1, 40).data(), 1), kInvalidKeyFile);
  std::vector<KeyEntryValue> entries;
  EXPECT_EQ(read_key_entries(engine_.io(), k->path(), k->shape(), entries), kInvalidKeyFile);

  damaged = good;  // a root out of range
  // Byte 0 is the low byte of the root field; 200 is beyond the node count.
  damaged[0] = 200;
  write_file(k->path(), damaged);
  EXPECT_EQ(k->find(key_value(1, 40).data(), r), kInvalidKeyFile);
  KeyHeader seen;
  EXPECT_EQ(k->read_header(seen), kInvalidKeyFile);
  // read_header returns an error but still fills the struct with what it read.
  EXPECT_EQ(seen.root, 200u);
}

}  // namespace
}  // namespace tav::storage
