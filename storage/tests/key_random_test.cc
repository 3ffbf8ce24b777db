// Drives key files with random inserts, removes and value changes against an in-memory model and
// checks the whole tree after every batch; builds the same entries bottom-up and compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/tests/key_test_util.h"

namespace tav::storage {
namespace {

using testing::key_value;
using Entry = std::pair<std::vector<uint8_t>, uint32_t>;

class KeyRandomTest : public ::testing::TestWithParam<int> {
 protected:
  int width() const { return GetParam(); }
  KeyShape shape() const { return KeyShape{kKeyDuplicates, uint16_t(width()), 1}; }

  // Values from a small alphabet for narrow keys so that equal values are common.
  std::vector<uint8_t> random_value(std::mt19937& rng) const {
    uint64_t range = width() == 1 ? 40 : (width() <= 8 ? 300 : 1500);
    return key_value(std::uniform_int_distribution<uint64_t>(0, range - 1)(rng), width());
  }

  void expect_matches_model(KeyFile& k, const std::set<Entry>& model, bool passes) {
    auto problems = check_key_file(engine_.io(), k.path(), k.shape());
    ASSERT_TRUE(problems.empty()) << problems.front() << " (" << problems.size() << " problems)";
    std::vector<KeyEntryValue> entries;
    ASSERT_EQ(read_key_entries(engine_.io(), k.path(), k.shape(), entries), 0);
    ASSERT_EQ(entries.size(), model.size());
    size_t i = 0;
    for (const Entry& e : model) {
      ASSERT_EQ(entries[i].value, e.first) << i;
      ASSERT_EQ(entries[i].record, e.second) << i;
      ++i;
    }
    if (!passes) return;
    std::vector<uint32_t> want;
    for (const Entry& e : model) want.push_back(e.second);
    std::vector<uint32_t> got;
    uint32_t r = 0;
    k.set_unpositioned();
    while (k.next(r) == 0) got.push_back(r);
    ASSERT_EQ(got, want);
    got.clear();
    k.set_unpositioned();
    while (k.previous(r) == 0) got.push_back(r);
    std::reverse(want.begin(), want.end());
    ASSERT_EQ(got, want);
  }

  // A SET with a random value (and sometimes a record) followed by NEXT and PREVIOUS must read
  // what the model says.
  void expect_set_agrees(KeyFile& k, const std::set<Entry>& model, std::mt19937& rng) {
    auto v = random_value(rng);
    bool with_record = rng() % 2 == 0;
    uint32_t rec = with_record ? uint32_t(rng() % 4000) : 0;
    auto at = model.lower_bound(Entry{v, rec});
    bool exact = at != model.end() && at->first == v && (!with_record || at->second == rec);
    uint32_t r = 0;
    ASSERT_EQ(with_record ? k.set(v.data(), rec) : k.set(v.data()), 0);
    int rc = k.next(r);
    if (at == model.end()) {
      EXPECT_EQ(rc, kRecordNotAvailable);
    } else {
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(r, at->second);
    }
    ASSERT_EQ(with_record ? k.set(v.data(), rec) : k.set(v.data()), 0);
    rc = k.previous(r);
    auto before = exact ? at : (at == model.begin() ? model.end() : std::prev(at));
    if (before == model.end()) {
      EXPECT_EQ(rc, kRecordNotAvailable);
    } else {
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(r, before->second);
    }
  }

  FakeClock clock_;
  Engine engine_{posix_io(), clock_};
  testing::ScratchDir dir_;
};

TEST_P(KeyRandomTest, InsertsAndRemovesAgreeWithAModel) {
  std::mt19937 rng(1234u + unsigned(width()));
  KeyFile k(engine_, dir_.file("R.K01"), shape());
  ASSERT_EQ(k.create(), 0);
  // A second station on the same key: each finds the other's changes in nodes it has seen
  // before, and must not be misled by what it remembers of them.
  KeyFile other(engine_, dir_.file("R.K01"), shape());
  ASSERT_EQ(other.open(false), 0);
  std::set<Entry> model;
  std::vector<Entry> live;
  uint32_t next_record = 1;
  // Grow, shrink to nothing, grow again: splits, left moves, root growth, collapse, emptying.
  const int target = width() >= 30 ? 700 : 1100;
  const int phases[][2] = {{target, 80}, {0, 20}, {target / 2, 70}, {target / 4, 40}};
  int step = 0;
  int deepest = 0;
  for (const auto& phase : phases) {
    const size_t goal = size_t(phase[0]);
    const int insert_percent = phase[1];
    while (model.size() != goal) {
      bool do_insert = live.empty() || int(rng() % 100) < insert_percent;
      KeyFile& h = rng() % 3 == 0 ? other : k;
      if (!live.empty() && rng() % 6 == 0) {  // a PUT that changes the value
        size_t i = rng() % live.size();
        Entry moved{random_value(rng), live[i].second};
        ASSERT_EQ(h.replace(live[i].first.data(), moved.first.data(), moved.second), 0);
        model.erase(live[i]);
        model.insert(moved);
        live[i] = moved;
      } else if (do_insert) {
        Entry e{random_value(rng), next_record++};
        ASSERT_EQ(h.insert(e.first.data(), e.second), 0);
        model.insert(e);
        live.push_back(e);
      } else {
        size_t i = rng() % live.size();
        Entry e = live[i];
        live[i] = live.back();
        live.pop_back();
        ASSERT_EQ(h.remove(e.first.data(), e.second), 0);
        model.erase(e);
      }
      if (!live.empty()) {  // GET by key, by either station: the first record with the value
        const Entry& e = live[rng() % live.size()];
        uint32_t r = 0;
        ASSERT_EQ((rng() % 2 ? other : k).find(e.first.data(), r), 0);
        EXPECT_EQ(r, model.lower_bound(Entry{e.first, 0})->second);
      }
      if (++step % 50 == 0) {
        KeyHeader h;
        ASSERT_EQ(k.read_header(h), 0);
        deepest = std::max(deepest, int(h.depth));
        ASSERT_NO_FATAL_FAILURE(expect_matches_model(k, model, step % 500 == 0));
        ASSERT_NO_FATAL_FAILURE(expect_set_agrees(k, model, rng));
        ASSERT_NO_FATAL_FAILURE(expect_set_agrees(other, model, rng));
      }
    }
    ASSERT_NO_FATAL_FAILURE(expect_matches_model(k, model, true));
    if (goal == 0) {
      KeyHeader h;
      ASSERT_EQ(k.read_header(h), 0);
      EXPECT_EQ(h.depth, 1);
    }
  }
  EXPECT_GE(deepest, width() >= 14 ? 3 : 2);
}

TEST_P(KeyRandomTest, BuildGivesTheTreeThatInsertsGive) {
  std::mt19937 rng(99u + unsigned(width()));
  std::set<Entry> model;
  for (uint32_t r = 1; r <= 900; ++r) model.insert(Entry{random_value(rng), r});
  KeyFile inserted(engine_, dir_.file("I.K01"), shape());
  ASSERT_EQ(inserted.create(), 0);
  for (const Entry& e : model) ASSERT_EQ(inserted.insert(e.first.data(), e.second), 0);

  std::vector<KeyEntryRef> sorted;
  for (const Entry& e : model) sorted.push_back(KeyEntryRef{e.first.data(), e.second});
  KeyFile built(engine_, dir_.file("B.K01"), shape());
  ASSERT_EQ(built.build(sorted), 0);
  ASSERT_NO_FATAL_FAILURE(expect_matches_model(built, model, true));
  std::vector<KeyEntryValue> a, b;
  ASSERT_EQ(read_key_entries(engine_.io(), inserted.path(), shape(), a), 0);
  ASSERT_EQ(read_key_entries(engine_.io(), built.path(), shape(), b), 0);
  EXPECT_EQ(a, b);

  // A built tree takes further changes like any other.
  std::vector<Entry> live(model.begin(), model.end());
  std::shuffle(live.begin(), live.end(), rng);
  for (size_t i = 0; i < live.size() / 2; ++i) {
    ASSERT_EQ(built.remove(live[i].first.data(), live[i].second), 0);
    model.erase(live[i]);
    Entry e{random_value(rng), uint32_t(1000 + i)};
    ASSERT_EQ(built.insert(e.first.data(), e.second), 0);
    model.insert(e);
  }
  ASSERT_NO_FATAL_FAILURE(expect_matches_model(built, model, true));

  // A station that knew the inserted tree's inner nodes looks values up after another rebuilt
  // the key from scratch: the node numbers it remembers now stand for other nodes.
  KeyFile knew(engine_, inserted.path(), shape());
  ASSERT_EQ(knew.open(false), 0);
  uint32_t r = 0;
  for (const Entry& e : model) knew.find(e.first.data(), r);
  sorted.clear();
  for (const Entry& e : model) sorted.push_back(KeyEntryRef{e.first.data(), e.second});
  ASSERT_EQ(inserted.build(sorted), 0);
  for (const Entry& e : model) {
    ASSERT_EQ(knew.find(e.first.data(), r), 0);
    EXPECT_EQ(r, model.lower_bound(Entry{e.first, 0})->second);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, KeyRandomTest, ::testing::Values(1, 4, 8, 14, 18, 30, 40),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

class KeyBuildTest : public ::testing::Test {
 protected:
  FakeClock clock_;
  Engine engine_{posix_io(), clock_};
  testing::ScratchDir dir_;
};

// Level boundaries: one entry, a full leaf, one more, a full two-level tree, one more.
TEST_F(KeyBuildTest, FullLevelsAndTheirBoundaries) {
  const KeyShape shape{0, 40, 1};  // 11 per node
  struct Case {
    size_t n;
    uint16_t depth;
    uint32_t nodes;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {11, 1, 1}, {12, 2, 3}, {121, 2, 12}, {122, 3, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<std::vector<uint8_t>> values;
    std::vector<KeyEntryRef> sorted;
    for (size_t i = 0; i < c.n; ++i) values.push_back(key_value(i * 3, 40));
    for (size_t i = 0; i < c.n; ++i)
      sorted.push_back(KeyEntryRef{values[i].data(), uint32_t(i + 1)});
    KeyFile k(engine_, dir_.file("L.K01"), shape);
    ASSERT_EQ(k.build(sorted), 0);
    KeyHeader h;
    ASSERT_EQ(k.read_header(h), 0);
    EXPECT_EQ(h.depth, c.depth);
    EXPECT_EQ(h.nodes, c.nodes);
    EXPECT_EQ(h.entries, c.n);
    auto problems = check_key_file(engine_.io(), k.path(), shape);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(testing::read_file(k.path()).size(), size_t(c.nodes + 1) * kNodeSize);
  }
}

TEST_F(KeyBuildTest, EmptyBuildEqualsCreate) {
  const KeyShape shape{kKeyDuplicates | kKeyCaseInsensitive, 14, 2};
  KeyFile a(engine_, dir_.file("A.K01"), shape);
  KeyFile b(engine_, dir_.file("B.K01"), shape);
  ASSERT_EQ(a.create(), 0);
  ASSERT_EQ(b.build({}), 0);
  EXPECT_EQ(testing::read_file(a.path()), testing::read_file(b.path()));
}

}  // namespace
}  // namespace tav::storage
