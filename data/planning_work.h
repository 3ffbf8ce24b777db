// The planning report's work file (prefix OUT): one record per absence to print. Made, filled,
// printed from and removed by one report run, under the user's nickname with the data files'
// default extension ".DAT".
#pragma once

#include <string>
#include <string_view>

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Byte;
using storage::Long;
using storage::Str;

#pragma pack(push, 1)
struct PlanningRecord {
  Str<10> PERSON;
  Long START_DATE;
  Long ENDING_DATE;
  Str<7> CATEGORY;
  Byte EXPIRED;
};
#pragma pack(pop)

TAV_CHECK_FIELD(PlanningRecord, PERSON, 0, 10);
TAV_CHECK_FIELD(PlanningRecord, START_DATE, 10, 4);
TAV_CHECK_FIELD(PlanningRecord, ENDING_DATE, 14, 4);
TAV_CHECK_FIELD(PlanningRecord, CATEGORY, 18, 7);
TAV_CHECK_FIELD(PlanningRecord, EXPIRED, 25, 1);
static_assert(sizeof(PlanningRecord) == 26);

const storage::FileDef& planning_work_def();

// The work file's name for a nickname: without trailing blanks and cut to 8, no extension of its
// own, so the engine gives it ".DAT".
std::string planning_work_name(std::string_view nickname);

struct PlanningWorkFile : storage::File<PlanningRecord> {
  // `name` is the name (planning_work_name), with the office directory in front if any.
  PlanningWorkFile(storage::Engine& e, const std::string& name) : File(e, planning_work_def()) {
    set_name(name);
  }
  storage::Key PERSON_KEY{*this, 0};  // K01 (PERSON, START_DATE), duplicates allowed
  storage::Key DATE_KEY{*this, 1};    // K02 (ENDING_DATE, PERSON), duplicates allowed: two absences of one person can end on one day
  storage::Key START_KEY{*this, 2};   // K03 (START_DATE, PERSON), duplicates allowed
};

}  // namespace tav::data
