// STAFF.DAT (prefix STF): the staff; the nickname is the identity every other file uses.
#pragma once

#include "data/group.h"
#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Decimal;
using storage::Long;
using storage::Str;

#pragma pack(push, 1)
struct StaffTelephone : Group<StaffTelephone> {
  Decimal<3> AREA_CODE;
  Decimal<7> PHONE_NUMBER;
};
struct StaffRecord {
  Str<10> NICKNAME;
  Str<30> FULL_NAME;
  Str<30> POSITION;
  Str<1> SHIFT;      // "D", "E" or "N"
  Long HOURS_FROM;   // working hours, TIME values
  Long HOURS_THRU;
  StaffTelephone TELEPHONE;
};
#pragma pack(pop)

TAV_CHECK_FIELD(StaffRecord, NICKNAME, 0, 10);
TAV_CHECK_FIELD(StaffRecord, FULL_NAME, 10, 30);
TAV_CHECK_FIELD(StaffRecord, POSITION, 40, 30);
TAV_CHECK_FIELD(StaffRecord, SHIFT, 70, 1);
TAV_CHECK_FIELD(StaffRecord, HOURS_FROM, 71, 4);
TAV_CHECK_FIELD(StaffRecord, HOURS_THRU, 75, 4);
TAV_CHECK_FIELD(StaffRecord, TELEPHONE, 79, 6);
TAV_CHECK_FIELD(StaffRecord, TELEPHONE.AREA_CODE, 79, 2);
TAV_CHECK_FIELD(StaffRecord, TELEPHONE.PHONE_NUMBER, 81, 4);
static_assert(sizeof(StaffRecord) == 85);

const storage::FileDef& staff_def();

struct StaffFile : storage::File<StaffRecord> {
  explicit StaffFile(storage::Engine& e) : File(e, staff_def()) {}
  // The group's members under their own names too.
  Decimal<3>& AREA_CODE = TELEPHONE.AREA_CODE;
  Decimal<7>& PHONE_NUMBER = TELEPHONE.PHONE_NUMBER;
  storage::Key NICKNAME_KEY{*this, 0};  // K01 (NICKNAME), unique
  storage::Key POSITION_KEY{*this, 1};  // K02 (POSITION, NICKNAME), duplicates allowed
};

}  // namespace tav::data
