// Memo files: block layout, the free list, PUT and DELETE of records with memos.
#include <gtest/gtest.h>

#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::note_def;
using testing::NoteFile;
using testing::slurp;
using testing::spit;
using testing::TempDir;
using testing::u16;
using testing::u32;

class MemoTest : public ::testing::Test {
 protected:
  // CREATE writes NOTES.MEM beside NOTES.DAT, and SHARE then opens both.
  MemoTest() : engine(posix_io(), clock), NTE(engine, dir.file("NOTES")) {
    NTE.CREATE();
    NTE.SHARE();
  }
  void add(const std::string& person, int32_t number, const std::string& first_line) {
    NTE.CLEAR();
    NTE.PERSON = person;
    NTE.NUMBER = number;
    NTE.NOTE_LINE[0] = first_line;
    NTE.NOTE_LINE[9] = "last line";
    NTE.ADD();
    ASSERT_EQ(engine.error_code(), 0) << engine.error_text();
  }
  std::vector<uint8_t> memo() { return slurp(dir.file("NOTES.MEM")); }
  // The memo file is a 6-byte header followed by 256-byte blocks numbered from 1: block 1 starts
  // at 6 and block 2 at 262.
  static size_t block(uint32_t b) { return 6 + (b - 1) * 256; }

  TempDir dir;
  FakeClock clock;
  Engine engine;
  NoteFile NTE;
};

TEST_F(MemoTest, CreateWritesMemoHeader) {
  auto m = memo();
  // A fresh memo file holds only the header: a 2-byte tag and a 4-byte free-list head of 0, which
  // means no free block.
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(u16(m, 0), 0x4D54);
  EXPECT_EQ(u32(m, 2), 0u);
  auto d = slurp(dir.file("NOTES.DAT"));
  EXPECT_EQ(u16(d, 2), 0xA8);
  EXPECT_EQ(u16(d, 67), 300);
}

TEST_F(MemoTest, AMemoOf300BytesTakesTwoChainedBlocks) {
  add("JANE", 1, "Call back");
  auto m = memo();
  ASSERT_EQ(m.size(), 6u + 512u);
  // Each block holds a 4-byte link to the next block (0 ends the chain) and then 252 bytes of
  // text. Text therefore starts at offset 10, and 300 bytes split as 252 + 48.
  EXPECT_EQ(u32(m, block(1)), 2u);
  EXPECT_EQ(u32(m, block(2)), 0u);
  EXPECT_EQ(std::string(m.begin() + 10, m.begin() + 19), "Call back");
  // Line 10 starts at byte 270 of the memo: block 2, offset 270 - 252.
  EXPECT_EQ(std::string(m.begin() + block(2) + 4 + 18, m.begin() + block(2) + 4 + 27), "last line");
  auto d = slurp(dir.file("NOTES.DAT"));
  // The link sits right after the slot's status byte.
  EXPECT_EQ(u32(d, note_def().data_start() + 1), 1u) << "the slot links to the first block";

  NTE.CLEAR();
  NTE.GET(1);
  EXPECT_EQ(NTE.NOTE_LINE[0], "Call back");
  EXPECT_EQ(NTE.NOTE_LINE[9], "last line");
  EXPECT_TRUE(NTE.NOTE_LINE[5].blank());
}

TEST_F(MemoTest, DeleteReleasesBlocksAndAddReusesThem) {
  add("JANE", 1, "one");
  add("JANE", 2, "two");
  NTE.GET(1);
  // DELETE pushes the chain's blocks onto the free-list head one at a time. After block 1 and then
  // block 2, the head is 2, block 2 links to 1, and block 1 ends the list.
  NTE.DELETE();
  auto m = memo();
  EXPECT_EQ(u32(m, 2), 2u) << "blocks pushed one by one: 1, then 2";
  EXPECT_EQ(u32(m, block(2)), 1u);
  EXPECT_EQ(u32(m, block(1)), 0u);
  auto d = slurp(dir.file("NOTES.DAT"));
  EXPECT_EQ(u32(d, note_def().data_start() + 1), 0u) << "the slot's link is the free chain now";

  // The new memo takes both freed blocks from the head. The file keeps its four blocks and the
  // free list is empty again.
  add("BOB", 1, "three");
  m = memo();
  EXPECT_EQ(m.size(), 6u + 4 * 256u) << "no block appended";
  EXPECT_EQ(u32(m, 2), 0u);
  NTE.GET(1);
  EXPECT_EQ(NTE.NOTE_LINE[0], "three");
  NTE.GET(2);
  EXPECT_EQ(NTE.NOTE_LINE[0], "two");
}

TEST_F(MemoTest, PutThatChangesTheMemoLeaksNoBlocks) {
  add("JANE", 1, "first");
  add("JANE", 2, "other");
  for (int i = 0; i < 5; ++i) {
    NTE.GET(1);
    NTE.NOTE_LINE[0] = "version " + std::to_string(i);
    NTE.PUT();
    ASSERT_EQ(engine.error_code(), 0);
  }
  // The new text is written before the old blocks are freed, so one memo's worth of blocks
  // stays on the free list for the next change; the file grows no further.
  EXPECT_EQ(memo().size(), 6u + 6 * 256u);
  NTE.GET(1);
  NTE.NUMBER = 3;  // no memo change: the blocks stay where they are
  auto before = memo();
  NTE.PUT();
  EXPECT_EQ(memo(), before);
  NTE.CLEAR();
  NTE.GET(1);
  EXPECT_EQ(NTE.NOTE_LINE[0], "version 4");
  NTE.GET(2);
  EXPECT_EQ(NTE.NOTE_LINE[0], "other");
}

TEST_F(MemoTest, TrailingZeroBytesReadAsBlanksAndShortBlocksAre60) {
  add("JANE", 1, "abc");
  auto m = memo();
  std::fill(m.begin() + 10 + 3, m.begin() + 10 + 252, 0);
  spit(dir.file("NOTES.MEM"), m);
  NTE.GET(1);
  EXPECT_EQ(engine.error_code(), 0);
  EXPECT_EQ(std::string(NTE.NOTE_LINE[1].view()), std::string(30, ' '));

  // The chain's second block now ends 100 bytes in, and reading it fails.
  m.resize(block(2) + 100);
  spit(dir.file("NOTES.MEM"), m);
  NTE.GET(1);
  EXPECT_EQ(engine.error_code(), kInvalidMemoFile);
}

// Memos of 252 and 253 bytes.
#pragma pack(push, 1)
struct Tiny {
  Long ID;
};
template <size_t N>
struct Text {
  Str<N> TEXT;
};
#pragma pack(pop)

template <size_t N>
size_t memo_size_after_one_add(const TempDir& dir, Engine& engine) {
  // One static definition per N: a 4-byte record with an N-byte memo. The memo file's size after
  // one ADD shows how many blocks N bytes take.
  static const FileDef def({.name = "M" + std::to_string(N), .prefix = "MM", .flags = kFlagCreate | kFlagReuse,
                            .record_length = 4, .fields = {TAV_FIELD(Tiny, ID)},
                            .memo_name = "TEXT", .memo_length = N});
  File<Tiny, Text<N>> f(engine, def);
  f.set_name(dir.file(def.name()));
  f.CREATE();
  f.TEXT = std::string(N, 'x');
  f.ADD();
  f.CLOSE();
  return slurp(dir.file(def.name() + ".MEM")).size();
}

TEST_F(MemoTest, BlocksPerMemoLength) {
  // 252 bytes fill exactly one block's text; one more byte needs a second block.
  EXPECT_EQ(memo_size_after_one_add<252>(dir, engine), 6u + 256u);
  EXPECT_EQ(memo_size_after_one_add<253>(dir, engine), 6u + 512u);
}

}  // namespace
}  // namespace tav::storage
