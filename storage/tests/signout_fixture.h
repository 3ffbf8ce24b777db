// The sign-out file's layout (72-byte record, TIME_KEY and PERSON_KEY, both duplicates allowed
// and case-insensitive) as a test definition, with an optional 300-byte memo, for the fault,
// stress and tool tests and the benchmarks. Named SGNTEST so that it is never taken for the
// board's own file.
#pragma once

#include <cstdint>
#include <string>

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::storage::testing {

#pragma pack(push, 1)
struct SignoutRecord {
  Str<10> PERSON;
  Long OUT_DATE;
  Long OUT_TIME;
  Str<30> REASON;
  Long DUE_DATE;
  Long DUE_TIME;
  Long RETURN_DATE;
  Long RETURN_TIME;
  Long SINCE_DATE;
  Long SINCE_TIME;
};
struct SignoutMemo {
  Str<300> NOTE;
};
#pragma pack(pop)
static_assert(sizeof(SignoutRecord) == 72);
TAV_CHECK_FIELD(SignoutRecord, REASON, 18, 30);
TAV_CHECK_FIELD(SignoutRecord, SINCE_TIME, 68, 4);

inline FileTable signout_table(bool with_memo) {
  using R = SignoutRecord;
  FileTable t{
      .name = "SGNTEST.DAT",
      .prefix = "SGN",
      .flags = kFlagReuse | kFlagCreate,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, PERSON), TAV_FIELD(R, OUT_DATE), TAV_FIELD(R, OUT_TIME), TAV_FIELD(R, REASON),
                 TAV_FIELD(R, DUE_DATE), TAV_FIELD(R, DUE_TIME), TAV_FIELD(R, RETURN_DATE),
                 TAV_FIELD(R, RETURN_TIME), TAV_FIELD(R, SINCE_DATE), TAV_FIELD(R, SINCE_TIME)},
      .keys = {{"TIME_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"OUT_DATE", "OUT_TIME"}},
               {"PERSON_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"PERSON", "OUT_DATE", "OUT_TIME"}}},
      .record_name = "RECORD",
      .memo_name = "",
      .memo_length = 0,
      .descriptor_images = false,
  };
  if (with_memo) {
    t.name = "SGNMEMO.DAT";
    t.memo_name = "NOTE";
    t.memo_length = sizeof(SignoutMemo);
  }
  return t;
}

inline const FileDef& signout_def() {
  static const FileDef def(signout_table(false));
  return def;
}
inline const FileDef& signout_memo_def() {
  static const FileDef def(signout_table(true));
  return def;
}

// The sign-out file as a station opens it; `path` replaces the definition's name.
struct SignoutFile : File<SignoutRecord> {
  SignoutFile(Engine& e, const std::string& path) : File(e, signout_def()) { set_name(path); }
  Key TIME_KEY{*this, 0};
  Key PERSON_KEY{*this, 1};
};

struct SignoutMemoFile : File<SignoutRecord, SignoutMemo> {
  SignoutMemoFile(Engine& e, const std::string& path) : File(e, signout_memo_def()) { set_name(path); }
  Key TIME_KEY{*this, 0};
  Key PERSON_KEY{*this, 1};
};

// Fills the buffer with sign-out number i: a handful of people, dates over some years, a time.
inline void fill_signout(SignoutRecord& r, uint32_t i) {
  static const char* const kPeople[] = {"ALICE", "bob", "Carol", "DAVE", "erin", "FRANK", "GRACE"};
  r.PERSON = kPeople[i % 7];
  r.OUT_DATE = static_cast<int32_t>(72000 + (i * 7919u) % 1500);
  r.OUT_TIME = static_cast<int32_t>(1 + (i * 104729u) % 8640000);
  r.REASON = "Meeting " + std::to_string(i);
  r.DUE_DATE = r.OUT_DATE;
  r.DUE_TIME = static_cast<int32_t>(r.OUT_TIME) + 1;
  r.RETURN_DATE = 0;
  r.RETURN_TIME = 0;
  r.SINCE_DATE = 0;
  r.SINCE_TIME = 0;
}

}  // namespace tav::storage::testing
