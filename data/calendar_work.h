// The monthly calendar's work file (prefix OUT): one record per day of the month with nine
// slots of a person and a category. Made, filled, printed from and removed by one report run,
// under a name taken from the user's nickname with the extension ".CAL".
#pragma once

#include <string>
#include <string_view>

#include "data/group.h"
#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Long;
using storage::Str;

constexpr int kDaySlots = 9;

#pragma pack(push, 1)
struct DaySlot {
  Str<10> PERSON;
  Str<7> CATEGORY;
};
struct DayLine : Group<DayLine> {
  DaySlot SLOT[kDaySlots];
};
struct CalendarDayRecord {
  Long OUT_DAY;
  DayLine DAY_LINE;
};
#pragma pack(pop)

TAV_CHECK_FIELD(CalendarDayRecord, OUT_DAY, 0, 4);
TAV_CHECK_FIELD(CalendarDayRecord, DAY_LINE, 4, 153);
TAV_CHECK_FIELD(CalendarDayRecord, DAY_LINE.SLOT[0].PERSON, 4, 10);
TAV_CHECK_FIELD(CalendarDayRecord, DAY_LINE.SLOT[0].CATEGORY, 14, 7);
TAV_CHECK_FIELD(CalendarDayRecord, DAY_LINE.SLOT[8].PERSON, 4 + 17 * 8, 10);
TAV_CHECK_FIELD(CalendarDayRecord, DAY_LINE.SLOT[8].CATEGORY, 14 + 17 * 8, 7);
static_assert(sizeof(CalendarDayRecord) == 157);

const storage::FileDef& calendar_work_def();

// The work file's DOS name for a nickname: without trailing blanks, cut to 8, then ".CAL".
std::string calendar_work_name(std::string_view nickname);

#define TAV_OUT_SLOT(k)                              \
  Str<10>& PERSON##k = DAY_LINE.SLOT[k - 1].PERSON; \
  Str<7>& CATEGORY##k = DAY_LINE.SLOT[k - 1].CATEGORY;

struct CalendarWorkFile : storage::File<CalendarDayRecord> {
  // `name` is the DOS name (calendar_work_name), with the office directory in front if any.
  CalendarWorkFile(storage::Engine& e, const std::string& name) : File(e, calendar_work_def()) {
    set_name(name);
  }

  // Slot k (1 .. 9).
  Str<10>& PERSON(int k) { return DAY_LINE.SLOT[k - 1].PERSON; }
  Str<7>& CATEGORY(int k) { return DAY_LINE.SLOT[k - 1].CATEGORY; }

  // OUT.PERSON1, OUT.CATEGORY1 .. OUT.PERSON9, OUT.CATEGORY9 under their field names.
  TAV_OUT_SLOT(1) TAV_OUT_SLOT(2) TAV_OUT_SLOT(3) TAV_OUT_SLOT(4) TAV_OUT_SLOT(5)
  TAV_OUT_SLOT(6) TAV_OUT_SLOT(7) TAV_OUT_SLOT(8) TAV_OUT_SLOT(9)

  storage::Key DAY_KEY{*this, 0};  // K01 (OUT_DAY), duplicates allowed
};

#undef TAV_OUT_SLOT

}  // namespace tav::data
