// SIGNOUT.DAT (prefix SGN): the sign-outs, one record per person and time out, in time order by
// TIME_KEY and per person by PERSON_KEY.
#pragma once

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Long;
using storage::Str;

#pragma pack(push, 1)
struct SignoutRecord {
  Str<10> PERSON;      // staff nickname
  Long OUT_DATE;       // the board date the sign-out belongs to
  Long OUT_TIME;
  Str<30> REASON;      // activity code with its description, or free text
  Long DUE_DATE;
  Long DUE_TIME;
  Long RETURN_DATE;    // 0 while the person is out
  Long RETURN_TIME;
  Long SINCE_DATE;     // "Out Since" of an absence carried over; 0 if none
  Long SINCE_TIME;
};
#pragma pack(pop)

TAV_CHECK_FIELD(SignoutRecord, PERSON, 0, 10);
TAV_CHECK_FIELD(SignoutRecord, OUT_DATE, 10, 4);
TAV_CHECK_FIELD(SignoutRecord, OUT_TIME, 14, 4);
TAV_CHECK_FIELD(SignoutRecord, REASON, 18, 30);
TAV_CHECK_FIELD(SignoutRecord, DUE_DATE, 48, 4);
TAV_CHECK_FIELD(SignoutRecord, DUE_TIME, 52, 4);
TAV_CHECK_FIELD(SignoutRecord, RETURN_DATE, 56, 4);
TAV_CHECK_FIELD(SignoutRecord, RETURN_TIME, 60, 4);
TAV_CHECK_FIELD(SignoutRecord, SINCE_DATE, 64, 4);
TAV_CHECK_FIELD(SignoutRecord, SINCE_TIME, 68, 4);
static_assert(sizeof(SignoutRecord) == 72);

const storage::FileDef& signout_def();

struct SignoutFile : storage::File<SignoutRecord> {
  explicit SignoutFile(storage::Engine& e) : File(e, signout_def()) {}
  storage::Key TIME_KEY{*this, 0};    // K01 (OUT_DATE, OUT_TIME), duplicates allowed
  storage::Key PERSON_KEY{*this, 1};  // K02 (PERSON, OUT_DATE, OUT_TIME), duplicates allowed
};

}  // namespace tav::data
