// Keys kept by ADD, PUT and DELETE; passes and lookups in key order; BUILD.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "storage/key_encoding.h"
#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::plan_def;
using testing::PlanFile;
using testing::PlanRecord;
using testing::slurp;
using testing::spit;
using testing::TempDir;

class KeysTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (dir, clock, engine, PLN), so dir and engine already
  // exist when PLN is constructed and when CREATE and OPEN run in the body.
  KeysTest() : engine(posix_io(), clock), PLN(engine, dir.file("PLAN")) {
    PLN.CREATE();
    PLN.OPEN();
  }

  // CLEAR comes first so that fields not set here are blank or zero. Returns the engine's code for
  // the ADD: 0 on success, or for example kDuplicateKey when the DATE_KEY value is already taken.
  int add(const std::string& person, int32_t start, int32_t end) {
    PLN.CLEAR();
    PLN.PERSON = person;
    PLN.START_DATE = start;
    PLN.ENDING_DATE = end;
    PLN.ADD();
    return engine.error_code();
  }
  // Record numbers in the order of a key, walking forward, then checked against a walk back.
  std::vector<int32_t> in_order(Key& k) {
    // SET(k) lets NEXT start at the first entry and PREVIOUS at the last. The backward walk
    // inserts at the front, so visiting 7, 4, 2 builds {2, 4, 7}, which must equal the forward
    // list.
    std::vector<int32_t> fwd, back;
    PLN.SET(k);
    for (PLN.NEXT(); engine.error_code() == 0; PLN.NEXT()) fwd.push_back(PLN.POINTER());
    // A pass must end with kRecordNotAvailable and EOF_ set, not with another error that would
    // also stop the loop.
    EXPECT_EQ(engine.error_code(), kRecordNotAvailable);
    EXPECT_TRUE(PLN.EOF_());
    PLN.SET(k);
    for (PLN.PREVIOUS(); engine.error_code() == 0; PLN.PREVIOUS()) back.insert(back.begin(), PLN.POINTER());
    EXPECT_EQ(fwd, back);
    return fwd;
  }
  // What a key must hold: every live record with an entry, ordered by (value, record).
  std::vector<int32_t> expected(int key) {
    const KeyInfo& info = plan_def().keys()[static_cast<size_t>(key)];
    std::vector<std::pair<std::vector<uint8_t>, int32_t>> all;
    // The buffer is saved because the walk below reads every record into it; it is restored after
    // the walk.
    PlanRecord saved = PLN.record();
    PLN.SET();
    // SET() with no key walks in record-number order. Records whose value in this key is null
    // (key_has_entry false) get no entry.
    for (PLN.NEXT(); engine.error_code() == 0; PLN.NEXT()) {
      if (key_has_entry(info, PLN.record_bytes())) all.emplace_back(encode_key(info, PLN.record_bytes()), PLN.POINTER());
    }
    PLN.record() = saved;
    // Pairs sort by encoded value bytes, then by record number, which is how the key orders equal
    // values.
    std::sort(all.begin(), all.end());
    std::vector<int32_t> out;
    for (auto& e : all) out.push_back(e.second);
    return out;
  }
  void expect_keys_right() {
    EXPECT_EQ(testing::key_trees_problems(PLN), std::vector<std::string>{});
    EXPECT_EQ(in_order(PLN.PERSON_KEY), expected(0));
    EXPECT_EQ(in_order(PLN.DATE_KEY), expected(1));
    EXPECT_EQ(in_order(PLN.START_KEY), expected(2));
  }
  // Takes a byte snapshot of every file in the directory, data and key files alike. Equal
  // snapshots before and after an operation show that a refused operation wrote nothing anywhere.
  std::map<std::string, std::vector<uint8_t>> all_files() {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) out[e.path().string()] = slurp(e.path());
    return out;
  }

  TempDir dir;
  FakeClock clock;
  Engine engine;
  PlanFile PLN;
};

// In DATE_KEY the third record differs from jane only in letter case, and START_DATE 11 against 10
// does not count. Bob shares ENDING_DATE 20 without a clash because the name differs.
TEST_F(KeysTest, DuplicateInUniqueKeyWritesNothing) {
  ASSERT_EQ(add("jane", 10, 20), 0);
  ASSERT_EQ(add("bob", 10, 20), 0);
  auto before = all_files();
  EXPECT_EQ(add("JANE", 11, 20), kDuplicateKey) << "DATE_KEY is unique and case-insensitive";
  EXPECT_EQ(engine.error_text(), "CREATES DUPLICATE KEY");
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(PLN.RECORDS(), 2);
  EXPECT_EQ(add("Jane", 10, 21), 0) << "PERSON_KEY and START_KEY allow duplicates";
}

TEST_F(KeysTest, AddPutDeleteKeepEveryKey) {
  // Records 1 to 7 get START_DATE 100, 99, 98, 100, 99, 98, 100 and ENDING_DATE 201 to 207. The
  // three spellings of al are records 2, 4 and 7, followed by bo (3), kim (1), Mo (6) and zed (5).
  const char* names[] = {"kim", "Al", "bo", "AL", "zed", "Mo", "al"};
  for (int i = 0; i < 7; ++i) ASSERT_EQ(add(names[i], 100 - i % 3, 200 + i), 0);
  expect_keys_right();
  EXPECT_EQ(in_order(PLN.PERSON_KEY), (std::vector<int32_t>{2, 4, 7, 3, 1, 6, 5}))
      << "case-insensitive names, equal values by record number";

  // Changing PERSON and START_DATE moves record 2's entries in every key.
  PLN.GET(2);
  PLN.PERSON = "zz";
  PLN.START_DATE = 1;
  PLN.PUT();
  ASSERT_EQ(engine.error_code(), 0);
  expect_keys_right();

  PLN.GET(3);
  PLN.ENDING_DATE = 201;
  PLN.PERSON = "AL";  // (201, AL) is record 2's old value, but record 2 has changed
  PLN.PUT();
  ASSERT_EQ(engine.error_code(), 0);
  // Record 4 asks for (201, al), which is record 3's new value apart from case, so the PUT is
  // refused and no file changes.
  PLN.GET(4);
  PLN.ENDING_DATE = 201;
  PLN.PERSON = "al";
  auto before = all_files();
  PLN.PUT();
  EXPECT_EQ(engine.error_code(), kDuplicateKey);
  EXPECT_EQ(all_files(), before);

  // GET makes each record current, and DELETE then removes its entries from all three keys.
  for (int n : {1, 5}) {
    PLN.GET(n);
    PLN.DELETE();
  }
  expect_keys_right();
  ASSERT_EQ(add("new", 5, 5), 0);
  expect_keys_right();
}

// A key value is null only when all its parts are blank or zero. Null values get no entry, so they
// never clash in the unique DATE_KEY and never show up in a pass.
TEST_F(KeysTest, NullValuesAreLeftOut) {
  ASSERT_EQ(add("", 0, 0), 0);   // null in all three keys
  ASSERT_EQ(add("", 0, 9), 0);   // START_KEY (START_DATE, PERSON) still null
  EXPECT_EQ(add("", 0, 0), 0) << "a second null value is no duplicate";
  EXPECT_EQ(in_order(PLN.DATE_KEY), (std::vector<int32_t>{2}));
  EXPECT_TRUE(in_order(PLN.START_KEY).empty());
  PLN.GET(1);
  PLN.ENDING_DATE = 3;
  PLN.PUT();
  // ENDING_DATE 3 gives record 1 an entry that sorts before record 2's 9. Setting the date back to
  // 0 in a second PUT removes the entry again.
  EXPECT_EQ(in_order(PLN.DATE_KEY), (std::vector<int32_t>{1, 2}));
  PLN.ENDING_DATE = 0;
  PLN.PUT();
  EXPECT_EQ(in_order(PLN.DATE_KEY), (std::vector<int32_t>{2}));
}

// On an empty key a pass ends at once with kRecordNotAvailable, while a lookup reports
// kRecordNotFound.
TEST_F(KeysTest, EmptyKey) {
  PLN.SET(PLN.DATE_KEY);
  PLN.NEXT();
  EXPECT_EQ(engine.error_code(), kRecordNotAvailable);
  PLN.GET(PLN.DATE_KEY);
  EXPECT_EQ(engine.error_code(), kRecordNotFound);
}

TEST_F(KeysTest, LookupsAndPositioning) {
  // START_KEY (START_DATE, PERSON): 1 (10,A) 2 (20,B) 3 (20,B) 4 (30,C)
  ASSERT_EQ(add("A", 10, 1), 0);
  ASSERT_EQ(add("B", 20, 2), 0);
  ASSERT_EQ(add("b", 20, 3), 0);
  ASSERT_EQ(add("C", 30, 4), 0);

  // The lookup ignores case, so (20, b) matches records 2 and 3. (25, b) matches no entry exactly
  // and fails rather than landing on a neighbour.
  PLN.CLEAR();
  PLN.START_DATE = 20;
  PLN.PERSON = "b";
  PLN.GET(PLN.START_KEY);
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(PLN.POINTER(), 2) << "the first of equal values";
  PLN.START_DATE = 25;
  PLN.GET(PLN.START_KEY);
  EXPECT_EQ(engine.error_code(), kRecordNotFound);

  // Traced on the entries above. With no record number, SET lands on the first entry equal to the
  // value, and both directions return it: 20B gives 2 both ways. A value that falls between
  // entries, such as (15, ""), gives 2 going forward and 1 going back. The value 99 gives nothing
  // forward and 4 back. With a record number, the pair is the position: 20B/3 gives 3 both ways,
  // and 20B/4 sits between record 3 and (30, C), giving 4 forward and 3 back.
  struct Case { int32_t date; std::string person; int32_t record; bool next; int32_t want; };
  for (const Case& c : {Case{20, "B", -1, true, 2}, Case{20, "B", -1, false, 2},
                        Case{15, "", -1, true, 2}, Case{15, "", -1, false, 1},
                        Case{99, "", -1, true, 0}, Case{99, "", -1, false, 4},
                        Case{20, "B", 3, true, 3}, Case{20, "B", 3, false, 3},
                        Case{20, "B", 2, false, 2}, Case{20, "B", 4, true, 4},
                        Case{20, "B", 4, false, 3}}) {
    PLN.CLEAR();
    PLN.START_DATE = c.date;
    PLN.PERSON = c.person;
    if (c.record < 0) {
      PLN.SET(PLN.START_KEY, PLN.START_KEY);
    } else {
      PLN.SET(PLN.START_KEY, PLN.START_KEY, c.record);
    }
    c.next ? PLN.NEXT() : PLN.PREVIOUS();
    std::string what = std::to_string(c.date) + c.person + "/" + std::to_string(c.record) + (c.next ? " next" : " prev");
    if (c.want == 0) {
      EXPECT_EQ(engine.error_code(), kRecordNotAvailable) << what;
    } else {
      EXPECT_EQ(engine.error_code(), 0) << what;
      EXPECT_EQ(PLN.POINTER(), c.want) << what;
    }
  }

  // The buffer still holds record 3's value from the last case, so that exact (value, record)
  // entry is found. No entry pairs that value with record 5.
  PLN.GET(PLN.START_KEY, 3);
  EXPECT_EQ(PLN.POINTER(), 3);
  PLN.GET(PLN.START_KEY, 5);
  EXPECT_EQ(engine.error_code(), kRecordNotFound);
  // Two NEXTs from the start reach record 2. SKIP(1) then passes over record 3's entry, so the
  // next NEXT returns record 4.
  PLN.SET(PLN.START_KEY);
  PLN.NEXT();
  PLN.NEXT();
  EXPECT_EQ(PLN.POINTER(PLN.START_KEY), 2);
  PLN.SKIP(1);
  PLN.NEXT();
  EXPECT_EQ(PLN.POINTER(), 4);
}

TEST_F(KeysTest, DeletingTheCurrentEntryKeepsThePassGoing) {
  // Deleting records 2 and 4 as the pass meets them neither skips nor repeats an entry.
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(add("p", i, i), 0);
  std::vector<int32_t> seen;
  PLN.SET(PLN.DATE_KEY);
  for (PLN.NEXT(); engine.error_code() == 0; PLN.NEXT()) {
    seen.push_back(PLN.POINTER());
    if (PLN.POINTER() % 2 == 0) PLN.DELETE();
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(in_order(PLN.DATE_KEY), (std::vector<int32_t>{1, 3, 5}));
}

TEST_F(KeysTest, BuildGivesTheEntriesTheAddsGave) {
  // After the ADDs, the test deletes records 5, 16, …, 291 (27 of them) and sets a null START_KEY
  // value on record 7. The rebuilt keys must therefore leave out freed slots and null values.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(add("p" + std::to_string(i * 7 % 31), i * 13 % 97, i), 0);
  for (int n = 5; n <= 300; n += 11) {
    PLN.GET(n);
    PLN.DELETE();
  }
  PLN.GET(7);
  PLN.PERSON = "";
  PLN.START_DATE = 0;
  PLN.PUT();
  std::vector<std::vector<int32_t>> before = {in_order(PLN.PERSON_KEY), in_order(PLN.DATE_KEY),
                                              in_order(PLN.START_KEY)};
  expect_keys_right();
  std::vector<std::vector<KeyEntryValue>> entries(3);
  for (int k = 0; k < 3; ++k) {
    KeyFile& kf = PLN.key_file(k);
    ASSERT_EQ(read_key_entries(engine.io(), kf.path(), kf.shape(), entries[k]), 0);
  }
  // With the key files gone, SHARE refuses with kKeyFileMustBeRebuilt and leaves the file closed.
  // BUILD runs on the closed file.
  PLN.CLOSE();
  for (const char* ext : {".K01", ".K02", ".K03"}) std::filesystem::remove(dir.file(std::string("PLAN") + ext));

  PLN.SHARE();
  EXPECT_EQ(engine.error_code(), kKeyFileMustBeRebuilt);
  EXPECT_FALSE(PLN.is_open());
  PLN.BUILD();
  EXPECT_EQ(engine.error_code(), 0);
  PLN.CLOSE();
  PLN.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_EQ(in_order(PLN.PERSON_KEY), before[0]);
  EXPECT_EQ(in_order(PLN.DATE_KEY), before[1]);
  EXPECT_EQ(in_order(PLN.START_KEY), before[2]);
  EXPECT_EQ(testing::key_trees_problems(PLN), std::vector<std::string>{});
  for (int k = 0; k < 3; ++k) {
    std::vector<KeyEntryValue> rebuilt;
    KeyFile& kf = PLN.key_file(k);
    ASSERT_EQ(read_key_entries(engine.io(), kf.path(), kf.shape(), rebuilt), 0);
    // Each rebuilt key file must hold exactly the entries that the ADDs, PUT and DELETEs left.
    EXPECT_EQ(rebuilt, entries[k]) << k;
  }
  // BUILD is refused while this station has the file open with SHARE.
  PLN.BUILD();
  EXPECT_EQ(engine.error_code(), kExclusiveAccessRequired);
}

TEST_F(KeysTest, BuildReportsDuplicates) {
  ASSERT_EQ(add("A", 1, 10), 0);
  ASSERT_EQ(add("B", 2, 20), 0);
  ASSERT_EQ(add("C", 3, 30), 0);
  ASSERT_EQ(add("a", 4, 40), 0);
  PLN.CLOSE();
  // Records 2 and 4 get record 1's DATE_KEY value behind the engine's back.
  auto bytes = slurp(dir.file("PLAN.DAT"));
  // Slots are 31 bytes long from data_start. For record 2 the copy goes to data_start + 36 and
  // takes bytes 5 to 30 of record 1's slot; record 3 keeps its own value.
  const uint32_t start = plan_def().data_start();
  for (uint32_t n : {2u, 4u}) {
    size_t at = start + (n - 1) * 31 + 5;
    std::copy(bytes.begin() + start + 5, bytes.begin() + start + 5 + 26, bytes.begin() + static_cast<long>(at));
  }
  spit(dir.file("PLAN.DAT"), bytes);

  // BUILD still builds the key even though it reports the duplicates. The equal values of records
  // 1, 2 and 4 come first in record order, then record 3.
  PLN.BUILD();
  EXPECT_EQ(engine.error_code(), kDuplicateKey);
  auto report = slurp(dir.file("PLAN.BLD"));
  EXPECT_EQ(std::string(report.begin(), report.end()),
            "The Following record numbers are duplicates for:\r\nOUT:DATE_KEY\r\n"
            "\r\nRECORD NUMBER: 1\r\n\r\nRECORD NUMBER: 2\r\n\r\nRECORD NUMBER: 4\r\n");
  EXPECT_EQ(in_order(PLN.DATE_KEY), (std::vector<int32_t>{1, 2, 4, 3})) << "built all the same";
}

TEST_F(KeysTest, TypedFileWithKeyMembers) {
  // The file object carries the buffer and the keys; the record's field names are members.
  PLN.CLEAR();
  PLN.PERSON = "Ann";
  PLN.START_DATE = 5;
  PLN.ENDING_DATE = 6;
  PLN.ADD();
  // copy keeps the fields as added. The PERSON_KEY lookup with ANN and 5 finds Ann's record
  // despite the case, and same_record matches copy until CATEGORY changes.
  PlanRecord copy = PLN;
  PLN.CLEAR();
  PLN.PERSON = "ANN";
  PLN.START_DATE = 5;
  PLN.GET(PLN.PERSON_KEY);
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_TRUE(PLN.same_record(copy));
  PLN.CATEGORY = "x";
  EXPECT_FALSE(PLN.same_record(copy));
  EXPECT_EQ(&PLN.PERSON_KEY.file(), &PLN);
  EXPECT_EQ(PLN.DATE_KEY.info().name, "OUT:DATE_KEY");

  PlanFile other(engine, dir.file("OTHER"));
  // A key belonging to another file object is not a positioning error code; it stops with
  // EngineStop.
  EXPECT_THROW(PLN.SET(other.DATE_KEY), EngineStop) << "a key of another file";
}

}  // namespace
}  // namespace tav::storage
