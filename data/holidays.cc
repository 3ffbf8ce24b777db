/*
 * Builds HOLIDAYS.DAT's definition once, with DATE_KEY and NAME_KEY in the order that
 * HolidaysFile's keys 0 and 1 refer to.
 */
#include "data/holidays.h"

namespace tav::data {

using namespace storage;

const FileDef& holidays_def() {
  using R = HolidayRecord;
  static const FileDef def({
      .name = "HOLIDAYS.DAT",
      .prefix = "HOL",
      .flags = kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, DATE), TAV_FIELD(R, NAME)},
      .keys = {{"DATE_KEY", kKeyCaseInsensitive, {"DATE"}},
               {"NAME_KEY", kKeyCaseInsensitive, {"NAME"}}},
  });
  return def;
}

}  // namespace tav::data
