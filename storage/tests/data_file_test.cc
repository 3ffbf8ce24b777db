// Record files: the bytes CREATE and ADD write, record numbers, the free chain, deletes, the
// pass in record order, and typed files with key members.
#include <gtest/gtest.h>

#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::plan_def;
using testing::PlanFile;
using testing::slurp;
using testing::TempDir;
using testing::u16;
using testing::u32;

// One engine on the real file system and a PlanFile named PLAN in a temporary directory. The
// helpers drive it through CLEAR and ADD, or through SET with NEXT or PREVIOUS.
class RecordFileTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (dir, clock, engine, PLN), so PLN gets a built engine
  // and dir exists before dir.file names the file.
  RecordFileTest() : engine(posix_io(), clock), PLN(engine, dir.file("PLAN")) {}

  void create_and_open() {
    PLN.CREATE();
    // An ASSERT inside a helper returns only from the helper; the calling test carries on after a
    // failure.
    ASSERT_EQ(engine.error_code(), 0);
    PLN.OPEN();
    ASSERT_EQ(engine.error_code(), 0);
  }
  void add(const std::string& person, int32_t start, int32_t end = 0) {
    PLN.CLEAR();
    PLN.PERSON = person;
    PLN.START_DATE = start;
    PLN.ENDING_DATE = end == 0 ? start : end;
    PLN.ADD();
    ASSERT_EQ(engine.error_code(), 0) << engine.error_text();
  }
  std::vector<uint8_t> data() { return slurp(PLN.path()); }
  // Slots of 31 bytes follow the descriptors, so record 3 starts at data_start + 62.
  uint32_t slot_offset(uint32_t n) { return plan_def().data_start() + (n - 1) * 31; }
  // The record numbers a pass in record order reads.
  std::vector<int32_t> forward() {
    std::vector<int32_t> out;
    // SET with no argument leaves the pass off both ends, so the first NEXT reads the first live
    // record and the first PREVIOUS the last. Each loop ends on kRecordNotAvailable.
    PLN.SET();
    for (PLN.NEXT(); engine.error_code() == 0; PLN.NEXT()) out.push_back(PLN.POINTER());
    return out;
  }
  std::vector<int32_t> backward() {
    std::vector<int32_t> out;
    PLN.SET();
    for (PLN.PREVIOUS(); engine.error_code() == 0; PLN.PREVIOUS()) out.push_back(PLN.POINTER());
    return out;
  }

  TempDir dir;
  FakeClock clock;
  Engine engine;
  PlanFile PLN;
};

TEST_F(RecordFileTest, CreateWritesHeaderAndDescriptors) {
  create_and_open();
  auto b = data();
  const uint32_t start = plan_def().data_start();
  ASSERT_EQ(b.size(), start);
  EXPECT_EQ(u16(b, 0), 0x5654);
  EXPECT_EQ(u16(b, 2), 0xA0);
  EXPECT_EQ(b[4], 3);          // keys
  EXPECT_EQ(u32(b, 5), 0u);    // records
  EXPECT_EQ(u32(b, 9), 0u);    // deleted
  EXPECT_EQ(u16(b, 13), 5);    // fields
  EXPECT_EQ(u16(b, 15), 0);
  EXPECT_EQ(u16(b, 17), 0);
  EXPECT_EQ(u16(b, 19), 31);   // slot length
  EXPECT_EQ(u32(b, 21), start);
  EXPECT_EQ(std::string(b.begin() + 37, b.begin() + 49), "RECORD      ");
  EXPECT_EQ(std::string(b.begin() + 49, b.begin() + 61), "NOTE        ");
  EXPECT_EQ(std::string(b.begin() + 61, b.begin() + 67), "OUT   ");
  for (size_t i = 67; i < 85; ++i) EXPECT_EQ(b[i], 0) << i;
  auto area = plan_def().descriptor_area();
  EXPECT_TRUE(std::equal(area.begin(), area.end(), b.begin() + 85));
  // Empty key files: 1024 bytes each.
  for (const char* ext : {".K01", ".K02", ".K03"}) {
    EXPECT_EQ(slurp(dir.file(std::string("PLAN") + ext)).size(), 1024u) << ext;
  }
}

// The definition's flags carry only kFlagReuse. CREATE refuses with kNoCreateAttribute and leaves
// no file, while create_for_installation makes it anyway.
TEST_F(RecordFileTest, CreateNeedsTheCreateAttribute) {
  const FileDef def({.name = "PERM.DAT", .prefix = "PRM", .flags = kFlagReuse, .record_length = 4,
                     .fields = {{kTypeLong, "X", 0, 4}}});
  struct R { Long X; };
  File<R> f(engine, def);
  f.set_name(dir.file("PERM"));
  f.CREATE();
  EXPECT_EQ(engine.error_code(), kNoCreateAttribute);
  EXPECT_FALSE(std::filesystem::exists(dir.file("PERM.DAT")));
  f.create_for_installation();
  EXPECT_EQ(engine.error_code(), 0);
  f.OPEN();
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(f.RECORDS(), 0);
}

TEST_F(RecordFileTest, AddWritesSlotAndHeader) {
  create_and_open();
  add("jane", 100, 105);
  EXPECT_EQ(PLN.POINTER(), 1);
  add("bob", 90);
  auto b = data();
  EXPECT_EQ(u32(b, 5), 2u);    // records
  EXPECT_EQ(u32(b, 25), 2u);   // last_live
  EXPECT_EQ(u32(b, 29), 1u);   // first_live
  EXPECT_EQ(u32(b, 33), 0u);   // free_head
  // A slot is a status byte (0x01 for a record just added), then a 4-byte link that deleted slots
  // use for the free chain, then the fields from s + 5.
  uint32_t s = slot_offset(1);
  EXPECT_EQ(b[s], 0x01);
  EXPECT_EQ(u32(b, s + 1), 0u);
  EXPECT_EQ(std::string(b.begin() + s + 5, b.begin() + s + 15), "jane      ");
  EXPECT_EQ(u32(b, s + 15), 100u);
  EXPECT_EQ(u32(b, s + 19), 105u);
  // Each ADD grows the file by one slot, so two records end where slot 3 would start.
  EXPECT_EQ(b.size(), slot_offset(3));
  EXPECT_EQ(PLN.RECORDS(), 2);
}

TEST_F(RecordFileTest, GetByNumber) {
  create_and_open();
  add("jane", 100);
  add("bob", 90);
  PLN.GET(1);
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(PLN.PERSON, "jane");
  // Record 0, one past the count and a negative number are refused the same way, and a refused GET
  // leaves the buffer as it was.
  for (int32_t n : {0, 3, -1}) {
    PLN.GET(n);
    EXPECT_EQ(engine.error_code(), kRecordNotFound) << n;
    EXPECT_EQ(PLN.PERSON, "jane") << "buffer left as it was";
  }
  // Record 1, the one last read, is deleted. After GET(2) and the refused GET(1), the buffer still
  // holds bob. The error text lasts until the next GET that succeeds.
  PLN.DELETE();
  PLN.GET(2);
  PLN.GET(1);
  EXPECT_EQ(engine.error_code(), kRecordNotFound);
  EXPECT_EQ(PLN.PERSON, "bob");
  EXPECT_EQ(engine.error_text(), "RECORD NOT FOUND");
  PLN.GET(2);
  EXPECT_EQ(engine.error_text(), "");
}

TEST_F(RecordFileTest, PutRewritesInPlaceWithChangedStatus) {
  create_and_open();
  add("jane", 100);
  add("bob", 90);
  PLN.GET(1);
  PLN.CATEGORY = "Holiday";
  PLN.PUT();
  EXPECT_EQ(engine.error_code(), 0);
  auto b = data();
  // PUT rewrites the slot in place and adds 0x04 to the status, so a record added as 0x01 reads
  // 0x05. The category starts 18 bytes into the fields.
  EXPECT_EQ(b[slot_offset(1)], 0x05);
  EXPECT_EQ(std::string(b.begin() + slot_offset(1) + 5 + 18, b.begin() + slot_offset(1) + 5 + 25), "Holiday");
  PLN.CLEAR();
  PLN.GET(1);
  EXPECT_EQ(PLN.CATEGORY, "Holiday");
  EXPECT_EQ(PLN.RECORDS(), 2);
}

TEST_F(RecordFileTest, DeletedSlotsFormAChainAndAreReused) {
  create_and_open();
  for (int i = 1; i <= 5; ++i) add("p" + std::to_string(i), i);
  // Each delete pushes its slot onto the head of the free chain. After deleting 3, 5 and 4, the
  // chain runs 4, 5, 3, with 0 ending it.
  for (int n : {3, 5, 4}) {
    PLN.GET(n);
    PLN.DELETE();
    ASSERT_EQ(engine.error_code(), 0);
  }
  auto b = data();
  EXPECT_EQ(u32(b, 33), 4u);  // free_head
  EXPECT_EQ(u32(b, 9), 3u);   // deleted
  EXPECT_EQ(u32(b, 25), 2u);  // last_live stepped down past 4 and 3
  EXPECT_EQ(b[slot_offset(4)] & 0x10, 0x10);
  EXPECT_EQ(u32(b, slot_offset(4) + 1), 5u);
  EXPECT_EQ(u32(b, slot_offset(5) + 1), 3u);
  EXPECT_EQ(u32(b, slot_offset(3) + 1), 0u);
  EXPECT_EQ(PLN.RECORDS(), 2);

  std::vector<int32_t> got;
  for (int i = 0; i < 4; ++i) {
    add("n" + std::to_string(i), 10 + i);
    got.push_back(PLN.POINTER());
  }
  // Adds take slots from the head of the chain, which gives reverse delete order. Only when the
  // chain is empty does an ADD append slot 6.
  EXPECT_EQ(got, (std::vector<int32_t>{4, 5, 3, 6}));
  b = data();
  EXPECT_EQ(u32(b, 5), 6u);
  EXPECT_EQ(u32(b, 9), 0u);
  EXPECT_EQ(u32(b, 33), 0u);
  EXPECT_EQ(u32(b, 25), 6u);
}

// Deleting 1 and 2 moves first_live to 3, deleting 4 moves last_live to 3, and deleting 3 leaves
// both at 0.
TEST_F(RecordFileTest, DeletingEndsMovesFirstAndLastLive) {
  create_and_open();
  for (int i = 1; i <= 4; ++i) add("p", i);
  PLN.GET(1);
  PLN.DELETE();
  PLN.GET(2);
  PLN.DELETE();
  auto b = data();
  EXPECT_EQ(u32(b, 29), 3u);
  PLN.GET(4);
  PLN.DELETE();
  b = data();
  EXPECT_EQ(u32(b, 25), 3u);
  PLN.GET(3);
  PLN.DELETE();
  b = data();
  EXPECT_EQ(u32(b, 25), 0u);
  EXPECT_EQ(u32(b, 29), 0u);
  EXPECT_EQ(PLN.RECORDS(), 0);
  EXPECT_TRUE(PLN.EOF_());
  // The buffer still names record 3, now deleted, so a second DELETE is refused with
  // kRecordNotAvailable.
  PLN.DELETE();  // already deleted
  EXPECT_EQ(engine.error_code(), kRecordNotAvailable);
}

TEST_F(RecordFileTest, EmptyFilePass) {
  create_and_open();
  EXPECT_EQ(PLN.RECORDS(), 0);
  EXPECT_TRUE(PLN.EOF_());
  PLN.SET();
  PLN.NEXT();
  EXPECT_EQ(engine.error_code(), kRecordNotAvailable);
  EXPECT_TRUE(PLN.EOF_());
  PLN.PREVIOUS();
  EXPECT_EQ(engine.error_code(), kRecordNotAvailable);
  EXPECT_TRUE(PLN.BOF());
}

TEST_F(RecordFileTest, PassInRecordOrderSkipsDeletedSlots) {
  create_and_open();
  for (int i = 1; i <= 6; ++i) add("p", i);
  for (int n : {1, 3, 6}) {
    PLN.GET(n);
    PLN.DELETE();
  }
  EXPECT_EQ(forward(), (std::vector<int32_t>{2, 4, 5}));
  EXPECT_TRUE(PLN.EOF_());
  EXPECT_FALSE(PLN.BOF());
  EXPECT_EQ(backward(), (std::vector<int32_t>{5, 4, 2}));
  EXPECT_TRUE(PLN.BOF());

  struct Case { int32_t start; bool next; int32_t want; };
  // Records 2, 4 and 5 are live. SET(n) then NEXT reads the first live record at or after n, and
  // PREVIOUS the last at or before n, so a live n reads itself. 0 and 99 act as before the first
  // and after the last, and nothing found gives kRecordNotAvailable.
  for (Case c : {Case{3, true, 4}, Case{3, false, 2}, Case{4, true, 4}, Case{4, false, 4},
                 Case{0, true, 2}, Case{99, false, 5}, Case{6, true, 0}, Case{1, false, 0}}) {
    PLN.SET(c.start);
    c.next ? PLN.NEXT() : PLN.PREVIOUS();
    if (c.want == 0) {
      EXPECT_EQ(engine.error_code(), kRecordNotAvailable) << c.start;
    } else {
      EXPECT_EQ(engine.error_code(), 0) << c.start;
      EXPECT_EQ(PLN.POINTER(), c.want) << c.start << (c.next ? " next" : " previous");
    }
  }
  // Past the end, a step back reads the last record.
  PLN.SET();
  // From SET(), SKIP(3) crosses all three live records and lands on 5, so the NEXT after it runs
  // off the end.
  PLN.SKIP(3);
  EXPECT_EQ(engine.error_code(), 0);
  PLN.NEXT();
  EXPECT_TRUE(PLN.EOF_());
  PLN.PREVIOUS();
  EXPECT_EQ(PLN.POINTER(), 5);
}

TEST_F(RecordFileTest, ClearSetsBlanksZeroesAndExtremes) {
  create_and_open();
  PLN.PERSON = "x";
  PLN.START_DATE = 7;
  PLN.EXPIRED = 3;
  PLN.CLEAR();
  EXPECT_TRUE(PLN.PERSON.blank());
  EXPECT_EQ(PLN.START_DATE, 0);
  EXPECT_EQ(PLN.EXPIRED, 0);
  // CLEAR(-1) sets the low extremes, INT32_MIN and NUL characters. CLEAR(1) sets the high ones,
  // INT32_MAX and 255 for EXPIRED.
  PLN.CLEAR(-1);
  EXPECT_EQ(PLN.START_DATE, INT32_MIN);
  EXPECT_EQ(PLN.PERSON[0], '\0');
  PLN.CLEAR(1);
  EXPECT_EQ(PLN.START_DATE, INT32_MAX);
  EXPECT_EQ(PLN.EXPIRED, 255);
}

TEST_F(RecordFileTest, OperationsOnAClosedFileOpenIt) {
  PLN.CREATE();
  EXPECT_FALSE(PLN.is_open());
  // CREATE leaves the file closed; this ADD opens it itself, in kOpen mode.
  add("jane", 1);
  EXPECT_TRUE(PLN.is_open());
  EXPECT_EQ(PLN.mode(), OpenMode::kOpen);
  PLN.CLOSE();
  EXPECT_TRUE(PLN.EOF_()) << "EOF of a closed file";
  EXPECT_FALSE(PLN.is_open());
  PLN.SHARE();
  EXPECT_EQ(engine.error_code(), 0);
  PLN.OPEN();
  EXPECT_EQ(engine.error_code(), kFileAlreadyOpen);
  PLN.CLOSE();

  PlanFile missing(engine, dir.file("NONE"));
  // SET's implicit open of a missing file stops the program with kFileNotFound, while an explicit
  // SHARE only returns the same code.
  EXPECT_THROW(missing.SET(), EngineStop);
  EXPECT_EQ(engine.error_code(), kFileNotFound);
  missing.SHARE();
  EXPECT_EQ(engine.error_code(), kFileNotFound);
  EXPECT_FALSE(missing.is_open());
}

TEST_F(RecordFileTest, FileNames) {
  struct Case { std::string name; int error; };
  // The four extension cases are refused with kInvalidFileExtension and the other names with
  // kInvalidFilename. CREATE and SHARE check names alike.
  for (const Case& c : {Case{"X.K01", kInvalidFileExtension}, Case{"X.MEM", kInvalidFileExtension},
                        Case{"x.i99", kInvalidFileExtension}, Case{"X.LOG", kInvalidFileExtension},
                        Case{"TOOLONGNAME", kInvalidFilename}, Case{"A B", kInvalidFilename},
                        Case{"A.ABCD", kInvalidFilename}, Case{"", kInvalidFilename},
                        Case{"A*", kInvalidFilename}}) {
    PlanFile f(engine, c.name.empty() ? "" : dir.file(c.name));
    f.CREATE();
    EXPECT_EQ(engine.error_code(), c.error) << c.name;
    f.SHARE();
    EXPECT_EQ(engine.error_code(), c.error) << c.name;
  }
  // Trailing blanks are trimmed from the name. The data file keeps .CAL while its key files take
  // .K01 to .K03 on the same stem, and REMOVE deletes them all.
  PlanFile f(engine, dir.file("WORK.CAL   "));
  f.CREATE();
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(f.path(), dir.file("WORK.CAL"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("WORK.K01")));
  f.REMOVE();
  EXPECT_FALSE(std::filesystem::exists(dir.file("WORK.CAL")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("WORK.K03")));
}

}  // namespace
}  // namespace tav::storage
