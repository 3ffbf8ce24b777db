// VACATION.DAT (prefix VAC): the multi-day planner's entries, one per planned absence.
#pragma once

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Byte;
using storage::Long;
using storage::Str;

#pragma pack(push, 1)
struct VacationRecord {
  Str<10> PERSON;
  Long START_DATE;   // first day away
  Long ENDING_DATE;  // last day away, inclusive
  Str<1> TYPE;       // activity code (MUL.CODE)
  Byte EXPIRED;      // 0 for entries the planner makes; non-zero shows as completed
};
#pragma pack(pop)

TAV_CHECK_FIELD(VacationRecord, PERSON, 0, 10);
TAV_CHECK_FIELD(VacationRecord, START_DATE, 10, 4);
TAV_CHECK_FIELD(VacationRecord, ENDING_DATE, 14, 4);
TAV_CHECK_FIELD(VacationRecord, TYPE, 18, 1);
TAV_CHECK_FIELD(VacationRecord, EXPIRED, 19, 1);
static_assert(sizeof(VacationRecord) == 20);

const storage::FileDef& vacation_def();

struct VacationFile : storage::File<VacationRecord> {
  explicit VacationFile(storage::Engine& e) : File(e, vacation_def()) {}
  storage::Key PERSON_KEY{*this, 0};  // K01 (PERSON, START_DATE), duplicates allowed
  storage::Key DATE_KEY{*this, 1};    // K02 (ENDING_DATE, PERSON), unique
  storage::Key START_KEY{*this, 2};   // K03 (START_DATE, PERSON), duplicates allowed
};

}  // namespace tav::data
