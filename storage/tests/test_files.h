// Small file definitions and helpers shared by the record-file tests: a temporary directory,
// byte access to files, and the planning work file, a message-like file with a memo, and a file
// with every value type.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <algorithm>
#include <utility>

#include "storage/data_file.h"
#include "storage/key_check.h"
#include "storage/key_encoding.h"
#include "storage/tests/scratch_dir.h"

namespace tav::storage::testing {

using TempDir = ScratchDir;

// Reads every byte in binary mode, so no line endings are translated; a file that cannot be opened
// gives an empty vector.
inline std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so the file ends up holding exactly `bytes`, even when it was longer before.
inline void spit(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  // Calling at() on the last of the four bytes makes a read past the end throw std::out_of_range
  // before any copy; for a 10-byte vector, at = 7 asks for index 10 and throws. The bytes are
  // copied in host byte order.
  std::memcpy(&v, &b.at(at + 3) - 3, 4);
  return v;
}
inline uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v;
  // Same bounds trick as u32: at() on the second byte throws if the pair runs past the end.
  std::memcpy(&v, &b.at(at + 1) - 1, 2);
  return v;
}

// Record numbers in the order of key `k`, read with SET(key) and NEXT.
inline std::vector<int32_t> records_in_key_order(DataFile& f, Key& k) {
  std::vector<int32_t> out;
  // The loop stops at the first NEXT that leaves a nonzero error code, so the vector holds only
  // the records reached before that.
  f.SET(k);
  for (f.NEXT(); f.engine().error_code() == 0; f.NEXT()) out.push_back(f.POINTER());
  return out;
}

// What key `k` must hold: every live record with an entry, ordered by (value, record number).
inline std::vector<int32_t> records_expected_in_key(DataFile& f, Key& k) {
  std::vector<std::pair<std::vector<uint8_t>, int32_t>> all;
  // The pass below loads each record into the buffer. The bytes are saved here and copied back
  // afterwards, so the caller's current record is left as it was.
  std::vector<uint8_t> saved(f.record_bytes(), f.record_bytes() + f.def().record_length());
  f.SET();
  for (f.NEXT(); f.engine().error_code() == 0; f.NEXT()) {
    // Records for which the key has no entry are skipped, since the key must not list them either.
    if (key_has_entry(k.info(), f.record_bytes())) {
      all.emplace_back(encode_key(k.info(), f.record_bytes()), f.POINTER());
    }
  }
  std::copy(saved.begin(), saved.end(), f.record_bytes());
  // Pairs sort by encoded value first and record number second. Duplicate values therefore come
  // out in record-number order: records 7 and 3 with the same value give 3, 7.
  std::sort(all.begin(), all.end());
  std::vector<int32_t> out;
  for (auto& e : all) out.push_back(e.second);
  return out;
}

// Every key file of `f` is a sound tree holding exactly the entries its live records give.
inline std::vector<std::string> key_trees_problems(DataFile& f) {
  std::vector<std::string> problems;
  // For each key, the tree's structure is checked first, with each problem prefixed by the key's
  // name. Then its entries are compared with those the live records give.
  for (size_t k = 0; k < f.def().keys().size(); ++k) {
    const KeyInfo& info = f.def().keys()[k];
    KeyFile& kf = f.key_file(static_cast<int>(k));
    for (auto& p : check_key_file(f.engine().io(), kf.path(), kf.shape())) problems.push_back(info.name + ": " + p);
    std::vector<KeyEntryValue> want, got;
    f.SET();
    for (f.NEXT(); f.engine().error_code() == 0; f.NEXT()) {
      if (key_has_entry(info, f.record_bytes())) {
        want.push_back({encode_key(info, f.record_bytes()), static_cast<uint32_t>(f.POINTER())});
      }
    }
    // This is the same (value, record) order used in records_expected_in_key, so `want` and `got`
    // can be compared directly.
    std::sort(want.begin(), want.end(), [](const KeyEntryValue& a, const KeyEntryValue& b) {
      return a.value != b.value ? a.value < b.value : a.record < b.record;
    });
    // A file that cannot be read is reported on its own. Otherwise the vectors must match exactly,
    // so a missing, extra or misplaced entry shows up as a difference.
    if (read_key_entries(f.engine().io(), kf.path(), kf.shape(), got) != 0) {
      problems.push_back(info.name + ": cannot be read");
    } else if (got != want) {
      problems.push_back(info.name + ": entries differ from the records");
    }
  }
  return problems;
}

// The planning report's work file.
#pragma pack(push, 1)
struct PlanRecord {
  Str<10> PERSON;
  Long START_DATE;
  Long ENDING_DATE;
  Str<7> CATEGORY;
  Byte EXPIRED;
};
#pragma pack(pop)
// These checks pin each field's offset and size, with no padding: 10 + 4 + 4 + 7 + 1 gives the 26
// bytes asserted below.
TAV_CHECK_FIELD(PlanRecord, PERSON, 0, 10);
TAV_CHECK_FIELD(PlanRecord, START_DATE, 10, 4);
TAV_CHECK_FIELD(PlanRecord, ENDING_DATE, 14, 4);
TAV_CHECK_FIELD(PlanRecord, CATEGORY, 18, 7);
TAV_CHECK_FIELD(PlanRecord, EXPIRED, 25, 1);
static_assert(sizeof(PlanRecord) == 26);

inline const FileDef& plan_def() {
  // The definition is built once, on the first call. Every PlanFile then shares the same instance.
  static const FileDef def({
      .name = "PLAN.DAT",
      .prefix = "OUT",
      .flags = kFlagCreate | kFlagReuse,
      .record_length = sizeof(PlanRecord),
      .fields = {TAV_FIELD(PlanRecord, PERSON), TAV_FIELD(PlanRecord, START_DATE),
                 TAV_FIELD(PlanRecord, ENDING_DATE), TAV_FIELD(PlanRecord, CATEGORY),
                 TAV_FIELD(PlanRecord, EXPIRED)},
      .keys = {{"PERSON_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"PERSON", "START_DATE"}},
               {"DATE_KEY", kKeyCaseInsensitive, {3, 1}},
               {"START_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"START_DATE", "PERSON"}}},
      .memo_name = "NOTE",
      .descriptor_images = true,
  });
  return def;
}

struct PlanFile : File<PlanRecord> {
  // The definition's name is only a default; the path given here replaces it.
  explicit PlanFile(Engine& e, const std::string& name) : File(e, plan_def()) { set_name(name); }
  Key PERSON_KEY{*this, 0};
  Key DATE_KEY{*this, 1};
  Key START_KEY{*this, 2};
};

// Makes the file `name` with three records: person "p", ending dates 1, 2 and 3.
inline void make_plan(Engine& engine, const std::string& name) {
  PlanFile f(engine, name);
  // CREATE makes the file, and it must be opened before ADD. CLEAR before each record means that
  // START_DATE and the other unset fields are cleared in all three records.
  f.CREATE();
  f.OPEN();
  for (int i = 1; i <= 3; ++i) {
    f.CLEAR();
    f.PERSON = "p";
    f.ENDING_DATE = i;
    f.ADD();
  }
  f.CLOSE();
}

// A message-like file with a memo of ten 30-character lines.
#pragma pack(push, 1)
struct NoteRecord {
  Str<10> PERSON;
  Long NUMBER;
};
struct NoteMemo {
  // Ten lines of 30 characters make the 300-byte memo given as memo_length.
  Str<30> NOTE_LINE[10];
};
#pragma pack(pop)

inline const FileDef& note_def() {
  static const FileDef def({
      .name = "NOTES.DAT",
      .prefix = "NTE",
      .flags = kFlagCreate | kFlagReuse | kFlagMemo,
      .record_length = sizeof(NoteRecord),
      .fields = {TAV_FIELD(NoteRecord, PERSON), TAV_FIELD(NoteRecord, NUMBER)},
      .keys = {{"PERSON_KEY", kKeyCaseInsensitive, {"PERSON", "NUMBER"}}},
      .memo_name = "NOTE",
      .memo_length = sizeof(NoteMemo),
  });
  return def;
}

struct NoteFile : File<NoteRecord, NoteMemo> {
  explicit NoteFile(Engine& e, const std::string& name) : File(e, note_def()) { set_name(name); }
  Key PERSON_KEY{*this, 0};
};

// Every value type, with a group.
#pragma pack(push, 1)
struct Phone {
  Decimal<3> AREA_CODE;
  Decimal<7> PHONE_NUMBER;
};
struct MixedRecord {
  Str<4> NAME;
  Short COUNT;
  Long AMOUNT;
  Real RATE;
  Byte FLAG;
  Phone TELEPHONE;
};
#pragma pack(pop)
// Pins the nested member inside the group at offset 21, four bytes long, so a change to the
// group's layout fails to compile.
TAV_CHECK_FIELD(MixedRecord, TELEPHONE.PHONE_NUMBER, 21, 4);

inline const FileDef& mixed_def() {
  // The group TELEPHONE is listed as one field, and its members are also listed under their own
  // names. AREA_KEY can therefore name AREA_CODE, while PHONE_KEY keys on the whole group.
  static const FileDef def({
      .name = "MIXED.DAT",
      .prefix = "MIX",
      .flags = kFlagCreate | kFlagReuse,
      .record_length = sizeof(MixedRecord),
      .fields = {TAV_FIELD(MixedRecord, NAME), TAV_FIELD(MixedRecord, COUNT),
                 TAV_FIELD(MixedRecord, AMOUNT), TAV_FIELD(MixedRecord, RATE),
                 TAV_FIELD(MixedRecord, FLAG), TAV_FIELD(MixedRecord, TELEPHONE),
                 TAV_FIELD_NAMED(MixedRecord, TELEPHONE.AREA_CODE, "AREA_CODE"),
                 TAV_FIELD_NAMED(MixedRecord, TELEPHONE.PHONE_NUMBER, "PHONE_NUMBER")},
      .keys = {{"NAME_KEY", kKeyCaseInsensitive, {"NAME"}},
               {"COUNT_KEY", kKeyDuplicates, {"COUNT"}},
               {"AMOUNT_KEY", kKeyDuplicates | kKeyNulls, {"AMOUNT"}},
               {"RATE_KEY", kKeyDuplicates, {"RATE"}},
               {"AREA_KEY", kKeyDuplicates, {"AREA_CODE"}},
               {"PHONE_KEY", kKeyDuplicates, {"TELEPHONE"}}},
  });
  return def;
}

struct MixedFile : File<MixedRecord> {
  // Unlike the other files, this one declares no Key members; its keys are reached only through
  // the definition.
  explicit MixedFile(Engine& e, const std::string& name) : File(e, mixed_def()) { set_name(name); }
};

}  // namespace tav::storage::testing
