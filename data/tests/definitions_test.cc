// The data files as they come out on disk, against the layouts they are documented with: header,
// field descriptors and key descriptors, written out here by hand, not taken from the program's
// own tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/files.h"
#include "storage/engine.h"
#include "storage/tests/scratch_dir.h"

namespace tav::data {
namespace {

using storage::testing::ScratchDir;
using Bytes = std::vector<uint8_t>;

// Type codes written as the first byte of each field descriptor and each key component.
enum : uint8_t { LONG = 1, SHORT = 2, STRING = 3, REAL = 4, BYTE = 5, DECIMAL = 6, GROUP = 7 };

// One expected field descriptor; `name` carries the file prefix, and `digits` is set only for a
// DECIMAL, whose `length` counts bytes (Decimal<3> takes 2).
struct F {
  uint8_t type;
  std::string name;
  uint16_t offset, length;
  uint8_t digits = 0;
};
// One expected key component; `field` numbers the fields from 1 in descriptor order, so in PR1 the
// MARKED field after NAME, NUMBER and 60 controls is 63.
struct C {
  uint8_t type;
  uint16_t field, offset;
  uint8_t length;
};
// One expected key; `attributes` is 0x30 where signout.cc asks for duplicates and
// case-insensitivity, and 0x20 where staff.cc asks only for case-insensitivity.
struct K {
  std::string name;
  uint8_t attributes;
  std::vector<C> components;
};
// Everything a file's header and descriptor area are checked against; `record_length` is the
// record as declared, which the header stores plus 5.
struct Layout {
  std::string prefix;
  uint16_t flags;
  uint16_t record_length;
  std::string memo_name;
  uint16_t memo_length;
  std::vector<F> fields;
  std::vector<K> keys;
};

// Low byte first: offset 14 goes out as 0x0E 0x00, as in the OUT:DATE_KEY bytes below.
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Exactly 16 bytes, blank-padded; a longer name is cut, hence TAV:CHANGE_TOGGL in the tables
// below.
void put_name(Bytes& b, const std::string& name) {
  for (size_t i = 0; i < 16; ++i) b.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : ' ');
}

// 27 bytes per field: type, name (16), offset, length, then zeros except the digits of a DECIMAL
// at byte 21; 19 + 6 per component for a key: count, name (16), attributes, length, then per
// component type, field number, offset, length.
Bytes descriptors(const Layout& l) {
  Bytes b;
  for (const F& f : l.fields) {
    b.push_back(f.type);
    put_name(b, f.name);
    put16(b, f.offset);
    put16(b, f.length);
    b.push_back(f.digits);
    // Five zero bytes complete the 27: 1 type + 16 name + 2 offset + 2 length + 1 digits + 5.
    for (int i = 0; i < 5; ++i) b.push_back(0);
  }
  for (const K& k : l.keys) {
    b.push_back(static_cast<uint8_t>(k.components.size()));
    put_name(b, k.name);
    b.push_back(k.attributes);
    // The key length is the sum of its components, in one byte: OUT:DATE_KEY has 4 + 10 = 14,
    // written 0x0E.
    int length = 0;
    for (const C& c : k.components) length += c.length;
    b.push_back(static_cast<uint8_t>(length));
    for (const C& c : k.components) {
      b.push_back(c.type);
      put16(b, c.field);
      put16(b, c.offset);
      b.push_back(c.length);
    }
  }
  return b;
}

// A file that cannot be opened gives an empty vector, which the size assertions in expect_on_disk
// then report.
Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
uint16_t u16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
uint32_t u32(const Bytes& b, size_t at) { return u16(b, at) | uint32_t{u16(b, at + 2)} << 16; }
std::string text(const Bytes& b, size_t at, size_t n) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}
// Blank-pads to `n`, as the fixed-width header texts are stored: "RECORD" becomes twelve bytes
// ending in six blanks.
std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

// Creates the file in `dir` and checks header and descriptor area against `l`.
void expect_on_disk(storage::DataFile& f, const std::string& path, const Layout& l) {
  // Writes the empty file with header and descriptors; failure is read from the engine's error
  // code.
  f.create_for_installation();
  ASSERT_EQ(f.engine().error_code(), 0) << path;
  // Closed before reading back, so the comparison sees what the engine left on disk.
  f.CLOSE();
  Bytes b = slurp(path);
  ASSERT_GE(b.size(), 85u) << path;
  EXPECT_EQ(u16(b, 0), 0x5654) << path;
  EXPECT_EQ(u16(b, 2), l.flags) << path;
  EXPECT_EQ(b[4], l.keys.size()) << path;
  EXPECT_EQ(u32(b, 5), 0u) << path;  // records
  EXPECT_EQ(u16(b, 13), l.fields.size()) << path;
  // The stored length is 5 more than the declared record: 72 for SIGNOUT gives 77.
  EXPECT_EQ(u16(b, 19), l.record_length + 5) << path;
  EXPECT_EQ(text(b, 37, 12), padded("RECORD", 12)) << path;
  EXPECT_EQ(text(b, 49, 12), padded(l.memo_name, 12)) << path;
  EXPECT_EQ(text(b, 61, 3), padded(l.prefix, 3)) << path;
  EXPECT_EQ(u16(b, 67), l.memo_length) << path;
  Bytes want = descriptors(l);
  // For SIGNOUT: 10 fields × 27 = 270, keys 19 + 2×6 = 31 and 19 + 3×6 = 37, so data starts at 85
  // + 338 = 423.
  EXPECT_EQ(u32(b, 21), 85 + want.size()) << path;  // data start
  ASSERT_GE(b.size(), 85 + want.size()) << path;
  // ASSERT stops at the first mismatch and names its descriptor offset.
  Bytes got(b.begin() + 85, b.begin() + 85 + static_cast<long>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i], want[i]) << path << ": descriptor byte " << i;
  }
}

// Each test gets its own scratch directory and a default-constructed engine.
class Definitions : public ::testing::Test {
 protected:
  std::string at(const std::string& name) { return dir.file(name); }
  ScratchDir dir;
  storage::Engine engine;
};

// The key components name fields 1 to 3 (PERSON, OUT_DATE, OUT_TIME) at the offsets SignoutRecord
// is checked with.
TEST_F(Definitions, Signout) {
  SignoutFile f(engine);
  f.set_name(at("SIGNOUT.DAT"));
  expect_on_disk(f, at("SIGNOUT.DAT"), {
      "SGN", 0x20, 72, "", 0,
      {{STRING, "SGN:PERSON", 0, 10}, {LONG, "SGN:OUT_DATE", 10, 4}, {LONG, "SGN:OUT_TIME", 14, 4},
       {STRING, "SGN:REASON", 18, 30}, {LONG, "SGN:DUE_DATE", 48, 4}, {LONG, "SGN:DUE_TIME", 52, 4},
       {LONG, "SGN:RETURN_DATE", 56, 4}, {LONG, "SGN:RETURN_TIME", 60, 4},
       {LONG, "SGN:SINCE_DATE", 64, 4}, {LONG, "SGN:SINCE_TIME", 68, 4}},
      {{"SGN:TIME_KEY", 0x30, {{LONG, 2, 10, 4}, {LONG, 3, 14, 4}}},
       {"SGN:PERSON_KEY", 0x30, {{STRING, 1, 0, 10}, {LONG, 2, 10, 4}, {LONG, 3, 14, 4}}}}});
}

TEST_F(Definitions, Holidays) {
  HolidaysFile f(engine);
  f.set_name(at("HOLIDAYS.DAT"));
  expect_on_disk(f, at("HOLIDAYS.DAT"), {
      "HOL", 0x20, 34, "", 0,
      {{LONG, "HOL:DATE", 0, 4}, {STRING, "HOL:NAME", 4, 30}},
      {{"HOL:DATE_KEY", 0x20, {{LONG, 1, 0, 4}}}, {"HOL:NAME_KEY", 0x20, {{STRING, 2, 4, 30}}}}});
}

// VAC:DATE_KEY alone lacks the duplicates bit and leads with field 3, ENDING_DATE; EXPIRED is a
// one-byte BYTE field.
TEST_F(Definitions, Vacation) {
  VacationFile f(engine);
  f.set_name(at("VACATION.DAT"));
  expect_on_disk(f, at("VACATION.DAT"), {
      "VAC", 0x20, 20, "", 0,
      {{STRING, "VAC:PERSON", 0, 10}, {LONG, "VAC:START_DATE", 10, 4},
       {LONG, "VAC:ENDING_DATE", 14, 4}, {STRING, "VAC:TYPE", 18, 1}, {BYTE, "VAC:EXPIRED", 19, 1}},
      {{"VAC:PERSON_KEY", 0x30, {{STRING, 1, 0, 10}, {LONG, 2, 10, 4}}},
       {"VAC:DATE_KEY", 0x20, {{LONG, 3, 14, 4}, {STRING, 1, 0, 10}}},
       {"VAC:START_KEY", 0x30, {{LONG, 2, 10, 4}, {STRING, 1, 0, 10}}}}});
}

// TELEPHONE is a 6-byte GROUP at 79 followed by its members over the same bytes: 3 digits in 2
// bytes, 7 in 4.
TEST_F(Definitions, Staff) {
  StaffFile f(engine);
  f.set_name(at("STAFF.DAT"));
  expect_on_disk(f, at("STAFF.DAT"), {
      "STF", 0x20, 85, "", 0,
      {{STRING, "STF:NICKNAME", 0, 10}, {STRING, "STF:FULL_NAME", 10, 30},
       {STRING, "STF:POSITION", 40, 30}, {STRING, "STF:SHIFT", 70, 1},
       {LONG, "STF:HOURS_FROM", 71, 4}, {LONG, "STF:HOURS_THRU", 75, 4},
       {GROUP, "STF:TELEPHONE", 79, 6}, {DECIMAL, "STF:AREA_CODE", 79, 2, 3},
       {DECIMAL, "STF:PHONE_NUMBER", 81, 4, 7}},
      {{"STF:NICKNAME_KEY", 0x20, {{STRING, 1, 0, 10}}},
       {"STF:POSITION_KEY", 0x30, {{STRING, 3, 40, 30}, {STRING, 1, 0, 10}}}}});
}

// REASON is a 24-byte group over CODE (1 byte) and DESCRIPTION (23); CODE_KEY keys on field 2,
// CODE, not the group.
TEST_F(Definitions, Multiday) {
  MultidayFile f(engine);
  f.set_name(at("MULTIDAY.DAT"));
  expect_on_disk(f, at("MULTIDAY.DAT"), {
      "MUL", 0x20, 31, "", 0,
      {{GROUP, "MUL:REASON", 0, 24}, {STRING, "MUL:CODE", 0, 1},
       {STRING, "MUL:DESCRIPTION", 1, 23}, {STRING, "MUL:ABBREVIATION", 24, 7}},
      {{"MUL:CODE_KEY", 0x20, {{STRING, 2, 0, 1}}}}});
}

TEST_F(Definitions, Configuration) {
  ConfigurationFile f(engine);
  f.set_name(at("TAV.DAT"));
  expect_on_disk(f, at("TAV.DAT"), {
      "TAV", 0x20, 169, "", 0,
      {{BYTE, "TAV:CHANGE_TOGGL", 0, 1}, {STRING, "TAV:MANAGER_ID", 1, 10},
       {STRING, "TAV:OFFICE_NAME", 11, 30}, {BYTE, "TAV:RESERVED_FLA", 41, 1},
       {STRING, "TAV:RESERVED_COD", 42, 3}, {STRING, "TAV:ADDRESS_1", 45, 30},
       {STRING, "TAV:ADDRESS_2", 75, 30}, {STRING, "TAV:ADDRESS_3", 105, 30},
       {STRING, "TAV:ADDRESS_4", 135, 30}, {LONG, "TAV:RESERVED_LON", 165, 4}},
      {}});
}

// A 300-byte memo named NOTE: ten 30-byte lines, as the NOTE_LINE[9] check at offset 270 bears
// out.
TEST_F(Definitions, NotePadWithItsMemo) {
  NotePadFile f(engine);
  f.set_name(at("NOTE_PAD.DAT"));
  expect_on_disk(f, at("NOTE_PAD.DAT"), {
      "NTE", 0x28, 87, "NOTE", 300,
      {{STRING, "NTE:PERSON", 0, 10}, {LONG, "NTE:NUMBER", 10, 4}, {STRING, "NTE:PRIORITY", 14, 7},
       {LONG, "NTE:DATE", 21, 4}, {LONG, "NTE:TIME", 25, 4}, {GROUP, "NTE:TELEPHONE", 29, 8},
       {LONG, "NTE:AREA_CODE", 29, 4}, {LONG, "NTE:PHONE_NUMBER", 33, 4},
       {STRING, "NTE:ACTION", 37, 15}, {STRING, "NTE:AM_PM", 52, 2},
       {STRING, "NTE:CALLER", 54, 23}, {STRING, "NTE:TAKEN_BY", 77, 10}},
      {{"NTE:PERSON_KEY", 0x20, {{STRING, 1, 0, 10}, {LONG, 2, 10, 4}}}}});
  EXPECT_TRUE(std::filesystem::exists(at("NOTE_PAD.MEM")));
  EXPECT_TRUE(std::filesystem::exists(at("NOTE_PAD.K01")));
}

TEST_F(Definitions, Printers) {
  PrinterFile f(engine);
  f.set_name(at("PRINTER1.DAT"));
  // NAME (30 bytes) and a 2-byte NUMBER of 3 digits fill bytes 0 to 31, so the controls start at
  // 32.
  Layout l{"PR1", 0x20, 573, "", 0, {{STRING, "PR1:NAME", 0, 30}, {DECIMAL, "PR1:NUMBER", 30, 2, 3}},
           {{"PR1:NAME_KEY", 0x30, {{STRING, 1, 0, 30}}}, {"PR1:MARKED_KEY", 0x30, {{BYTE, 63, 572, 1}}}}};
  // Control k sits at 32 + 9(k - 1): CONTROL60 ends at 572, where MARKED, field 63, takes the last
  // byte of the 573.
  for (uint16_t k = 1; k <= 60; ++k) {
    l.fields.push_back({STRING, "PR1:CONTROL" + std::to_string(k), static_cast<uint16_t>(32 + 9 * (k - 1)), 9});
  }
  l.fields.push_back({BYTE, "PR1:MARKED", 572, 1});
  expect_on_disk(f, at("PRINTER1.DAT"), l);
}

// Nine 17-byte slots of PERSON (10) and CATEGORY (7) fill DAY_LINE's 153 bytes; slot 9 has PERSON
// at 140 and CATEGORY at 150, ending at 157.
Layout calendar_layout() {
  Layout l{"OUT", 0xA0, 157, "NOTE", 0, {{LONG, "OUT:OUT_DAY", 0, 4}, {GROUP, "OUT:DAY_LINE", 4, 153}},
           {{"OUT:DAY_KEY", 0x30, {{LONG, 1, 0, 4}}}}};
  for (uint16_t k = 1; k <= 9; ++k) {
    l.fields.push_back({STRING, "OUT:PERSON" + std::to_string(k), static_cast<uint16_t>(4 + 17 * (k - 1)), 10});
    l.fields.push_back({STRING, "OUT:CATEGORY" + std::to_string(k), static_cast<uint16_t>(14 + 17 * (k - 1)), 7});
  }
  return l;
}

TEST_F(Definitions, CalendarWorkFile) {
  // Trailing blanks are dropped and the nickname is cut to 8 characters before .CAL is added.
  EXPECT_EQ(calendar_work_name("JANE      "), "JANE.CAL");
  EXPECT_EQ(calendar_work_name("CHRISTOPHE"), "CHRISTOP.CAL");
  CalendarWorkFile f(engine, at(calendar_work_name("CHRISTOPHE")));
  expect_on_disk(f, at("CHRISTOP.CAL"), calendar_layout());
  // A work file is made by the report itself.
  f.CREATE();
  EXPECT_EQ(engine.error_code(), 0);
}

TEST_F(Definitions, PlanningWorkFile) {
  // The same trimming and 8-character cut, with no extension; the file itself is CHRISTOP.DAT.
  EXPECT_EQ(planning_work_name("ANN "), "ANN");
  EXPECT_EQ(planning_work_name("CHRISTOPHE"), "CHRISTOP");
  PlanningWorkFile f(engine, at(planning_work_name("CHRISTOPHE")));
  Layout l{"OUT", 0xA0, 26, "NOTE", 0,
           {{STRING, "OUT:PERSON", 0, 10}, {LONG, "OUT:START_DATE", 10, 4},
            {LONG, "OUT:ENDING_DATE", 14, 4}, {STRING, "OUT:CATEGORY", 18, 7},
            {BYTE, "OUT:EXPIRED", 25, 1}},
           {{"OUT:PERSON_KEY", 0x30, {{STRING, 1, 0, 10}, {LONG, 2, 10, 4}}},
            {"OUT:DATE_KEY", 0x30, {{LONG, 3, 14, 4}, {STRING, 1, 0, 10}}},
            {"OUT:START_KEY", 0x30, {{LONG, 2, 10, 4}, {STRING, 1, 0, 10}}}}};
  expect_on_disk(f, at("CHRISTOP.DAT"), l);

  // The key descriptor of OUT:DATE_KEY byte for byte: two components, 14 bytes, duplicates
  // allowed (one person's two absences can end on the same day, and both are printed).
  const Bytes date_key = {
      0x02, 'O', 'U', 'T', ':', 'D', 'A', 'T', 'E', '_', 'K', 'E', 'Y', ' ', ' ', ' ', ' ',
      0x30, 0x0E,
      0x01, 0x03, 0x00, 0x0E, 0x00, 0x04,   // LONG, field 3, offset 14, length 4
      0x03, 0x01, 0x00, 0x00, 0x00, 0x0A};  // STRING, field 1, offset 0, length 10
  Bytes b = slurp(at("CHRISTOP.DAT"));
  // 85 + 135 for five 27-byte fields + 31 for PERSON_KEY's two components = 251.
  const size_t at_key = 85 + 5 * 27 + (19 + 2 * 6);  // after the fields and OUT:PERSON_KEY
  ASSERT_GE(b.size(), at_key + date_key.size());
  EXPECT_EQ(Bytes(b.begin() + at_key, b.begin() + at_key + static_cast<long>(date_key.size())), date_key);
}

// The files open again under their definitions: what is written is what the program checks.
TEST_F(Definitions, EveryFileReopensShared) {
  SignoutFile sgn(engine);
  HolidaysFile hol(engine);
  VacationFile vac(engine);
  StaffFile stf(engine);
  MultidayFile mul(engine);
  ConfigurationFile tav(engine);
  NotePadFile nte(engine);
  PrinterFile pr1(engine);
  storage::DataFile* all[] = {&sgn, &hol, &vac, &stf, &mul, &tav, &nte, &pr1};
  for (storage::DataFile* f : all) {
    f->set_name(at(f->def().name()));
    f->create_for_installation();
    ASSERT_EQ(engine.error_code(), 0) << f->def().name();
    f->CLOSE();
    f->SHARE();
    EXPECT_EQ(engine.error_code(), 0) << f->def().name();
    EXPECT_EQ(f->RECORDS(), 0) << f->def().name();
  }
}

// The names the code gives to fields of groups and arrays reach the same bytes as the nested
// members.
TEST_F(Definitions, FieldNamesReachTheRecordBytes) {
  MultidayFile mul(engine);
  // Writing the group writes its members: the first byte lands in CODE, the rest in DESCRIPTION.
  mul.REASON.assign("VVacation");
  EXPECT_EQ(mul.CODE.str(), "V");
  EXPECT_EQ(mul.DESCRIPTION.str(), "Vacation");
  mul.CODE = "S";
  EXPECT_EQ(mul.REASON.str(), "SVacation");
  EXPECT_EQ(mul.REASON.view().size(), 24u);

  StaffFile stf(engine);
  stf.AREA_CODE = 212;
  EXPECT_EQ(int64_t{stf.TELEPHONE.AREA_CODE}, 212);
  NotePadFile nte(engine);
  nte.PHONE_NUMBER = 5550123;
  EXPECT_EQ(int32_t{nte.TELEPHONE.PHONE_NUMBER}, 5550123);
  nte.NOTE_LINE[9] = "last";
  // NOTE_LINE[9] starts at 9 × 30 = 270 in the memo bytes.
  EXPECT_EQ(std::memcmp(nte.memo_bytes() + 270, "last", 4), 0);

  PrinterFile pr1(engine);
  pr1.CONTROL57 = "\x1b" "x";
  EXPECT_EQ(pr1.control(57).str(), "\x1b" "x");
  // CONTROL57 and control(57) both reach 32 + 9 × 56 = 536.
  EXPECT_EQ(std::memcmp(pr1.record_bytes() + 32 + 9 * 56, "\x1b" "x", 2), 0);
  pr1.control(1) = "A";
  EXPECT_EQ(pr1.CONTROL1.str(), "A");

  CalendarWorkFile out(engine, at("X.CAL"));
  out.PERSON9 = "... and others";
  out.CATEGORY1 = "Vacatn";
  // PERSON9 keeps only 10 bytes, cutting the text to "... and ot"; it sits at 4 + 17 × 8 = 140.
  EXPECT_EQ(out.PERSON(9).str(), "... and ot");
  EXPECT_EQ(std::memcmp(out.record_bytes() + 4 + 17 * 8, "... and ot", 10), 0);
  EXPECT_EQ(std::memcmp(out.record_bytes() + 14, "Vacatn ", 7), 0);
}

}  // namespace
}  // namespace tav::data
