/*
 * Builds the calendar work file's definition once and derives the file's name from a nickname; the
 * definition's name stays empty because each run sets it on the file.
 */
#include "data/calendar_work.h"

#include "data/work_name.h"

namespace tav::data {

using namespace storage;

const FileDef& calendar_work_def() {
  using R = CalendarDayRecord;
  static const FileDef def({
      .name = "",  // set per run from the nickname
      .prefix = "OUT",
      .flags = kFlagCreate | kFlagReuse,
      .record_length = sizeof(R),
      .fields =
          [] {
            std::vector<FieldDef> f = {TAV_FIELD(R, OUT_DAY), TAV_FIELD(R, DAY_LINE)};
            // Adds PERSON1, CATEGORY1 through PERSON9, CATEGORY9 after the whole DAY_LINE, so each
            // slot is also a field of its own; for example, k = 3 names SLOT[2].
            for (int k = 1; k <= kDaySlots; ++k) {
              f.push_back(TAV_FIELD_NAMED(R, DAY_LINE.SLOT[k - 1].PERSON, "PERSON" + std::to_string(k)));
              f.push_back(TAV_FIELD_NAMED(R, DAY_LINE.SLOT[k - 1].CATEGORY, "CATEGORY" + std::to_string(k)));
            }
            return f;
          }(),
      .keys = {{"DAY_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"OUT_DAY"}}},
      .memo_name = "NOTE",
      .descriptor_images = true,
  });
  return def;
}

std::string calendar_work_name(std::string_view nickname) { return work_stem(nickname) + ".CAL"; }

}  // namespace tav::data
