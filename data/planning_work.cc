/*
 * Defines the planning report's work file. It has three keys that allow duplicates and ignore
 * case, and it is reused or created on open. Its name is left empty in the shared definition
 * because each run sets it from the nickname.
 */
#include "data/planning_work.h"

#include "data/work_name.h"

namespace tav::data {

using namespace storage;

const FileDef& planning_work_def() {
  using R = PlanningRecord;
  // The definition is built once, on the first call, and shared by every work file object.
  static const FileDef def({
      .name = "",  // set per run from the nickname
      .prefix = "OUT",
      .flags = kFlagCreate | kFlagReuse,
      .record_length = sizeof(R),
      .fields = {TAV_FIELD(R, PERSON), TAV_FIELD(R, START_DATE), TAV_FIELD(R, ENDING_DATE),
                 TAV_FIELD(R, CATEGORY), TAV_FIELD(R, EXPIRED)},
      .keys = {{"PERSON_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"PERSON", "START_DATE"}},
               {"DATE_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"ENDING_DATE", "PERSON"}},
               {"START_KEY", kKeyDuplicates | kKeyCaseInsensitive, {"START_DATE", "PERSON"}}},
      .memo_name = "NOTE",
      .descriptor_images = true,
  });
  return def;
}

// The name is only the stem that work_stem gives; the engine supplies the extension.
std::string planning_work_name(std::string_view nickname) { return work_stem(nickname); }

}  // namespace tav::data
