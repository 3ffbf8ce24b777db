// HOLIDAYS.DAT (prefix HOL): the office holidays, one per date.
#pragma once

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Long;
using storage::Str;

#pragma pack(push, 1)
struct HolidayRecord {
  Long DATE;
  Str<30> NAME;
};
#pragma pack(pop)

TAV_CHECK_FIELD(HolidayRecord, DATE, 0, 4);
TAV_CHECK_FIELD(HolidayRecord, NAME, 4, 30);
static_assert(sizeof(HolidayRecord) == 34);

const storage::FileDef& holidays_def();

struct HolidaysFile : storage::File<HolidayRecord> {
  explicit HolidaysFile(storage::Engine& e) : File(e, holidays_def()) {}
  storage::Key DATE_KEY{*this, 0};  // K01 (DATE), unique
  storage::Key NAME_KEY{*this, 1};  // K02 (NAME), unique
};

}  // namespace tav::data
