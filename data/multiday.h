// MULTIDAY.DAT (prefix MUL): the activity codes, the kinds of absence a sign-out or a planner
// entry names.
#pragma once

#include "data/group.h"
#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Str;

#pragma pack(push, 1)
// The code and its description together: the 24 characters lists show and sign-outs take.
struct MultidayReason : Group<MultidayReason> {
  Str<1> CODE;
  Str<23> DESCRIPTION;
};
struct MultidayRecord {
  MultidayReason REASON;
  Str<7> ABBREVIATION;  // short form the calendars print
};
#pragma pack(pop)

TAV_CHECK_FIELD(MultidayRecord, REASON, 0, 24);
TAV_CHECK_FIELD(MultidayRecord, REASON.CODE, 0, 1);
TAV_CHECK_FIELD(MultidayRecord, REASON.DESCRIPTION, 1, 23);
TAV_CHECK_FIELD(MultidayRecord, ABBREVIATION, 24, 7);
static_assert(sizeof(MultidayRecord) == 31);

const storage::FileDef& multiday_def();

struct MultidayFile : storage::File<MultidayRecord> {
  explicit MultidayFile(storage::Engine& e) : File(e, multiday_def()) {}
  // The group's members under their own names too.
  Str<1>& CODE = REASON.CODE;
  Str<23>& DESCRIPTION = REASON.DESCRIPTION;
  storage::Key CODE_KEY{*this, 0};  // K01 (CODE), unique
};

}  // namespace tav::data
