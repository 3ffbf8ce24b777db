// tavdb as administrators use it: check finds what is wrong and rebuild mends it; dump shows
// records safely in three formats; add, set and delete go through the engine and refuse bad input
// without touching the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/data_format.h"
#include "storage/tests/scratch_dir.h"
#include "storage/tests/signout_fixture.h"
#include "tools/file_check.h"
#include "tools/tavdb.h"

namespace tav::tools {
namespace {

namespace st = tav::storage;
using st::testing::ScratchDir;
using st::testing::SignoutMemoFile;

// The exit status and both output streams of one tavdb run.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs tavdb in-process through run_tavdb, with input standing in for standard input.
Outcome tavdb(st::Engine& engine, std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  int status = run_tavdb(args, in, out, err, engine);
  return {status, out.str(), err.str()};
}

// Each test starts from SGNMEMO.DAT and its key and memo files. The file holds 60 records with
// records 7, 30, 31 and 60 deleted, so there are 56 live records and 4 deleted slots, and the
// tests below count on those numbers.
class TavdbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("SGNMEMO.DAT");
    SignoutMemoFile f(engine, path);
    f.create_for_installation();
    ASSERT_EQ(engine.error_code(), 0);
    f.SHARE();
    for (uint32_t i = 1; i <= 60; ++i) {
      st::testing::fill_signout(f, i);
      // Every third note gets 280 extra characters, which brings it near the 300-byte memo length
      // that info reports.
      f.NOTE = "note " + std::to_string(i) + std::string(i % 3 == 0 ? 280 : 0, 'x');
      f.ADD();
      ASSERT_EQ(engine.error_code(), 0);
    }
    // Record 60 is deleted last, and the add test expects record 60 to be reused first as the free
    // chain's head.
    for (int32_t r : {7, 30, 31, 60}) {
      f.GET(r);
      f.DELETE();
      ASSERT_EQ(engine.error_code(), 0);
    }
    f.CLOSE();
  }

  std::vector<uint8_t> bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void put(const std::string& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Copies the file's first bytes straight into DataHeader, so its fields are read as the
  // structure lays them out.
  st::DataHeader header() {
    st::DataHeader h;
    auto b = bytes(path);
    std::memcpy(&h, b.data(), sizeof h);
    return h;
  }

  ScratchDir dir;
  st::FakeClock clock;
  // The fake clock keeps the engine's time fixed.
  st::Engine engine{st::posix_io(), clock};
  std::string path;
};

TEST_F(TavdbTest, SoundFileChecksClean) {
  Outcome r = tavdb(engine, {"check", dir.path()});
  EXPECT_EQ(r.status, 0) << r.out;
  // The summary must be the only output for a sound directory holding one data file.
  EXPECT_EQ(r.out, "no problems in 1 file(s)\n");
}

// Each damage is named by check and mended by rebuild.
TEST_F(TavdbTest, CheckNamesDamageAndRebuildMendsIt) {
  // expected is a piece of one problem line. nullptr means the damage must give only a note and
  // status 0.
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* expected;  // a part of one problem line
  };
  // Read from the sound file before any damage. Record r starts at slot0 + (r - 1) * slot.
  const off_t slot0 = header().data_start;
  const int slot = header().slot_length;
  std::vector<Case> cases = {
      {"deleted count",
       [&] {
         auto b = bytes(path);
         // Byte 9 is read as the deleted count, and the expected message sets the value 9 against
         // the true count of 4.
         b[9] = 9;
         put(path, b);
       },
       "header counts 9 deleted slots, there are 4"},
      {"free chain into a live record",
       [&] {
         auto b = bytes(path);
         uint32_t live = 5;
         // Bytes 33 to 36 are taken as the free chain's head, and they now point at record 5,
         // which is live.
         std::memcpy(&b[33], &live, 4);
         put(path, b);
       },
       "free chain: head slot 5, which is a live record"},
      {"slot deleted behind the header's back",
       [&] {
         auto b = bytes(path);
         // Index 9 is record 10, whose status byte is the first byte of its slot.
         b[slot0 + 9 * slot] |= st::kStatusDeleted;  // record 10
         put(path, b);
       },
       "deleted slot 10 is not on the free chain"},
      {"key file lost",
       [&] { std::filesystem::remove(dir.file("SGNMEMO.K02")); },
       "SGNMEMO.K02: missing"},
      {"key node scribbled",
       [&] {
         auto b = bytes(dir.file("SGNMEMO.K01"));
         // Overwrites 24 bytes past the key file's first 512. Any problem line naming the file
         // will do.
         std::memset(&b[512 + 13], 0xEE, 24);
         put(dir.file("SGNMEMO.K01"), b);
       },
       "SGNMEMO.K01: "},
      {"memo block shared",
       [&] {
         auto b = bytes(path);
         uint32_t link2;
         std::memcpy(&link2, &b[slot0 + 1 * slot + 1], 4);
         // Bytes 1 to 4 of a slot hold its memo link, so records 2 and 3 now claim the same block.
         std::memcpy(&b[slot0 + 2 * slot + 1], &link2, 4);  // record 3 points at record 2's memo
         put(path, b);
       },
       "also belongs to record"},
      {"stale transaction marker",
       [&] {
         auto b = bytes(path);
         b[71] = 1;
         // A nonzero marker is left at byte 71, and check reports it as a problem.
         b[75] = 9;
         put(path, b);
       },
       "a transaction marker is set"},
      {"a change cut short, marked",
       [&] {
         auto b = bytes(path);
         // Even kChangeMarker, which info describes as a change the next station mends, counts as
         // a problem for check.
         uint32_t marker = st::kChangeMarker;
         std::memcpy(&b[71], &marker, 4);
         put(path, b);
       },
       "a transaction marker is set"},
      {"hold left by a stopped station is not a problem but is cleared",
       [&] {
         auto b = bytes(path);
         // The held bit on record 4 gives only a note. After rebuild the note must be gone.
         b[slot0 + 3 * slot] |= st::kStatusHeld;
         put(path, b);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the sound file so that each damage starts from the same file.
    SetUp();  // a fresh file
    c.damage();
    Outcome r = tavdb(engine, {"check", path});
    if (c.expected) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("note: "), std::string::npos) << r.out;
    }
    // Rebuild must mend every case to status 0, and a second check must then be clean and
    // note-free.
    Outcome fix = tavdb(engine, {"rebuild", path});
    EXPECT_EQ(fix.status, 0) << fix.out << fix.err;
    Outcome again = tavdb(engine, {"check", path});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.find("note:"), std::string::npos) << again.out;
  }
}

TEST_F(TavdbTest, RebuildIsRefusedWhileAStationHasTheFileOpen) {
  SignoutMemoFile f(engine, path);
  f.SHARE();
  ASSERT_EQ(engine.error_code(), 0);
  // A second engine stands for the administrator while the first still has the file shared.
  st::Engine other{st::posix_io(), clock};
  Outcome r = tavdb(other, {"rebuild", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("open at a station"), std::string::npos) << r.err;
}

TEST_F(TavdbTest, DumpFormatsAndOrders) {
  Outcome json = tavdb(engine, {"dump", path, "--format", "json", "--key", "PERSON_KEY"});
  ASSERT_EQ(json.status, 0) << json.err;
  std::istringstream lines(json.out);
  std::string first;
  std::getline(lines, first);
  // ALICE sorts first in PERSON_KEY (case-insensitive); dates and times are formatted.
  EXPECT_NE(first.find("\"SGN:PERSON\":\"ALICE\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"SGN:OUT_DATE\":\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"SGN:RETURN_DATE\":\"\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"NOTE\":\"note "), std::string::npos) << first;
  // One line per live record: 56.
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 56);

  Outcome csv = tavdb(engine, {"dump", path, "--format", "csv", "--deleted"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("RECORD,DELETED,SGN:PERSON,SGN:OUT_DATE,", 0), 0u) << csv.out.substr(0, 80);
  EXPECT_NE(csv.out.find("\n7,1,"), std::string::npos);
  // The header row plus all 60 slots, deleted ones included, with record 7 flagged 1.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 61);

  Outcome text = tavdb(engine, {"dump", path});
  // Eight spaces follow SGN:PERSON, which is width 16 plus 2 minus its 10 characters.
  EXPECT_NE(text.out.find("record 1\n  SGN:PERSON        bob\n"), std::string::npos) << text.out.substr(0, 200);

  EXPECT_EQ(tavdb(engine, {"dump", path, "--key", "NO_SUCH_KEY"}).status, 2);
  EXPECT_EQ(tavdb(engine, {"dump", path, "--format", "xml"}).status, 2);
}

TEST_F(TavdbTest, AddSetDeleteThroughTheEngine) {
  // Field names may be given with or without their prefix, and the date and time come in loose
  // forms.
  Outcome add = tavdb(engine, {"add", path},
                  "{\"PERSON\":\"Zo\\u00eb\",\"SGN:OUT_DATE\":\"3/14/1991\",\"OUT_TIME\":\"14:30\","
                  "\"REASON\":\"tab\\there \\\"quoted\\\", \\u2591\",\"NOTE\":\"hello\"}\n");
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(add.out, "added record 60\n");  // the free chain's head is reused first
  Outcome json = tavdb(engine, {"dump", path, "--format", "json"});
  EXPECT_NE(json.out.find("{\"_record\":60,\"SGN:PERSON\":\"Zo\u00eb\",\"SGN:OUT_DATE\":\"03/14/1991\","
                          "\"SGN:OUT_TIME\":\"14:30\",\"SGN:REASON\":\"tab\\u0009here \\\"quoted\\\", \u2591\""),
            std::string::npos)
      << json.out;
  Outcome csv = tavdb(engine, {"dump", path, "--format", "csv"});
  // In CSV a tab appears as \x09 and quotes are doubled inside the quoted value.
  EXPECT_NE(csv.out.find("\n60,Zo\u00eb,03/14/1991,14:30,\"tab\\x09here \"\"quoted\"\", \u2591\","), std::string::npos)
      << csv.out;

  // Field names in set are matched regardless of case, and a one-digit hour comes back padded.
  Outcome set = tavdb(engine, {"set", path, "60", "return_date=12/25/1991", "RETURN_TIME=9:05:30", "NOTE=changed"});
  ASSERT_EQ(set.status, 0) << set.err;
  Outcome after = tavdb(engine, {"dump", path, "--format", "json"});
  EXPECT_NE(after.out.find("\"SGN:RETURN_DATE\":\"12/25/1991\",\"SGN:RETURN_TIME\":\"09:05:30\""), std::string::npos);
  EXPECT_NE(after.out.find("\"NOTE\":\"changed\"}"), std::string::npos);

  Outcome del = tavdb(engine, {"delete", path, "60", "1"});
  EXPECT_EQ(del.status, 0) << del.err;
  EXPECT_EQ(del.out, "deleted record 60\ndeleted record 1\n");
  // Deleting a record already deleted is a not-found status 1, and the file still checks clean
  // afterwards.
  EXPECT_EQ(tavdb(engine, {"delete", path, "60"}).status, 1);  // already gone
  EXPECT_EQ(tavdb(engine, {"check", path}).status, 0);
}

// Bad data is refused with status 1 and bad arguments with status 2. After all the cases, the data
// file must be byte for byte what it was.
TEST_F(TavdbTest, BadInputIsRefusedAndChangesNothing) {
  auto before = bytes(path);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    const char* message;
  };
  std::vector<Case> cases = {
      {{"add", path}, "{\"NO_SUCH\":1}", 1, "no field named NO_SUCH"},
      {{"add", path}, "{\"PERSON\":\"far too long a name\"}", 1, "19 characters do not fit in 10"},
      {{"add", path}, "{\"OUT_DATE\":\"2/30/1991\"}", 1, "is not a date"},
      {{"add", path}, "{\"OUT_TIME\":\"25:00\"}", 1, "is not a time"},
      {{"add", path}, "{\"REASON\":\"\\ud83d\"}", 1, "surrogate"},
      {{"add", path}, "{\"REASON\":\"\xF0\x9F\x98\x80\"}", 1, "outside code page 437"},
      {{"add", path}, "{\"PERSON\":[1]}", 1, "arrays and objects"},
      {{"add", path}, "not json", 1, "expected '{'"},
      {{"add", path}, "{\"OUT_DATE\":1e40}", 1, "whole number"},
      // Raw numbers are held to what the typed forms accept.
      {{"add", path}, "{\"OUT_DATE\":-5}", 1, "is not a day number"},
      {{"add", path}, "{\"OUT_DATE\":2147483647}", 1, "is not a day number"},
      {{"add", path}, "{\"OUT_TIME\":-7}", 1, "is not a time of day"},
      {{"add", path}, "{\"OUT_TIME\":8640001}", 1, "is not a time of day"},
      {{"add", path}, "{\"PERSON\":\"a\",\"SGN:PERSON\":\"b\"}", 1, "SGN:PERSON is given twice"},
      {{"add", path}, "{\"PERSON\":\"a\",\"PERSON\":\"b\"}", 1, "PERSON is given twice"},
      {{"add", path}, "{}", 1, "no fields given"},
      {{"add", path}, "{\"_record\":3}", 1, "no fields given"},
      {{"add", path}, "{\"REASON\":\"a\\u0000b\"}", 1, "NUL character"},
      {{"add", path}, "{\"NOTE\":\"a\\u0000b\"}", 1, "NUL character"},
      {{"set", path, "2", "PERSON"}, "", 2, "expected FIELD=VALUE"},
      {{"set", path, "2", "BOGUS=1"}, "", 2, "no field named BOGUS"},
      {{"set", path, "2", "OUT_TIME=noon"}, "", 2, "is not a time"},
      {{"set", path, "0", "PERSON=x"}, "", 2, "not a record number"},
      {{"set", path, "99999", "PERSON=x"}, "", 1, "not found"},
      {{"delete", path, "-3"}, "", 2, "not a record number"},
      {{"delete", path, "7"}, "", 1, "not found"},
      {{"frobnicate", path}, "", 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.input + (c.args.size() > 2 ? " " + c.args[2] : ""));
    Outcome r = tavdb(engine, c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(bytes(path), before);
}

// A file of 200 arbitrary bytes is refused by info with status 2. It makes a directory check
// return 1, with the file listed as a problem.
TEST_F(TavdbTest, FilesThatAreNotDataFilesAndHostileNames) {
  std::string junk = dir.file("JUNK.DAT");
  put(junk, std::vector<uint8_t>(200, 'j'));
  Outcome r = tavdb(engine, {"info", junk});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a data file of this engine"), std::string::npos) << r.err;
  Outcome chk = tavdb(engine, {"check", dir.path()});
  EXPECT_EQ(chk.status, 1);
  EXPECT_NE(chk.out.find("JUNK.DAT: not a data file"), std::string::npos) << chk.out;

  // The names cover a path climbing out of the directory, a 5000-character name, a non-ASCII name,
  // a tab, a directory given with a trailing slash, and an empty name.
  const std::vector<std::string> names = {
      dir.file("../../etc/passwd"), dir.file(std::string(5000, 'A') + ".DAT"), dir.file("NO\xC3\xA9.DAT"),
      dir.file("TAB\tNAME.DAT"), dir.path() + "/", ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 60));
    for (const char* cmd : {"info", "dump", "rebuild"}) {
      Outcome x = tavdb(engine, {cmd, name});
      EXPECT_NE(x.status, 0);
      EXPECT_FALSE(x.err.empty());
    }
    Outcome add = tavdb(engine, {"add", name}, "{\"PERSON\":\"x\"}");
    EXPECT_NE(add.status, 0);
  }
  // Nothing was made outside the scratch directory or inside it besides what was there.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  // Only the four fixture files and the junk file may be there.
  EXPECT_EQ(files, 5);  // SGNMEMO.DAT, .K01, .K02, .MEM and JUNK.DAT
}

TEST_F(TavdbTest, ANameWithoutExtensionIsTheDataFileAndAFifoIsRefused) {
  // A name without an extension is opened as the .DAT file.
  Outcome info = tavdb(engine, {"info", dir.file("SGNMEMO")});
  EXPECT_EQ(info.status, 0) << info.err;
  Outcome chk = tavdb(engine, {"check", dir.file("SGNMEMO")});
  EXPECT_EQ(chk.status, 0) << chk.err << chk.out;
  ASSERT_EQ(mkfifo(dir.file("PIPE.DAT").c_str(), 0600), 0);
  for (const char* cmd : {"info", "dump", "rebuild"}) {
    // A FIFO must be refused as not regular before it is opened, since opening it would wait for a
    // writer.
    Outcome r = tavdb(engine, {cmd, dir.file("PIPE")});  // would block on a FIFO's open
    EXPECT_NE(r.status, 0) << cmd;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << cmd << ": " << r.err;
  }
}

// An empty directory gives status 2 and no summary line, even when given beside a directory that
// checks clean.
TEST_F(TavdbTest, CheckOfNothingIsAnErrorAndNamesWhatItCouldNotOpen) {
  ScratchDir empty;
  Outcome none = tavdb(engine, {"check", empty.path()});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find(empty.path() + ": no data files to check"), std::string::npos) << none.err;
  EXPECT_EQ(none.out.find("no problems"), std::string::npos) << none.out;
  // The same beside a directory that has some: still an error.
  EXPECT_EQ(tavdb(engine, {"check", dir.path(), empty.path()}).status, 2);

  // A name without extension is looked for with the default one.
  const std::vector<std::pair<std::string, std::string>> missing = {{"/nonexistent", "/nonexistent.DAT"},
                                                                    {dir.file("NO/SUCH.DAT"), dir.file("NO/SUCH.DAT")}};
  // A name with no extension gets .DAT added in the message, and a name that already has one is
  // reported as given.
  for (const auto& [given, named] : missing) {
    Outcome r = tavdb(engine, {"check", given});
    EXPECT_EQ(r.status, 2) << given;
    EXPECT_NE(r.out.find(named + ": cannot open"), std::string::npos) << r.out;
  }
}

TEST_F(TavdbTest, UnknownCommandIsNamedBeforeTheUsage) {
  // The misspelled command is named on the first line, and the usage follows.
  Outcome r = tavdb(engine, {"chekc", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("tavdb: unknown command chekc\nusage: tavdb", 0), 0u) << r.err;
  Outcome wrong = tavdb(engine, {"info"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err.rfind("tavdb: wrong arguments for info\nusage: tavdb", 0), 0u) << wrong.err;
}

// A field name is shown whole in the text dump, however long its printable form.
TEST_F(TavdbTest, DumpShowsFieldNamesWhole) {
  // Replaces the 16-byte REASON name in the file's own descriptors with control bytes, so its
  // printable form grows to 48 characters.
  auto b = bytes(path);
  const std::string old_name = "SGN:REASON      ";
  auto at = std::search(b.begin(), b.end(), old_name.begin(), old_name.end());
  ASSERT_NE(at, b.end());
  const std::string new_name = "SGN:\x01\x02\x03\x04\x05\x06\x07\x0e\x0f\x10\x11\x12";  // 16 bytes
  ASSERT_EQ(new_name.size(), 16u);
  std::copy(new_name.begin(), new_name.end(), at);
  put(path, b);
  Outcome text = tavdb(engine, {"dump", path});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string shown = "SGN:\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x0E\\x0F\\x10\\x11\\x12";
  // The escaped name is followed by exactly the two-space gap, and every other value lines up
  // after that wider column.
  EXPECT_NE(text.out.find("\n  " + shown + "  "), std::string::npos) << text.out.substr(0, 600);
  // The values still stand in one column: the person's as far in as the reason's.
  EXPECT_NE(text.out.find("\n  SGN:PERSON" + std::string(shown.size() + 2 - 10, ' ') + "bob"), std::string::npos)
      << text.out.substr(0, 600);
}

TEST_F(TavdbTest, InfoDescribesTheLayout) {
  Outcome r = tavdb(engine, {"info", path});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each part is one line's worth of what info prints for the fixture, from the record counts down
  // to the memo length.
  for (const char* part : {"56 live, 4 deleted, 60 slots", "SGN:OUT_TIME     LONG     offset    14 length    4 (time)",
                           "K1 SGN:TIME_KEY attributes 0x30 duplicates case-insensitive, length 8",
                           "components SGN:PERSON SGN:OUT_DATE SGN:OUT_TIME", "memo        NOTE, 300 bytes"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
  }
}

// The real program: exit codes and output as a script sees them.
TEST_F(TavdbTest, TheProgramReportsThroughItsExitStatus) {
  // Runs the built program through the shell with its output thrown away. It returns the exit
  // status, or -1 if the program did not exit normally.
  auto run = [](const std::string& cmd) {
    int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  };
  std::string bin = TAVDB_BINARY;
  EXPECT_EQ(run(bin + " check '" + dir.path() + "'"), 0);
  EXPECT_EQ(run(bin + " dump '" + path + "' --format csv"), 0);
  // No arguments at all is a usage error.
  EXPECT_EQ(run(bin), 2);
  std::filesystem::remove(dir.file("SGNMEMO.K01"));
  // With a key file removed, check finds a problem. Rebuild then restores the file, and the next
  // check is clean.
  EXPECT_EQ(run(bin + " check '" + path + "'"), 1);
  EXPECT_EQ(run(bin + " rebuild '" + path + "'"), 0);
  EXPECT_EQ(run(bin + " check '" + path + "'"), 0);
}

}  // namespace
}  // namespace tav::tools
